#include "windows_popup.h"

#include <wx/anybutton.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

namespace
{

const char* const k_styleClass = "quillbrae-popup";
const char* const k_spaceHeld = "quillbrae-space-held";

// ----------------------------------------------------------------------------
// The look: border line and bare picture buttons
// ----------------------------------------------------------------------------

// The line takes the system's window-frame colour where that shows against
// the black window; themes that give black or nothing get a mid grey.
wxColour BorderColour()
{
    const wxColour frame = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME);
    if (frame.IsOk() && frame.GetLuminance() > 0.25)
        return frame;
    return wxColour(128, 128, 128);
}

// Installed once for the screen, at the application's priority, so that it
// outweighs the theme whatever the theme's selectors.
void InstallStyle()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    const wxString css = wxString::Format(
        "window.%1$s { background-color: %2$s; }\n"
        "window.%1$s button, window.%1$s button:hover, window.%1$s button:active,\n"
        "window.%1$s button:focus, window.%1$s button:checked, window.%1$s button:disabled {\n"
        "  margin: 0; padding: 0; border: none; border-radius: 0;\n"
        "  min-width: 0; min-height: 0;\n"
        "  background: none; box-shadow: none; text-shadow: none;\n"
        "  outline: none; outline-width: 0; outline-offset: 0;\n"
        "  -gtk-icon-effect: none; -gtk-icon-shadow: none; transition: none;\n"
        "}\n",
        k_styleClass, BorderColour().GetAsString(wxC2S_CSS_SYNTAX));

    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.utf8_str(), -1, NULL);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// ----------------------------------------------------------------------------
// The space bar: pressed picture while held, click on release
// ----------------------------------------------------------------------------

bool IsSpace(const GdkEventKey* event)
{
    return event->keyval == GDK_KEY_space || event->keyval == GDK_KEY_KP_Space;
}

bool SpaceHeld(GtkWidget* widget)
{
    return g_object_get_data(G_OBJECT(widget), k_spaceHeld) != NULL;
}

void SetSpaceHeld(GtkWidget* widget, bool held)
{
    g_object_set_data(G_OBJECT(widget), k_spaceHeld, held ? widget : NULL);
}

gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, wxAnyButton* button)
{
    if (!IsSpace(event))
        return FALSE;
    // Held keys repeat their presses; only the first one counts.
    if (!SpaceHeld(widget))
    {
        SetSpaceHeld(widget, true);
        button->GTKPressed();
    }
    return TRUE; // keeps GTK's own timed activation out of it
}

gboolean OnKeyRelease(GtkWidget* widget, GdkEventKey* event, wxAnyButton* button)
{
    if (!IsSpace(event) || !SpaceHeld(widget))
        return FALSE;
    SetSpaceHeld(widget, false);
    button->GTKReleased();
    gtk_button_clicked(GTK_BUTTON(widget));
    return TRUE;
}

// A button that loses the focus while the space bar is down lets go without a click.
gboolean OnFocusOut(GtkWidget* widget, GdkEventFocus*, wxAnyButton* button)
{
    if (SpaceHeld(widget))
    {
        SetSpaceHeld(widget, false);
        button->GTKReleased();
    }
    return FALSE;
}

void PressWithSpaceAsWindowsDoes(wxAnyButton* button)
{
    GtkWidget* widget = button->GetHandle();
    g_signal_connect(widget, "key-press-event", G_CALLBACK(OnKeyPress), button);
    g_signal_connect(widget, "key-release-event", G_CALLBACK(OnKeyRelease), button);
    g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnFocusOut), button);
}

void ForEachButton(wxWindow* parent, void (*apply)(wxAnyButton*))
{
    for (wxWindow* child : parent->GetChildren())
    {
        if (wxAnyButton* button = dynamic_cast<wxAnyButton*>(child))
            apply(button);
        ForEachButton(child, apply);
    }
}

} // namespace

void ActLikeWindowsPopup(wxFrame* frame)
{
    InstallStyle();
    GtkWidget* window = frame->GetHandle();
    gtk_style_context_add_class(gtk_widget_get_style_context(window), k_styleClass);
    // The window's own background shows in this one-pixel ring around its content.
    gtk_container_set_border_width(GTK_CONTAINER(window), 1);

    ForEachButton(frame, PressWithSpaceAsWindowsDoes);
}
