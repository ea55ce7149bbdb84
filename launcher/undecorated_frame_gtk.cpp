#include "frame_setup_gtk.h"

#include <wx/frame.h>
#include <wx/log.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace
{

bool OnX11(GtkWidget* widget)
{
#ifdef GDK_WINDOWING_X11
    return GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget));
#else
    wxUnusedVar(widget);
    return false;
#endif
}

void OnClientAreaRealized(GtkWidget*, GtkWidget* window)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    gdk_window_set_decorations(gdkWindow, GdkWMDecoration(0));
#ifdef GDK_WINDOWING_WAYLAND
    // GTK takes a window that draws no title bar of its own for one that
    // wants the compositor's, undecorated or not, and asks for it through
    // the decoration protocol KWin and sway speak. The window draws its own
    // frame, the line, so it says so; the request goes out as it is mapped.
    if (GDK_IS_WAYLAND_WINDOW(gdkWindow))
        gdk_wayland_window_announce_csd(gdkWindow);
#endif
}

// Before its first show wx asks the manager how big a frame it would put
// around the window (_NET_REQUEST_FRAME_EXTENTS) and shrinks the window by
// the answer; some managers answer with a decorated frame's size even for
// an undecorated window. With no frame there is nothing to ask: without
// wx's watch on the window's properties it shows the window at once, at
// the size it was made.
void StopWaitingForFrameExtents(wxFrame* frame, GtkWindow* window)
{
    wxTopLevelWindowGTK* const tlw = frame;
    const guint stopped = g_signal_handlers_disconnect_matched(
        window, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
        g_signal_lookup("property-notify-event", GTK_TYPE_WIDGET), 0, NULL, NULL, tlw);
    // wx keeps that watch on X11 only, one handler with the window as its
    // data. Should a wx version connect it otherwise, the window would come
    // up smaller than made under some managers, with nothing to say why:
    // this says it.
    if (stopped != (OnX11(GTK_WIDGET(window)) ? 1u : 0u))
        wxLogDebug("The toolkit's watch for the window manager's frame size was not found (%u handlers "
                   "matched): this wx version keeps it otherwise, and the window may come up smaller than made.",
                   stopped);
}

} // namespace

// GTK leaves a window without a frame only for wxBORDER_NONE; any other style
// asks the manager for one (the Motif hints), and on Wayland wx adds a header
// bar of GTK's own, which takes the window's title for its own empty one.
// Neither is wanted, and the title goes back.
void LeaveUndecorated(wxFrame* frame)
{
    GtkWindow* window = GTK_WINDOW(frame->GetHandle());
    gtk_window_set_titlebar(window, NULL);
    gtk_window_set_title(window, frame->GetTitle().utf8_str());
    gtk_window_set_decorated(window, FALSE);
    // wx hands the style's decorations to the manager once the client area is
    // realized; connected after wx's, this takes them back at once, before
    // the window is mapped.
    g_signal_connect(frame->m_wxwindow, "realize", G_CALLBACK(OnClientAreaRealized), window);
    StopWaitingForFrameExtents(frame, window);
}
