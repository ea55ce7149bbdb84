#ifndef TESTS_SUPPORT_X_SESSION_H
#define TESTS_SUPPORT_X_SESSION_H

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <sys/types.h>

#include "child_process.h"
#include "launcher_process.h"
#include "picture.h"

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// What runs on the X server besides the program under test: nothing (a bare
// server, where windows stand where they ask and focus goes where the test
// puts it), or the window manager of a common desktop with a panel along the
// top of the screen, as a desktop has, that the work area leaves out.
struct Desktop
{
    std::string name;                 // as it appears in the test names
    std::vector<std::string> manager; // the command that starts it, on a session bus of
                                      // its own; empty for a bare server
};

// Test output names a desktop by its name.
inline void PrintTo(const Desktop& desktop, std::ostream* out)
{
    *out << desktop.name;
}

const Desktop& BareServer();
// The bare server and the window managers of GNOME, KDE, Xfce, LXDE/LXQt and
// MATE's forerunner, for tests to run under each.
const std::vector<Desktop>& Desktops();

// The monitors of a test screen: one, or two side by side as a desk has them,
// a 1280 x 800 on the left and a smaller 1024 x 768, the primary one, on its
// right (the top edges in line), so that neither the first monitor nor the
// whole screen is the primary monitor.
enum class Monitors
{
    One,
    Two
};

// A private X server, the desktop's window manager on it, and a client
// connection that looks at the screen and gives real input through the XTest
// extension. One monitor: Xvfb, 1024 x 768 at 24 bits unless told another
// size. Two: Xorg with its dummy driver, whose outputs GDK sees as monitors
// through RandR as it sees a real desktop's (Xvfb has one output whatever its
// RandR monitors say, and GDK reads no Xinerama). Each on a free display number.
// What it has started goes with it, also when it fails to start the rest.
class XSession
{
public:
    static const int k_screenWidth = 1024;
    static const int k_screenHeight = 768;
    static const int k_panelHeight = 32;

    explicit XSession(const Desktop& desktop = BareServer(), int width = k_screenWidth,
                      int height = k_screenHeight, Monitors monitors = Monitors::One);
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& DisplayName() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool HasWindowManager() const { return m_manager.Started(); }

    // The screen less the panel, as the window manager says (_NET_WORKAREA);
    // the whole screen on a bare server.
    Rect WorkArea();
    // The monitors as RandR gives them, and the work area of the one at a point:
    // the desktop's work area cut to that monitor.
    std::vector<Rect> MonitorRects();
    Rect WorkAreaAt(int x, int y);
    // Where a window of this size stands centred in the work area.
    Rect Centred(int width, int height);

    // Mapped top-level windows of that process, by their _NET_WM_PID: the
    // program's own windows, inside the manager's frames if it gives any.
    std::vector<Window> ViewableWindowsOf(pid_t pid);
    Rect Geometry(Window window);
    // The window with the frame the manager put round it (_NET_FRAME_EXTENTS),
    // as the user sees it; the window alone where it has none.
    Rect Framed(Window window);
    std::string Title(Window window);
    // WM_CLASS: instance, then class.
    std::vector<std::string> Class(Window window);
    // The names of the atoms in an ATOM list property (_NET_WM_STATE).
    std::vector<std::string> AtomNames(Window window, const char* property);
    // A CARDINAL list property (_NET_FRAME_EXTENTS, _NET_WM_ICON); empty if not set.
    std::vector<long> Cardinals(Window window, const char* property);
    // The window manager's view: the focused window, and its windows from bottom to top.
    Window ActiveWindow();
    std::vector<Window> Stacking();
    // A plain window of the test's own, for the window manager to handle like any.
    Window OpenWindow(const Rect& where);
    void CloseWindow(Window window);
    Picture Grab(const Rect& area);

    // Returns once the server has the pointer there, so that a click that
    // follows lands there; false if it never gets there.
    bool MovePointer(int x, int y);
    void PressButton();
    void ReleaseButton();
    void KeyDown(KeySym key);
    void KeyUp(KeySym key);
    void Focus(Window window);
    // Held keys stay down without the server's own repeats, as on a Wayland
    // seat: a compositor nested here may pass those repeats on as the key let
    // go and pressed again, which a client takes for a real release (KWin
    // does). Wayland clients repeat held keys themselves.
    void TurnOffKeyRepeat();
    // What a window manager sends when the user closes a window.
    void RequestClose(Window window);
    // Pings a client's window as window managers do (_NET_WM_PING) and waits
    // for the answer. A GTK client answers only once it has handled every
    // event the server gave it before the ping, so the answer marks that
    // earlier input, a click or a key, as handled. False if none comes, at
    // once if the window has gone.
    bool Ping(Window window);
    // Maps a window of the test's own and waits until the window manager
    // manages it (WM_STATE). A manager handles what the server hands it in
    // order, so this marks the input and requests before it, a click most of
    // all, as handled by the manager. False if it never manages it.
    bool SyncWithManager();

private:
    void Flush();
    void StartManager(const Desktop& desktop);
    void OpenPanel();

    struct CloseDisplay
    {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };

    // Declared so that they go in the reverse order: the connection, the
    // manager, its bus, the server, its folder. The connection before the
    // server, whose end Xlib would take for a lost connection and end the
    // test program for.
    int m_width, m_height;
    std::optional<ScratchFolder> m_scratch; // the Xorg server's configuration and log
    ChildProcess m_server;
    std::string m_name;
    std::optional<SessionBus> m_bus;
    ChildProcess m_manager;
    std::unique_ptr<Display, CloseDisplay> m_display;
    long m_pings = 0;
};

// Mapped top-level windows of that process on any X display, by their
// _NET_WM_PID, inside a window manager's frames if it gives any.
std::vector<Window> ViewableWindowsOf(Display* display, pid_t pid);

// Polls until the condition holds; false if it still does not after `seconds`.
// The default is generous for a loaded machine: it returns as soon as it holds.
bool WaitUntil(const std::function<bool()>& condition, double seconds = 30.0);


#endif
