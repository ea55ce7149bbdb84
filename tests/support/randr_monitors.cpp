// Apart from the rest of the X session: the RandR header brings in the X
// rendering extension's Picture, which is not the tests' picture.

#include <array>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// The active monitors as RandR gives them: x, y, width, height.
std::vector<std::array<int, 4>> RandRMonitors(Display* display)
{
    std::vector<std::array<int, 4>> rects;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; i < count; ++i)
        rects.push_back({monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
    if (monitors != nullptr)
        XRRFreeMonitors(monitors);
    return rects;
}
