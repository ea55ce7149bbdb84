/*
 * Runs a private Xvfb screen and plays both the user's hands and eyes on it. The constructor
 * starts the server and opens one connection, which the other XSession methods share; the
 * destructor undoes both. Input goes in through XTest or plain X requests and ends with Flush,
 * while window lists, geometry and pixels are read back from the server. The server having taken
 * an input does not mean that a program has reacted to it, so callers poll with WaitUntil or pause
 * with Settle.
 */
#include "x_session.h"

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Starts Xvfb and reads the display number it picked from -displayfd.
pid_t StartServer(int width, int height, std::string& name)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // The write end stays open across exec, so its number is all Xvfb needs to report back.
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only if exec failed. _exit skips the exit handlers and buffered output copied
        // from the test program, and closes the pipe, so the parent reads no number.
        _exit(127);
    }
    // While the parent held this end too, a server that died early would never give end of file
    // and the read below would hang.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    name = ":" + number;
    return pid;
}

// Windows come and go while the tests look at them (an error box closing,
// a launcher ending); asking after one that has just gone is no failure, and
// Xlib's default handler would end the whole test program for it.
int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XSession::XSession(int width, int height) : m_width(width), m_height(height)
{
    XSetErrorHandler(IgnoreXErrors);
    m_server = StartServer(width, height, m_name);
    m_display = XOpenDisplay(m_name.c_str());
    if (m_display == nullptr)
        throw std::runtime_error("cannot connect to " + m_name);
    int event, error, major, minor;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest extension");
}

XSession::~XSession()
{
    // The connection goes before the server: Xlib ends the whole process when it finds its server
    // gone.
    if (m_display != nullptr)
        XCloseDisplay(m_display);
    if (m_server > 0)
    {
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
    }
}

// Looks only at direct children of the root, so a window wrapped in a window manager's frame would
// be missed. The server lists them bottom to top, and the result keeps that order.
std::vector<Window> XSession::ViewableWindowsOf(pid_t pid)
{
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* value = nullptr;
        // A missing property also returns Success, but with a null value. Xlib hands 32-bit items
        // over as longs, hence the cast.
        if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &value) == Success && value != nullptr)
        {
            if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid)
                found.push_back(children[i]);
            XFree(value);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The attributes give a position relative to the parent, so the window's origin is translated to
// root coordinates. A window that has gone yields width and height 0.
Rect XSession::Geometry(Window window)
{
    XWindowAttributes a{};
    XGetWindowAttributes(m_display, window, &a);
    Rect r;
    Window child;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &r.x, &r.y, &child);
    r.width = a.width;
    r.height = a.height;
    return r;
}

std::string XSession::Title(Window window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(m_display, window, &name) && name != nullptr)
    {
        title = name;
        XFree(name);
    }
    return title;
}

Picture XSession::Grab(const Rect& area)
{
    XSync(m_display, False);
    // Reads the root, so whatever covers a window is in the picture too. An area reaching off the
    // screen makes the request fail, which ends in the throw.
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("XGetImage failed");
    Picture p(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t* out = p.At(x, y);
            // The shifts fit the 24-bit screen's usual masks: pixel 0x123456 becomes 0x12, 0x34,
            // 0x56.
            out[0] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<std::uint8_t>(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    return p;
}

void XSession::Flush()
{
    XSync(m_display, False);
}

void XSession::MovePointer(int x, int y)
{
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    Flush();
}

void XSession::PressButton()
{
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    Flush();
}

void XSession::ReleaseButton()
{
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    Flush();
}

void XSession::KeyDown(KeySym key)
{
    // XTest takes key codes, not symbols, and no modifier is added: XK_A presses the same key as
    // XK_a.
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), True, CurrentTime);
    Flush();
}

void XSession::KeyUp(KeySym key)
{
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), False, CurrentTime);
    Flush();
}

void XSession::Focus(Window window)
{
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    Flush();
}

void XSession::RequestClose(Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, which
    // closes it itself, as when a window manager asks.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    Flush();
}

// The condition is tested before the clock, so it runs at least once even when seconds is zero or
// negative.
bool WaitUntil(const std::function<bool()>& condition, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void Settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}
