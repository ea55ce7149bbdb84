#include "frame_setup_gtk.h"

#include <wx/frame.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

namespace
{

const char* const k_styleClass = "quillbrae-popup";

// The line takes the system's window-frame colour where that shows against
// the black window; themes that give black or nothing get a mid grey.
wxColour BorderColour()
{
    const wxColour frame = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME);
    if (frame.IsOk() && frame.GetLuminance() > 0.25)
        return frame;
    return wxColour(128, 128, 128);
}

} // namespace

// Installed once for the screen, at the application's priority, so that it
// outweighs the theme whatever the theme's selectors.
void InstallFrameStyle()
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

void ApplyFrameStyle(wxFrame* frame)
{
    GtkWidget* window = frame->GetHandle();
    gtk_style_context_add_class(gtk_widget_get_style_context(window), k_styleClass);
    // The window's own background shows in this one-pixel ring around its content.
    gtk_container_set_border_width(GTK_CONTAINER(window), 1);
}
