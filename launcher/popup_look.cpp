#include "popup_look.h"

#include <wx/frame.h>

#ifdef __WXGTK__

#include <wx/settings.h>

#include <gtk/gtk.h>

namespace
{

const char* const k_styleClass = "quillbrae-popup";

// The border takes the system's window-frame colour where that shows against
// the black window; themes that give black or nothing get a mid grey.
wxColour BorderColour()
{
    const wxColour frame = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME);
    if (frame.IsOk() && frame.GetLuminance() > 0.25)
        return frame;
    return wxColour(128, 128, 128);
}

// Installed once for the screen, at the application's priority, so that it
// outweighs any theme whatever the theme's selectors.
void InstallStyle()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    const wxString css = wxString::Format(
        "window.%s { background-color: %s; }\n"
        "window.%s button, window.%s button:hover, window.%s button:active,\n"
        "window.%s button:focus, window.%s button:checked, window.%s button:disabled {\n"
        "  margin: 0; padding: 0; border: none; border-radius: 0;\n"
        "  min-width: 0; min-height: 0;\n"
        "  background: none; box-shadow: none; text-shadow: none;\n"
        "  outline: none; outline-width: 0; outline-offset: 0;\n"
        "  -gtk-icon-effect: none; -gtk-icon-shadow: none; transition: none;\n"
        "}\n",
        k_styleClass, BorderColour().GetAsString(wxC2S_CSS_SYNTAX),
        k_styleClass, k_styleClass, k_styleClass, k_styleClass, k_styleClass, k_styleClass);

    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.utf8_str(), -1, NULL);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

} // namespace

void GivePopupLook(wxFrame* frame)
{
    InstallStyle();
    GtkWidget* window = frame->GetHandle();
    gtk_style_context_add_class(gtk_widget_get_style_context(window), k_styleClass);
    // The window's own background shows in this one-pixel ring around its content.
    gtk_container_set_border_width(GTK_CONTAINER(window), 1);
}

#else

void GivePopupLook(wxFrame*)
{
}

#endif
