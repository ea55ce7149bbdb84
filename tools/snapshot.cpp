// Used by scripts/run where there is no display: waits for the launcher's
// window on the virtual display, saves a picture of it as PNG, then asks it to
// close as a window manager would.
//
//     snapshot <window title> <file.png>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <wx/image.h>
#include <wx/init.h>

namespace
{

// Looks only at direct children of the root, where top-level windows sit when no window manager
// reparents them. The title must match exactly, the first match ends the loop, and 0 means none
// yet, so the caller can poll.
Window FindViewable(Display* display, const char* title)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes a;
        char* name = nullptr;
        // The order matters: a name is fetched only for a window that is viewable, and each name
        // fetched is freed below.
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            XFetchName(display, children[i], &name) && name != nullptr)
        {
            if (std::strcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
    }
    // XQueryTree leaves the list null when the root has no children.
    if (children != nullptr)
        XFree(children);
    return found;
}

wxImage Capture(Display* display, Window window)
{
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    XImage* shot = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    wxImage image(a.width, a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            // Assumes 8 bits per channel with red highest: 0x336699 gives red 0x33, green 0x66,
            // blue 0x99.
            const unsigned long p = XGetPixel(shot, x, y);
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    XDestroyImage(shot);
    return image;
}

// Asks rather than kills: the client gets a WM_DELETE_WINDOW message and closes by itself.
void RequestClose(Display* display, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: snapshot <window title> <file.png>\n");
        return 2;
    }
    wxInitializer toolkit;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "snapshot: cannot open the display\n");
        return 1;
    }
    Window window = 0;
    // Sleeps before each look, so 200 tries of 50 ms give the window about 10 seconds to appear.
    for (int tries = 0; tries < 200 && window == 0; ++tries)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = FindViewable(display, argv[1]);
    }
    if (window == 0)
    {
        std::fprintf(stderr, "snapshot: no window titled '%s' appeared\n", argv[1]);
        return 1;
    }
    // Mapped is not yet painted: give the first paint a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // SaveFile needs a registered PNG handler; wxImage takes ownership of it, hence the plain new.
    wxImage::AddHandler(new wxPNGHandler);
    const bool saved = Capture(display, window).SaveFile(argv[2], wxBITMAP_TYPE_PNG);
    // Sent even when saving failed; the exit status still reports the failure.
    RequestClose(display, window);
    XCloseDisplay(display);
    return saved ? 0 : 1;
}
