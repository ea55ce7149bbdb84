/*
 * Starts a private X server for a test and drives it over one Xlib connection, which reads window
 * properties, geometry and pixels and sends input through XTest. The constructor starts the
 * server, learns its display number and connects; if the desktop names a window manager, it then
 * starts that and opens a panel, each step needing the one before. Methods that change something
 * end in an XSync, so the server has handled the request on return, but a manager or client reacts
 * later, and the code polls for that with WaitUntil. Property reads share ListProperty, where a
 * missing property is an empty list that callers take as "not yet" or replace with a default.
 */
#include "x_session.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "needed_tool.h"

// Four numbers for each monitor, which MonitorRects takes as x, y, width and height in that order.
std::vector<std::array<int, 4>> RandRMonitors(Display* display); // randr_monitors.cpp

namespace
{

// The Xorg driver that gives a screen of two monitors without any hardware.
const char* const k_dummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// Starts the server on the display number it picks and says (-displayfd).
ChildProcess StartServer(const std::vector<std::string>& command, std::string& name)
{
    RequireTool(command.front());
    // The driver is a module that Xorg loads at run time, so having the Xorg program does not
    // imply having it.
    if (command.front() == "Xorg")
        RequireTool(k_dummyDriver);
    std::string number;
    // The command is built in a callback because the descriptor the server reports on has to be
    // among its arguments, and its number is known only then.
    ChildProcess server = StartReporting(
        [&](int fd) {
            std::vector<std::string> words = command;
            words.insert(words.end(), {"-displayfd", std::to_string(fd)});
            return words;
        },
        number,
        [] {
            // Silencing both streams loses nothing needed here: the display number comes over its
            // own descriptor.
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
        });
    // A reported "42" becomes ":42", the form XOpenDisplay and DISPLAY take for a local server.
    name = ":" + number;
    return server;
}

// A size of 1280 by 800 gives the screen "1280x800x24". Grab relies on the 24-bit depth for its
// eight bits per colour. With -noreset the server keeps its state when its last client
// disconnects.
std::vector<std::string> XvfbCommand(int width, int height)
{
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    return {"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
}

// Two outputs of the dummy driver, each given its monitor, the right one
// enabled although the driver calls it unplugged, and made the primary one.
const char* const k_twoMonitorsConfig = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 65536
  Option "Monitor-DUMMY0" "left"
  Option "Monitor-DUMMY1" "right"
EndSection
Section "Monitor"
  Identifier "left"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "1280x800" 83.50 1280 1352 1480 1680 800 803 809 831 -hsync +vsync
  Option "PreferredMode" "1280x800"
EndSection
Section "Monitor"
  Identifier "right"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "1024x768" 63.50 1024 1072 1176 1328 768 771 775 798 -hsync +vsync
  Option "PreferredMode" "1024x768"
  Option "RightOf" "left"
  Option "Enable" "true"
  Option "Primary" "true"
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "left"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2304 800
  EndSubSection
EndSection
)";

// The configuration and the log (which Xorg moves aside if it exists) go into
// a scratch folder; no input devices: the tests' input is XTest's.
std::vector<std::string> XorgCommand(const std::string& scratch)
{
    // The stream is a temporary, closed at the end of this statement, so the configuration is
    // fully written before the server that reads it is started.
    std::ofstream(scratch + "/xorg.conf") << k_twoMonitorsConfig;
    return {"Xorg", "-config", scratch + "/xorg.conf", "-logfile", scratch + "/xorg.log", "-noreset",
            "-nolisten", "tcp", "-novtswitch", "-sharevts"};
}

// Windows come and go while the tests look at them (an error box closing,
// a launcher ending); asking after one that has just gone is no failure, and
// Xlib's default handler would end the whole test program for it.
int IgnoreXErrors(Display*, XErrorEvent*)
{
    // Xlib ignores this value. The call that failed still reports through its own result, such as
    // the zero from XGetWindowAttributes for a window that has gone, so callers must check that.
    return 0;
}

// Window managers start slowly on a busy machine, mutter and kwin most of all.
const double k_managerStartSeconds = 60.0;

// Reads a property made of 32-bit items, up to 65536 of them. The list is empty if the window has
// gone, the property is missing or empty, or its type or format is not the one asked for, and
// callers cannot tell these apart.
std::vector<unsigned long> ListProperty(Display* display, Window window, const char* name, Atom type)
{
    Atom actualType;
    int format;
    unsigned long items, after;
    unsigned char* value = nullptr;
    std::vector<unsigned long> list;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 16, False, type,
                           &actualType, &format, &items, &after, &value) == Success &&
        value != nullptr)
    {
        // Items of 8 or 16 bits come as chars or shorts; read as longs they would run past the end
        // of the data.
        if (format == 32)
        {
            // Xlib hands 32-bit items over as longs, sign-extended.
            const unsigned long* longs = reinterpret_cast<unsigned long*>(value);
            // Where a long has 64 bits, the item 0xffffffff arrives as 0xffffffffffffffff; the
            // mask brings it back to 0xffffffff, so that it compares equal to the unsigned value
            // that was set.
            for (unsigned long i = 0; i < items; ++i)
                list.push_back(longs[i] & 0xffffffffUL);
        }
        XFree(value);
    }
    return list;
}

