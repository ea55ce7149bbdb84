#include "frame_setup_gtk.h"

#include <wx/app.h>
#include <wx/string.h>

#include <gtk/gtk.h>

namespace
{

// The launcher's title, which users know, for the boxes; set once, with the window.
wxString& LauncherTitle()
{
    static wxString title;
    return title;
}

// The toolkit's error log titles its box with the program file's name
// ("Quillbrae-launcher Error"); the user knows the launcher by its title.
void RetitleBox(GtkWindow* box)
{
    const wxString title = wxString::FromUTF8(gtk_window_get_title(box));
    const wxString programName = wxTheApp->GetAppDisplayName();
    if (!LauncherTitle().empty() && title.StartsWith(programName))
        gtk_window_set_title(box, (LauncherTitle() + title.Mid(programName.length())).utf8_str());
}

// After a failed Play the box comes when the launcher window has gone, so it
// has no window to stand over and the manager would treat it as a dialog of
// nothing: placed anywhere, buried by a click elsewhere, listed nowhere, while
// the launcher waits on it. It is made a window of its own: centred, on top,
// in the taskbar and in the window switcher.
void StandAlone(GtkWindow* box)
{
    gtk_window_set_type_hint(box, GDK_WINDOW_TYPE_HINT_NORMAL);
    gtk_window_set_position(box, GTK_WIN_POS_CENTER);
    // GTK centres the box's own area; the manager then puts its frame round
    // it with the frame's top left corner where the box's was, so the framed
    // box would sit low by half its title bar (mutter, KWin, xfwm4, openbox
    // and metacity alike). Centre gravity has the manager keep the middle
    // instead: the box is centred with its frame, whatever the frame's size.
    gtk_window_set_gravity(box, GDK_GRAVITY_CENTER);
    gtk_window_set_keep_above(box, TRUE);
    gtk_window_set_skip_taskbar_hint(box, FALSE);
    gtk_window_set_skip_pager_hint(box, FALSE);
}

// The toolkit makes and runs its message boxes in one go, so they are caught
// as GTK realizes them, before they are mapped.
gboolean OnWidgetRealized(GSignalInvocationHint*, guint, const GValue* values, gpointer)
{
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (GTK_IS_MESSAGE_DIALOG(object))
    {
        GtkWindow* box = GTK_WINDOW(object);
        RetitleBox(box);
        if (gtk_window_get_transient_for(box) == NULL)
            StandAlone(box);
    }
    return TRUE; // and the next ones
}

} // namespace

void WatchForErrorBoxes(const wxString& launcherTitle)
{
    if (!LauncherTitle().empty())
        return;
    LauncherTitle() = launcherTitle;
    g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, OnWidgetRealized, NULL, NULL);
}
