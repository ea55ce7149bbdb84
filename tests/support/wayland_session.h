#ifndef TESTS_SUPPORT_WAYLAND_SESSION_H
#define TESTS_SUPPORT_WAYLAND_SESSION_H

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <sys/types.h>

#include "child_process.h"
#include "launcher_process.h"
#include "x_session.h"

// The Wayland compositors of the common desktops, as their sessions run them,
// with Xwayland: GNOME's mutter, KDE's kwin_wayland (with its Breeze
// decoration installed), sway, and weston. Each is nested in a private X
// server on its X11 back end, its output filling the screen, so that a test
// sees what it shows and gives it real input through XTest.
enum class Compositor
{
    mutter,
    kwin,
    sway,
    weston,
};

// A compositor running on an X server of its own, with Xwayland started, and
// what it can say of the launcher's window. Both go with it, also when it
// fails to start.
class WaylandSession
{
public:
    // `monitors` > 1 gives mutter that many dummy monitors side by side.
    explicit WaylandSession(Compositor compositor, int monitors = 1);
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    XSession& Screen() { return *m_x; }
    // Where the compositor's output shows on the X server.
    Rect Output() const;

    // Starts the launcher in a folder of its own, or the one given, with
    // the session's environment and the one given: natively on Wayland, or
    // through Xwayland (the launcher's default) with the session's DISPLAY.
    std::unique_ptr<LauncherProcess> StartLauncher(bool native, const std::string& folder = "",
                                                   const std::map<std::string, std::string>& environment = {});

    // The display Xwayland serves, and a connection to it (for the
    // compositors that let the tests in); nullptr where it keeps them out.
    const std::string& XwaylandDisplay() const { return m_xwayland; }
    Display* OpenXwayland() const;
    // The rectangles of the monitors as Xwayland lists them, primary first.
    std::vector<Rect> XwaylandMonitors() const;

    // Whether Xwayland has the pointer at this place of the output (or the
    // pixel before it, as a compositor may round), as it has once the
    // compositor has passed a move over an X11 window on.
    bool XwaylandPointerAt(int x, int y) const;

    // Whether the launcher's window is an X11 one, through Xwayland.
    bool OnXwayland(pid_t launcher);
    // The title the compositor knows the launcher's window by, for its
    // window lists; empty if it cannot tell.
    std::string Title(pid_t launcher);
    // Whether the compositor puts new floating windows in the middle of the output.
    bool CentresNewWindows() const;

private:
    bool ShowsDesktop();
    std::string Log() const;
    std::string RuntimeFile(const std::string& name) const;
    std::string ReadyFile(const std::string& name, double seconds) const;
    std::string XwaylandDisplayFromLog(const std::regex& line) const;
    void Spawn(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment);
    void StartMutter(int monitors);
    void StartKwin();
    void StartSway();
    void LetTheTestsIntoSwaysXwayland(gid_t gid);
    void StartWeston();
    std::string SwayTree(pid_t launcher, const std::string& field);
    std::string KwinCaption(pid_t launcher);

    Compositor m_compositor;
    std::unique_ptr<XSession> m_x;
    ScratchFolder m_runtime;
    ScratchFolder m_home;
    // mutter's and KWin's session bus.
    std::unique_ptr<SessionBus> m_bus;
    // Ends before its bus, the folders it uses and the X server it shows on.
    ChildProcess m_process;
    // sway refuses to run as root; its clients run as its user.
    uid_t m_uid;
    std::string m_socket;
    std::string m_xwayland;
    std::string m_xauthority;
    size_t m_logSeen = 0;
    int m_scripts = 0;
};

const char* CompositorName(Compositor compositor);

#endif