// Replaces the whole property. For format 32 Xlib reads an array of longs even where a long has 64
// bits, so the values must not be passed as 32-bit integers.
void SetProperty(Display* display, Window window, const char* name, Atom type, const std::vector<long>& values)
{
    XChangeProperty(display, window, XInternAtom(display, name, False), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

// Where a window asks to stand; managers place windows that do not ask as they like.
void SetPlace(Display* display, Window window, const Rect& where)
{
    // The US flags say that the user chose this place and size, which managers honour more readily
    // than a program's own wish.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = where.x;
    hints.y = where.y;
    hints.width = where.width;
    hints.height = where.height;
    XSetWMNormalHints(display, window, &hints);
}

// False also for a window that has gone. A window is viewable only if it and all its ancestors are
// mapped.
bool Viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Depth first below `parent`: a window manager puts the program's windows in
// frames of its own.
void FindWindowsOf(Display* display, Window parent, unsigned long pid, std::vector<Window>& found)
{
    Window root, up, *children = nullptr;
    unsigned int count = 0;
    // The window may have gone since its parent was listed; it then simply adds nothing.
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i)
    {
        // Nothing below an unmapped window can be viewable, so the whole branch is skipped.
        if (!Viewable(display, children[i]))
            continue;
        // A match ends the descent, so a program's windows inside its own matching window are not
        // listed. Windows without the property, such as a manager's frames, are searched further.
        if (ListProperty(display, children[i], "_NET_WM_PID", XA_CARDINAL) == std::vector<unsigned long>{pid})
            found.push_back(children[i]);
        else
            FindWindowsOf(display, children[i], pid, found);
    }
    if (children != nullptr)
        XFree(children);
}

} // namespace

// The empty command is what makes the constructor leave out both the manager and the panel.
const Desktop& BareServer()
{
    static const Desktop bare{"bare", {}};
    return bare;
}

// The first word of each command is the program StartManager asks for. The bare server is in the
// list too, so a test that runs through it must cope with having no manager.
const std::vector<Desktop>& Desktops()
{
    static const std::vector<Desktop> desktops{
        BareServer(),
        {"mutter", {"mutter", "--x11", "--replace", "--sm-disable"}},
        {"kwin_x11", {"kwin_x11", "--replace"}},
        {"xfwm4", {"xfwm4", "--replace"}},
        {"openbox", {"openbox", "--replace"}},
        {"metacity", {"metacity", "--replace", "--sm-disable"}},
    };
    return desktops;
}

