#include "frame_setup_gtk.h"

#include <wx/frame.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace
{

// With two monitors or more the window comes up on the one with the pointer,
// where the user has just started it. The window managers of GNOME, KDE, Xfce
// and MATE put new windows there, and GTK centres its own boxes there, the
// launcher's error box among them: the box after a failed Play comes up where
// the launcher was. (Openbox puts windows that ask for no place on its first
// monitor; the launcher asks.) Where GDK cannot tell where the pointer is, the
// nearest monitor to the point it gives is taken. A display without a seat
// (a compositor with no input devices, such as a headless one) has no
// pointer at all: there the primary monitor, else the first, is taken.
GdkMonitor* PointersMonitor(GdkDisplay* display)
{
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != NULL ? gdk_seat_get_pointer(seat) : NULL;
    if (pointer == NULL)
    {
        GdkMonitor* primary = gdk_display_get_primary_monitor(display);
        return primary != NULL ? primary : gdk_display_get_monitor(display, 0);
    }
    int x = 0, y = 0;
    gdk_device_get_position(pointer, NULL, &x, &y);
    return gdk_display_get_monitor_at_point(display, x, y);
}

// The desktop's work area (_NET_WORKAREA of the current desktop): the screen
// less the panels, in GDK's units. Empty where the window manager gives none.
GdkRectangle DesktopWorkArea(GdkDisplay* display)
{
    GdkRectangle area = {0, 0, 0, 0};
#ifdef GDK_WINDOWING_X11
    if (!GDK_IS_X11_DISPLAY(display))
        return area;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    GdkWindow* root = gdk_screen_get_root_window(screen);
    GdkAtom type;
    gint format, length;
    guchar* data = NULL;
    // Four items a desktop; GDK hands 32-bit items over as longs.
    if (gdk_property_get(root, gdk_atom_intern_static_string("_NET_WORKAREA"),
                         gdk_atom_intern_static_string("CARDINAL"), gdk_x11_screen_get_current_desktop(screen) * 4,
                         4 * 4, FALSE, &type, &format, &length, &data) &&
        format == 32 && length == 4 * sizeof(long))
    {
        const long* values = reinterpret_cast<const long*>(data);
        // In device pixels.
        const int scale = gdk_window_get_scale_factor(root);
        area = {int(values[0] / scale), int(values[1] / scale), int(values[2] / scale), int(values[3] / scale)};
    }
    g_free(data);
#endif
    return area;
}

// GDK leaves the panels out of the primary monitor only, unless the window
// manager gives it a work area for each monitor (mutter does): elsewhere it
// gives the whole monitor, and a panel that runs along every monitor would
// push the window off the middle of what is left. There the desktop's work
// area, cut to the monitor, stands in.
GdkRectangle WorkArea(GdkMonitor* monitor)
{
    GdkRectangle whole, area;
    gdk_monitor_get_geometry(monitor, &whole);
    gdk_monitor_get_workarea(monitor, &area);
    if (area.x == whole.x && area.y == whole.y && area.width == whole.width && area.height == whole.height)
    {
        const GdkRectangle desktop = DesktopWorkArea(gdk_monitor_get_display(monitor));
        GdkRectangle cut;
        if (gdk_rectangle_intersect(&whole, &desktop, &cut))
            area = cut;
    }
    return area;
}

} // namespace

// Before the window is shown, so that it appears there. Wholly on one monitor:
// it is never placed across the seam between two.
void CentreOnPointersMonitor(wxFrame* frame)
{
    GdkMonitor* monitor = PointersMonitor(gtk_widget_get_display(frame->GetHandle()));
    // No monitor yet (a compositor with no output): nothing to centre on.
    if (monitor == NULL)
        return;
    const GdkRectangle area = WorkArea(monitor);
    const wxSize size = frame->GetSize();
    frame->Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}
