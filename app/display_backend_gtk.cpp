#include <gdk/gdk.h>

namespace
{

// Only an X11 window can be placed in the middle of the work area by the
// program and measured to the pixel; a Wayland compositor places and sizes its
// clients as it likes. So GDK takes Xwayland where it is there (every GNOME or
// KDE Wayland session), Wayland where it is the only display, and anything
// else after those. A user's own GDK_BACKEND still decides: GDK reads it over
// this list. It must be said before the toolkit opens its display, so it is
// said while the program is initialised, before main.
struct PreferX11
{
    PreferX11() { gdk_set_allowed_backends("x11,wayland,*"); }
};
const PreferX11 s_preferX11;

} // namespace