// With two monitors the given width and height are not used: the size follows from the fixed
// configuration.
XSession::XSession(const Desktop& desktop, int width, int height, Monitors monitors)
    : m_width(width), m_height(height)
{
    // Xlib keeps one handler for the whole process, so this also covers any other connection the
    // test program opens.
    XSetErrorHandler(IgnoreXErrors);
    if (monitors == Monitors::Two)
    {
        m_scratch.emplace("xorg");
        // These must match the "Virtual" line of the configuration: 1280 + 1024 = 2304 across, and
        // the taller monitor's 800 down.
        m_width = 2304;
        m_height = 800;
        m_server = StartServer(XorgCommand(m_scratch->Path()), m_name);
    }
    else
        m_server = StartServer(XvfbCommand(width, height), m_name);
    m_display.reset(XOpenDisplay(m_name.c_str()));
    if (m_display == nullptr)
        throw std::runtime_error("cannot connect to " + m_name);
    int event, error, major, minor;
    // Pointer, button and key input all go through XTest, so its absence is reported here once
    // instead of as input that never arrives.
    if (!XTestQueryExtension(m_display.get(), &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest extension");
    if (!desktop.manager.empty())
    {
        StartManager(desktop);
        // Needs a running manager, as it waits for the work area that the manager publishes.
        OpenPanel();
    }
}

// On a session bus of its own, as in a desktop session.
void XSession::StartManager(const Desktop& desktop)
{
    RequireTool(desktop.manager.front());
    m_bus.emplace();
    m_manager = ChildProcess(desktop.manager, [&] {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        setenv("DISPLAY", m_name.c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", m_bus->Address().c_str(), 1);
        // Otherwise a manager started from a Wayland session could find that session's compositor
        // instead of this X server.
        unsetenv("WAYLAND_DISPLAY");
    });

    // Ready once it manages a new window: it sets WM_STATE on it.
    const Window probe = OpenWindow({0, 0, 10, 10});
    // The type is left open because WM_STATE is not one of the plain types such as CARDINAL;
    // asking for a wrong type would give an empty list for ever.
    const bool managing = WaitUntil(
        [&] { return !ListProperty(m_display.get(), probe, "WM_STATE", AnyPropertyType).empty(); },
        k_managerStartSeconds);
    // Closed before the result is looked at, so the probe goes away on failure too.
    CloseWindow(probe);
    if (!managing)
        throw std::runtime_error(desktop.name + " did not start managing windows (is it installed?)");
}

// A dock along the top that reserves its height, as desktops' panels do.
void XSession::OpenPanel()
{
    const Window panel = XCreateSimpleWindow(m_display.get(), DefaultRootWindow(m_display.get()), 0, 0, m_width,
                                             k_panelHeight, 0, 0, 0x303030);
    SetPlace(m_display.get(), panel, {0, 0, m_width, k_panelHeight});
    const long dock = static_cast<long>(XInternAtom(m_display.get(), "_NET_WM_WINDOW_TYPE_DOCK", False));
    SetProperty(m_display.get(), panel, "_NET_WM_WINDOW_TYPE", XA_ATOM, {dock});
    // The order is left, right, top, bottom.
    SetProperty(m_display.get(), panel, "_NET_WM_STRUT", XA_CARDINAL, {0, 0, k_panelHeight, 0});
    // The same four, then a start and an end along each side. Only the top pair counts here: on a
    // screen 1280 wide it runs from 0 to 1279, both included.
    SetProperty(m_display.get(), panel, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL,
                {0, 0, k_panelHeight, 0, 0, 0, 0, 0, 0, m_width - 1, 0, 0});
    // Mapped only after the type and struts are set, so that the manager finds a dock when it
    // first looks at the window.
    XMapWindow(m_display.get(), panel);
    Flush();
    // Until the manager publishes a work area, WorkArea falls back to the whole screen with y = 0,
    // so this cannot pass too early.
    if (!WaitUntil([&] { return WorkArea().y == k_panelHeight; }, k_managerStartSeconds))
        throw std::runtime_error("the window manager leaves the panel in the work area");
}

// The property holds four numbers for each virtual desktop; the first desktop's are used. Without
// a manager that sets it, the whole screen is the work area.
Rect XSession::WorkArea()
{
    const std::vector<unsigned long> area =
        ListProperty(m_display.get(), DefaultRootWindow(m_display.get()), "_NET_WORKAREA", XA_CARDINAL);
    if (area.size() < 4)
        return {0, 0, m_width, m_height};
    return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
            static_cast<int>(area[3])};
}

std::vector<Rect> XSession::MonitorRects()
{
    std::vector<Rect> rects;
    for (const std::array<int, 4>& m : RandRMonitors(m_display.get()))
        rects.push_back({m[0], m[1], m[2], m[3]});
    return rects;
}

// The part of the work area on the monitor that holds the point. With monitors {0, 0, 1280, 800}
// and {1280, 0, 1024, 768} and a work area of {0, 30, 2304, 770}, the point (1500, 100) gives left
// 1280, top 30, right 2304 and bottom 768, so {1280, 30, 1024, 738}. Right and bottom edges are
// exclusive: x = 1280 is on the second monitor. A point on no monitor, such as (1500, 780), gets
// the whole work area.
Rect XSession::WorkAreaAt(int x, int y)
{
    const Rect area = WorkArea();
    for (const Rect& m : MonitorRects())
        if (x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height)
        {
            const int left = std::max(m.x, area.x), top = std::max(m.y, area.y);
            const int right = std::min(m.x + m.width, area.x + area.width);
            const int bottom = std::min(m.y + m.height, area.y + area.height);
            return {left, top, right - left, bottom - top};
        }
    return area;
}

// In a work area of {0, 30, 1280, 770}, a window of 400 by 300 goes to x = 440 and y = 30 + 235 =
// 265. With two monitors this is the middle of the area across both, not of either one.
Rect XSession::Centred(int width, int height)
{
    const Rect area = WorkArea();
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

// Works on any connection, not just a session's own. It relies on programs setting _NET_WM_PID; a
// window without it is not found.
std::vector<Window> ViewableWindowsOf(Display* display, pid_t pid)
{
    std::vector<Window> found;
    FindWindowsOf(display, DefaultRootWindow(display), static_cast<unsigned long>(pid), found);
    return found;
}

std::vector<Window> XSession::ViewableWindowsOf(pid_t pid)
{
    // The leading :: is needed, as the member's own name hides the free function.
    return ::ViewableWindowsOf(m_display.get(), pid);
}

// The instance name, then the class name; an empty list if the window has no class hint or has
// gone.
std::vector<std::string> XSession::Class(Window window)
{
    std::vector<std::string> names;
    XClassHint hint{};
    if (XGetClassHint(m_display.get(), window, &hint))
    {
        names = {hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return names;
}

std::vector<std::string> XSession::AtomNames(Window window, const char* property)
{
    std::vector<std::string> names;
    for (unsigned long atom : ListProperty(m_display.get(), window, property, XA_ATOM))
    {
        char* name = XGetAtomName(m_display.get(), atom);
        if (name != nullptr)
        {
            names.push_back(name);
            XFree(name);
        }
    }
    return names;
}

// The values come masked from ListProperty, so with 64-bit longs 0xffffffff reads as 4294967295,
// not as -1.
std::vector<long> XSession::Cardinals(Window window, const char* property)
{
    const std::vector<unsigned long> list = ListProperty(m_display.get(), window, property, XA_CARDINAL);
    return std::vector<long>(list.begin(), list.end());
}

// 0 both when no window is active and when no manager maintains the property.
Window XSession::ActiveWindow()
{
    const std::vector<unsigned long> active =
        ListProperty(m_display.get(), DefaultRootWindow(m_display.get()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active.front();
}

// Bottom to top, so the last is the uppermost. These are the programs' own windows, not the
// manager's frames, and the list is empty without a manager that keeps it.
std::vector<Window> XSession::Stacking()
{
    const std::vector<unsigned long> list =
        ListProperty(m_display.get(), DefaultRootWindow(m_display.get()), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    return std::vector<Window>(list.begin(), list.end());
}

Window XSession::OpenWindow(const Rect& where)
{
    const Window window = XCreateSimpleWindow(m_display.get(), DefaultRootWindow(m_display.get()), where.x, where.y,
                                              static_cast<unsigned>(where.width),
                                              static_cast<unsigned>(where.height), 0, 0, 0x808080);
    SetPlace(m_display.get(), window, where);
    // It takes the focus when clicked, as an ordinary application window does.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(m_display.get(), window, &hints);
    XStoreName(m_display.get(), window, "another application");
    XMapWindow(m_display.get(), window);
    // The server has the request by now, but a manager may still have to frame, move or show the
    // window, so a caller that depends on that must wait for it.
    Flush();
    return window;
}

void XSession::CloseWindow(Window window)
{
    XDestroyWindow(m_display.get(), window);
    Flush();
}

Rect XSession::Geometry(Window window)
{
    XWindowAttributes a{};
    XGetWindowAttributes(m_display.get(), window, &a);
    Rect r;
    Window child;
    // The attributes give a position relative to the parent, which may be a manager's frame;
    // translating the window's own corner to the root gives its place on the screen.
    XTranslateCoordinates(m_display.get(), window, DefaultRootWindow(m_display.get()), 0, 0, &r.x, &r.y, &child);
    r.width = a.width;
    r.height = a.height;
    return r;
}

// The extents come as left, right, top, bottom. A window at {100, 130, 400, 300} with extents 5,
// 5, 30, 5 gives {95, 100, 410, 335}. Without the property the plain geometry is returned.
Rect XSession::Framed(Window window)
{
    Rect r = Geometry(window);
    const std::vector<long> extents = Cardinals(window, "_NET_FRAME_EXTENTS");
    if (extents.size() == 4)
    {
        r.x -= static_cast<int>(extents[0]);
        r.y -= static_cast<int>(extents[2]);
        r.width += static_cast<int>(extents[0] + extents[1]);
        r.height += static_cast<int>(extents[2] + extents[3]);
    }
    return r;
}

// Reads the older WM_NAME, not _NET_WM_NAME; empty if there is none.
std::string XSession::Title(Window window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(m_display.get(), window, &name) && name != nullptr)
    {
        title = name;
        XFree(name);
    }
    return title;
}

Picture XSession::Grab(const Rect& area)
{
    XSync(m_display.get(), False);
    // Reads the root window, so it gets what shows on the screen, overlapping windows included.
    // The area must lie wholly on the screen, or the call fails and this throws.
    XImage* image = XGetImage(m_display.get(), DefaultRootWindow(m_display.get()), area.x, area.y,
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
            // The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: the
            // pixel 0x336699 gives 51, 102, 153.
            out[0] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<std::uint8_t>(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    return p;
}

void XSession::Flush()
{
    // XSync waits for the server to work through the requests, where XFlush would only send them.
    // False keeps the events already queued.
    XSync(m_display.get(), False);
}

// Waits until the server reports the pointer there. A place off the screen is never reached, so it
// returns false after ten seconds.
bool XSession::MovePointer(int x, int y)
{
    XTestFakeMotionEvent(m_display.get(), DefaultScreen(m_display.get()), x, y, CurrentTime);
    Flush();
    return WaitUntil(
        [&] {
            Window root, child;
            // Starting at -1 keeps a query that fills in nothing from passing for a place on the
            // screen.
            int rootX = -1, rootY = -1, windowX, windowY;
            unsigned int mask;
            XQueryPointer(m_display.get(), DefaultRootWindow(m_display.get()), &root, &child, &rootX, &rootY, &windowX,
                          &windowY, &mask);
            return rootX == x && rootY == y;
        },
        10.0);
}

// Presses wherever the pointer is, so move it first. The button stays down until ReleaseButton,
// which allows moves in between to drag.
void XSession::PressButton()
{
    XTestFakeButtonEvent(m_display.get(), 1, True, CurrentTime);
    Flush();
}

void XSession::ReleaseButton()
{
    XTestFakeButtonEvent(m_display.get(), 1, False, CurrentTime);
    Flush();
}

// Sends only the key itself, without modifiers: the keysyms for "a" and "A" lead to the same key,
// and a caller who wants the capital must hold Shift down too.
void XSession::KeyDown(KeySym key)
{
    XTestFakeKeyEvent(m_display.get(), XKeysymToKeycode(m_display.get(), key), True, CurrentTime);
    Flush();
}

void XSession::KeyUp(KeySym key)
{
    XTestFakeKeyEvent(m_display.get(), XKeysymToKeycode(m_display.get(), key), False, CurrentTime);
    Flush();
}

// Asks the server directly, past the window manager. The server refuses the focus to a window that
// is not viewable, and as X errors are ignored, that refusal passes silently.
void XSession::Focus(Window window)
{
    XSetInputFocus(m_display.get(), window, RevertToPointerRoot, CurrentTime);
    Flush();
}

// Otherwise a key held between KeyDown and KeyUp could arrive several times on a slow machine.
// This is a setting of the server, so it holds for all its clients.
void XSession::TurnOffKeyRepeat()
{
    XAutoRepeatOff(m_display.get());
    Flush();
}

// Asks the program to close its window, as a manager's close button does, where CloseWindow
// destroys it outright. The program may take its time or refuse, so a caller has to wait for the
// result.
void XSession::RequestClose(Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(m_display.get(), window, False, NoEventMask, &event);
    Flush();
}

bool XSession::Ping(Window window)
{
    Display* display = m_display.get();
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // The answer goes to the root window for the window manager; any client
    // that listens there for windows coming and going hears it too.
    XSelectInput(display, root, SubstructureNotifyMask);
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = ++m_pings; // told apart from earlier pings by the time it carries
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    Flush();
    bool answered = false;
    WaitUntil(
        [&] {
            // Takes everything waiting on this connection and drops what is not the answer, so
            // nothing else may rely on events queued here.
            while (XPending(display) > 0)
            {
                XEvent in;
                XNextEvent(display, &in);
                if (in.type == ClientMessage && in.xclient.message_type == protocols &&
                    static_cast<Atom>(in.xclient.data.l[0]) == ping && in.xclient.data.l[1] == m_pings)
                    answered = true;
            }
            // A client that has gone answers nothing; no need to wait for it.
            XWindowAttributes attributes;
            return answered || !XGetWindowAttributes(display, window, &attributes);
        },
        30.0);
    // Stops listening, or notices about windows would pile up in the queue with nobody reading
    // them.
    XSelectInput(display, root, NoEventMask);
    return answered;
}

// True once the manager has taken on a window mapped after all earlier requests. On the bare
// server nobody sets WM_STATE, so it returns false after the full thirty seconds.
bool XSession::SyncWithManager()
{
    // Managing a window is the one request every manager answers: KWin
    // neither offers nor answers _NET_REQUEST_FRAME_EXTENTS, and mutter
    // leaves a pager's _NET_RESTACK_WINDOW unanswered now and then. The
    // window starts iconic and refuses the focus, so that it changes neither
    // the focus nor what shows; a fresh one each time, so that an earlier
    // answer cannot pass for this one.
    Display* display = m_display.get();
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XWMHints hints{};
    hints.flags = StateHint | InputHint;
    hints.initial_state = IconicState;
    hints.input = False;
    XSetWMHints(display, window, &hints);
    XMapWindow(display, window);
    Flush();
    const bool managed =
        WaitUntil([&] { return !ListProperty(display, window, "WM_STATE", AnyPropertyType).empty(); }, 30.0);
    CloseWindow(window);
    return managed;
}

// The condition is tested at least once, even with zero seconds, and once more after the last
// sleep. Its own running time counts, so a slow condition can overrun the limit. The steady clock
// keeps changes to the system time from shortening or stretching the wait.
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
