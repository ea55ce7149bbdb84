#include "accessible_name.h"

#include <wx/window.h>

#include <gtk/gtk.h>

namespace
{

const char* const k_pendingName = "quillbrae-pending-accessible-name";

struct PendingName
{
    wxString name, description;
};

void ForgetPendingName(gpointer pending)
{
    delete static_cast<PendingName*>(pending);
}

// The toolkit's SetLabel and SetName reach no accessible of a button that
// shows only a picture; ATK's own calls do.
gboolean NameNow(gpointer data)
{
    GtkWidget* widget = GTK_WIDGET(data);
    const PendingName* pending = static_cast<PendingName*>(g_object_get_data(G_OBJECT(widget), k_pendingName));
    if (pending != NULL)
    {
        AtkObject* accessible = gtk_widget_get_accessible(widget);
        atk_object_set_name(accessible, pending->name.utf8_str());
        if (!pending->description.empty())
            atk_object_set_description(accessible, pending->description.utf8_str());
        g_object_set_data(G_OBJECT(widget), k_pendingName, NULL);
    }
    g_object_unref(widget);
    return G_SOURCE_REMOVE;
}

gboolean OnFirstDraw(GtkWidget* widget, cairo_t*, gpointer)
{
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnFirstDraw), NULL);
    g_idle_add(NameNow, g_object_ref(widget));
    return FALSE;
}

} // namespace

// Making the first accessible costs some 3 % of the time to the first painted
// window, so the name is given once the control has been drawn, when the
// toolkit is idle again; a screen reader hears of it through ATK's change event.
void NameForAssistiveTechnology(wxWindow* window, const wxString& name, const wxString& description)
{
    GtkWidget* widget = window->GetHandle();
    g_object_set_data_full(G_OBJECT(widget), k_pendingName, new PendingName{name, description}, ForgetPendingName);
    g_signal_connect_after(widget, "draw", G_CALLBACK(OnFirstDraw), NULL);
}
