// RandR brings in Xrender, whose Picture is not the tests' one.
#define Picture XRenderPicture
#include <X11/extensions/Xrandr.h>
#undef Picture

#include "wayland_session.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

#include <X11/Xatom.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "needed_tool.h"
#include "run_command.h"

namespace fs = std::filesystem;

namespace
{

const char* const k_socket = "quillbrae-wayland";
// Compositors take a while to start on a loaded machine, Xwayland with them.
const double k_startSeconds = 60.0;
// Weston's output, a little smaller than the X screen: its X11 back end takes
// the pointer's place as it enters the output's window, and from then on
// follows its moves. Pointing from outside puts it where the test says.
const int k_westonWidth = 1000, k_westonHeight = 740;
// The screen of the others: one monitor of a common laptop size, or more of
// them side by side (mutter gives every dummy monitor the same modes).
const int k_width = 1280, k_height = 800;

// sway will not run as root, and its Xwayland lets in only its own user's
// clients: run as root, the tests give it (and the launcher on it) the
// unprivileged user every Debian system has.
uid_t UserFor(Compositor compositor, gid_t& gid)
{
    gid = getegid();
    if (compositor != Compositor::sway || geteuid() != 0)
        return geteuid();
    const passwd* nobody = getpwnam("nobody");
    gid = nobody != nullptr ? nobody->pw_gid : 65534;
    return nobody != nullptr ? nobody->pw_uid : 65534;
}

// What a command prints, without the line end.
std::string Output(const std::string& command)
{
    std::string text = RunCommand(command, Captured::Output).output;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// A file the session is still to write may not be there yet.
std::string ReadIfThere(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What docks and task switchers read: _NET_WM_NAME, else WM_NAME.
std::string XTitle(Display* display, Window window)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* value = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &after,
                           &value) == Success &&
        value != nullptr)
    {
        title.assign(reinterpret_cast<char*>(value), items);
        XFree(value);
    }
    char* name = nullptr;
    if (title.empty() && XFetchName(display, window, &name) && name != nullptr)
    {
        title = name;
        XFree(name);
    }
    return title;
}

} // namespace

const char* CompositorName(Compositor compositor)
{
    switch (compositor)
    {
    case Compositor::mutter:
        return "mutter";
    case Compositor::kwin:
        return "kwin";
    case Compositor::sway:
        return "sway";
    case Compositor::weston:
        return "weston";
    }
    return "";
}

WaylandSession::WaylandSession(Compositor compositor, int monitors)
    : m_compositor(compositor), m_runtime("runtime"), m_home("home")
{
    gid_t gid;
    m_uid = UserFor(compositor, gid);
    if (m_uid != geteuid() &&
        (chown(m_runtime.Path().c_str(), m_uid, gid) != 0 || chown(m_home.Path().c_str(), m_uid, gid) != 0))
        throw std::runtime_error("cannot hand the session's folders to uid " + std::to_string(m_uid));

    if (compositor == Compositor::weston)
        m_x = std::make_unique<XSession>();
    else
        m_x = std::make_unique<XSession>(BareServer(), k_width * monitors, k_height);
    m_x->TurnOffKeyRepeat();

    switch (compositor)
    {
    case Compositor::mutter:
        StartMutter(monitors);
        break;
    case Compositor::kwin:
        StartKwin();
        break;
    case Compositor::sway:
        StartSway();
        break;
    case Compositor::weston:
        StartWeston();
        break;
    }
    if (!WaitUntil([&] { return fs::exists(RuntimeFile(m_socket)); }, k_startSeconds))
        throw std::runtime_error(std::string(CompositorName(compositor)) + " opened no Wayland socket: " +
                                 ReadIfThere(Log()));
    if (!WaitUntil([&] { return ShowsDesktop(); }, k_startSeconds))
        throw std::runtime_error(std::string(CompositorName(compositor)) + " drew no desktop: " +
                                 ReadIfThere(Log()));
}

// Its background drawn: sway's and weston's as configured, mutter's
// gradient; KWin, without Plasma's shell, leaves it black.
bool WaylandSession::ShowsDesktop()
{
    const Picture corner = m_x->Grab({5, 5, 1, 1});
    const std::uint8_t* p = corner.At(0, 0);
    switch (m_compositor)
    {
    case Compositor::mutter:
        return p[0] != 0 || p[1] != 0 || p[2] != 0;
    case Compositor::sway:
        return p[0] == 0x5a && p[1] == 0x7a && p[2] == 0x9a;
    case Compositor::weston:
        return p[0] == 0x20 && p[1] == 0x40 && p[2] == 0x60;
    case Compositor::kwin:
        return true;
    }
    return false;
}

Rect WaylandSession::Output() const
{
    if (m_compositor == Compositor::weston)
        return {0, 0, k_westonWidth, k_westonHeight};
    return {0, 0, m_x->Width(), m_x->Height()};
}

std::string WaylandSession::Log() const
{
    return m_home.Path() + "/compositor.log";
}

std::string WaylandSession::RuntimeFile(const std::string& name) const
{
    return m_runtime.Path() + "/" + name;
}

// A line the session writes once it is up, as soon as it is there.
std::string WaylandSession::ReadyFile(const std::string& name, double seconds) const
{
    std::string text;
    WaitUntil(
        [&] {
            text = ReadIfThere(RuntimeFile(name));
            return !text.empty() && text.back() == '\n';
        },
        seconds);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (text.empty())
        throw std::runtime_error(std::string(CompositorName(m_compositor)) + " did not get ready (" + name +
                                 "): " + ReadIfThere(Log()));
    return text;
}

// The X display of the compositor's Xwayland, from the line of its log that
// names it, as soon as it is there.
std::string WaylandSession::XwaylandDisplayFromLog(const std::regex& line) const
{
    std::smatch match;
    std::string log;
    if (!WaitUntil(
            [&] {
                log = ReadIfThere(Log());
                return std::regex_search(log, match, line);
            },
            k_startSeconds))
        throw std::runtime_error(std::string(CompositorName(m_compositor)) + " started no Xwayland: " + log);
    return match[1].str();
}

// With its output in the log.
void WaylandSession::Spawn(const std::vector<std::string>& command,
                           const std::map<std::string, std::string>& environment)
{
    m_process = ChildProcess(command, [&] {
        const int log = open(Log().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(log, 1);
        dup2(log, 2);
        setenv("DISPLAY", m_x->DisplayName().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
        setenv("HOME", m_home.Path().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("XAUTHORITY");
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (m_uid != geteuid())
        {
            gid_t gid;
            UserFor(m_compositor, gid);
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(m_uid) != 0)
                _exit(126);
        }
    });
}

// mutter starts Xwayland itself and says where; MUTTER_DEBUG=stack has it
// log each window's title as it stacks them, the only account of them it gives.
void WaylandSession::StartMutter(int monitors)
{
    for (const char* tool : {"mutter", "Xwayland"})
        RequireTool(tool);
    const std::string modes = std::to_string(k_width) + "x" + std::to_string(k_height);
    m_socket = k_socket;
    m_bus = std::make_unique<SessionBus>();
    Spawn({"mutter", "--wayland", "--nested", std::string("--wayland-display=") + k_socket},
          {{"DBUS_SESSION_BUS_ADDRESS", m_bus->Address()},
           {"MUTTER_DEBUG", "stack"},
           {"MUTTER_DEBUG_NUM_DUMMY_MONITORS", std::to_string(monitors)},
           {"MUTTER_DEBUG_DUMMY_MODE_SPECS", modes}});
    m_xwayland = XwaylandDisplayFromLog(std::regex("Using public X11 display (:[0-9]+)"));
    for (const fs::directory_entry& entry : fs::directory_iterator(m_runtime.Path()))
        if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0)
            m_xauthority = entry.path().string();
}

// Plasma's own window decoration: without it KWin draws no frame at all, which
// would hide one asked of it. KWin finds it among its decoration plug-ins,
// whose folder and file name change with the Qt and KDecoration versions
// (org.kde.kdecoration2/breezedecoration.so, org.kde.kdecoration3/org.kde.breeze.so);
// the folder of its settings page is not one of them.
void RequireBreeze()
{
    RequirePackagedFile("kwin-style-breeze", std::regex("/org\\.kde\\.kdecoration[0-9]*/[^/]*breeze[^/]*\\.so$"),
                        "KWin's Breeze decoration");
}

// The packaged kwin_wayland carries a file capability that a container may
// refuse to exec; a copy has none. Its built-in platform plugin loads only
// under its own name. The lock screen would take all input after some idle
// minutes. Its session bus is the way to ask it about its windows.
void WaylandSession::StartKwin()
{
    for (const char* tool : {"/usr/bin/kwin_wayland", "Xwayland", "gdbus"})
        RequireTool(tool);
    RequireBreeze();
    const fs::path bin = fs::path(m_home.Path()) / "bin";
    fs::create_directories(bin);
    fs::copy_file("/usr/bin/kwin_wayland", bin / "kwin_wayland");
    m_socket = k_socket;
    m_bus = std::make_unique<SessionBus>();
    const std::string tellDisplay = "sh -c 'echo \"$DISPLAY\" >" + RuntimeFile("xwayland-display") + "'";
    Spawn({(bin / "kwin_wayland").string(), "--xwayland", "--no-lockscreen", "--x11-display", m_x->DisplayName(),
           "--width", std::to_string(m_x->Width()), "--height", std::to_string(m_x->Height()), "--socket",
           k_socket, tellDisplay},
          {{"DBUS_SESSION_BUS_ADDRESS", m_bus->Address()}, {"QT_LOGGING_RULES", "kwin_scripting.debug=true"}});
    // Started once Xwayland is up.
    m_xwayland = ReadyFile("xwayland-display", k_startSeconds);
}

// As its own packaged configuration has it, but for the background: a plain
// colour, and one output the size of the X screen. Xwayland starts when the
// first X11 client comes.
void WaylandSession::StartSway()
{
    for (const char* tool : {"sway", "swaymsg", "Xwayland", "python3"})
        RequireTool(tool);
    const std::string config = m_home.Path() + "/sway.conf";
    std::ofstream(config) << "xwayland enable\n"
                             "output * bg #5a7a9a solid_color\n"
                             "output X11-1 resolution "
                          << m_x->Width() << "x" << m_x->Height()
                          << "\nexec sh -c 'echo \"$WAYLAND_DISPLAY $DISPLAY\" >" << RuntimeFile("displays") << "'\n";
    Spawn({"sway", "-c", config}, {{"WLR_BACKENDS", "x11"}, {"WLR_RENDERER", "pixman"}, {"WLR_X11_OUTPUTS", "1"}});
    const std::string displays = ReadyFile("displays", k_startSeconds);
    m_socket = displays.substr(0, displays.find(' '));
    m_xwayland = displays.substr(displays.find(' ') + 1);
    if (m_uid != geteuid())
    {
        gid_t gid;
        UserFor(Compositor::sway, gid);
        LetTheTestsIntoSwaysXwayland(gid);
    }
}

// sway's Xwayland admits only sway's user; that user, connecting, adds the
// tests' own to the server's list. This starts Xwayland, as the first X11
// client of a session does.
void WaylandSession::LetTheTestsIntoSwaysXwayland(gid_t gid)
{
    const pid_t child = fork();
    if (child == 0)
    {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(m_uid) != 0)
            _exit(126);
        unsetenv("XAUTHORITY");
        Display* display = XOpenDisplay(m_xwayland.c_str());
        if (display == nullptr)
            _exit(1);
        const passwd* tester = getpwuid(0);
        std::string user = tester != nullptr ? tester->pw_name : "root";
        XServerInterpretedAddress address{9, static_cast<int>(user.size()), const_cast<char*>("localuser"),
                                          user.data()};
        XHostAddress host{FamilyServerInterpreted, sizeof address, reinterpret_cast<char*>(&address)};
        XAddHost(display, &host);
        XCloseDisplay(display);
        _exit(0);
    }
    int status = -1;
    if (!WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, k_startSeconds))
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("sway's Xwayland did not let the tests in: " + ReadIfThere(Log()));
}

// Its shell drawing a plain background, without panel, lock or animations.
void WaylandSession::StartWeston()
{
    for (const char* tool : {"weston", "Xwayland"})
        RequireTool(tool);
    const std::string config = m_home.Path() + "/weston.ini";
    std::ofstream(config) << "[core]\nidle-time=0\n"
                             "[shell]\nbackground-color=0xff204060\npanel-position=none\nlocking=false\n"
                             "animation=none\nstartup-animation=none\nclose-animation=none\nfocus-animation=none\n";
    m_socket = k_socket;
    Spawn({"weston", "--backend=x11-backend.so", "--use-pixman", "--width=" + std::to_string(k_westonWidth),
           "--height=" + std::to_string(k_westonHeight), std::string("--socket=") + k_socket,
           "--config=" + config, "--xwayland"},
          {});
    m_xwayland = XwaylandDisplayFromLog(std::regex("xserver listening on display (:[0-9]+)"));
}

std::unique_ptr<LauncherProcess> WaylandSession::StartLauncher(bool native, const std::string& folder,
                                                               const std::map<std::string, std::string>& extra)
{
    std::map<std::string, std::string> environment{{"HOME", m_home.Path()}};
    for (const auto& [name, value] : extra)
        environment[name] = value;
    environment["WAYLAND_DISPLAY"] = m_socket;
    environment["XDG_RUNTIME_DIR"] = m_runtime.Path();
    if (!m_xauthority.empty())
        environment["XAUTHORITY"] = m_xauthority;
    // Natively: as a user who asks GTK for Wayland in a desktop session. On
    // weston: as on a Wayland desktop without any X display, where the
    // launcher's preference for X11 has nothing to take.
    std::string display = m_xwayland;
    if (native && m_compositor == Compositor::weston)
        display.clear();
    else if (native)
        environment["GDK_BACKEND"] = "wayland";
    m_logSeen = ReadIfThere(Log()).size();
    const std::string& workingDirectory = folder.empty() ? m_home.Path() : folder;
    if (m_uid == geteuid())
        return std::make_unique<LauncherProcess>(display, workingDirectory, std::vector<std::string>{}, environment);
    gid_t gid;
    UserFor(m_compositor, gid);
    return std::make_unique<LauncherProcess>(
        display, workingDirectory,
        std::vector<std::string>{"--reuid=" + std::to_string(m_uid), "--regid=" + std::to_string(gid),
                                 "--clear-groups", QUILLBRAE_LAUNCHER},
        environment, "/usr/bin/setpriv");
}

Display* WaylandSession::OpenXwayland() const
{
    if (m_xauthority.empty())
        unsetenv("XAUTHORITY");
    else
        setenv("XAUTHORITY", m_xauthority.c_str(), 1);
    return XOpenDisplay(m_xwayland.c_str());
}

std::vector<Rect> WaylandSession::XwaylandMonitors() const
{
    std::vector<Rect> monitors;
    Display* display = OpenXwayland();
    if (display == nullptr)
        return monitors;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; i < count; ++i)
    {
        const Rect r{info[i].x, info[i].y, info[i].width, info[i].height};
        if (info[i].primary)
            monitors.insert(monitors.begin(), r);
        else
            monitors.push_back(r);
    }
    if (info != nullptr)
        XRRFreeMonitors(info);
    XCloseDisplay(display);
    return monitors;
}

bool WaylandSession::XwaylandPointerAt(int x, int y) const
{
    Display* display = OpenXwayland();
    if (display == nullptr)
        throw std::runtime_error("cannot connect to Xwayland on " + m_xwayland);
    Window root, child;
    int rootX = -1, rootY = -1, windowX, windowY;
    unsigned int mask;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    XCloseDisplay(display);
    // A compositor hands the place on as a Wayland fixed-point number, which
    // newer libwayland makes by truncating (1.23 on Debian 13; 1.21 rounds).
    // A place the compositor worked out as a fraction can come out a hair
    // short (sway nested on X11: 431 / 800 * 800 is 430.99999999999994), and
    // Xwayland then has the pixel before it. The tests never move the pointer
    // by a single pixel, so the pixel before still tells that the move has
    // arrived.
    return (rootX == x || rootX == x - 1) && (rootY == y || rootY == y - 1);
}

bool WaylandSession::OnXwayland(pid_t launcher)
{
    if (m_compositor == Compositor::sway)
        return SwayTree(launcher, "shell") == "xwayland";
    Display* display = OpenXwayland();
    if (display == nullptr)
        throw std::runtime_error("cannot connect to Xwayland on " + m_xwayland);
    const bool found = !ViewableWindowsOf(display, launcher).empty();
    XCloseDisplay(display);
    return found;
}

std::string WaylandSession::Title(pid_t launcher)
{
    if (m_compositor == Compositor::sway)
        return SwayTree(launcher, "name");
    if (m_compositor == Compositor::kwin)
        return KwinCaption(launcher);
    if (OnXwayland(launcher))
    {
        Display* display = OpenXwayland();
        const std::vector<Window> windows = ViewableWindowsOf(display, launcher);
        const std::string title = windows.empty() ? "" : XTitle(display, windows.front());
        XCloseDisplay(display);
        return title;
    }
    if (m_compositor != Compositor::mutter)
        return "";
    // Its Wayland windows have numbers above 32 bits, its own and X11 ones
    // below; titles are cut to ten characters.
    static const std::regex stacked("STACK: .*0x1[0-9a-f]{8} \\(([^)]*)\\)");
    const std::string log = ReadIfThere(Log()).substr(m_logSeen);
    std::string title;
    for (std::sregex_iterator it(log.begin(), log.end(), stacked), end; it != end; ++it)
        title = (*it)[1].str();
    return title;
}

bool WaylandSession::CentresNewWindows() const
{
    return m_compositor == Compositor::kwin || m_compositor == Compositor::sway;
}

// A field of the launcher's window in sway's tree of containers.
std::string WaylandSession::SwayTree(pid_t launcher, const std::string& field)
{
    std::string sockets;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_runtime.Path()))
        if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0)
            sockets = entry.path().string();
    static const char* const walk = "import json, sys\n"
                                    "def walk(node):\n"
                                    "    if node.get('pid') == int(sys.argv[1]):\n"
                                    "        print(node.get(sys.argv[2]) or '')\n"
                                    "        sys.exit()\n"
                                    "    for child in node.get('nodes', []) + node.get('floating_nodes', []):\n"
                                    "        walk(child)\n"
                                    "walk(json.load(sys.stdin))\n";
    return ::Output("swaymsg -s " + Quoted(sockets) + " -r -t get_tree | python3 -c " + Quoted(walk) + " " +
                    std::to_string(launcher) + " " + Quoted(field));
}

// A script run in KWin over its session bus prints the window's caption into its log.
std::string WaylandSession::KwinCaption(pid_t launcher)
{
    const std::string name = "quillbrae-probe-" + std::to_string(++m_scripts);
    const std::string marker = name + ": ";
    const std::string script = RuntimeFile(name + ".js");
    // KWin 6 lists its windows with windowList(), KWin 5 with clientList().
    std::ofstream(script) << "const windows = typeof workspace.windowList === \"function\"\n"
                             "    ? workspace.windowList() : workspace.clientList();\n"
                             "for (let i = 0; i < windows.length; ++i)\n"
                             "    if (windows[i].pid == "
                          << launcher << ")\n        print(\"" << marker << "\" + windows[i].caption);\n";
    const std::string call = "gdbus call --address " + Quoted(m_bus->Address()) +
                             " --dest org.kde.KWin --object-path /Scripting --method org.kde.kwin.Scripting.";
    ::Output(call + "loadScript " + Quoted(script) + " " + Quoted(name));
    ::Output(call + "start");
    std::string caption;
    WaitUntil(
        [&] {
            const std::string log = ReadIfThere(Log());
            const size_t at = log.rfind(marker);
            if (at == std::string::npos)
                return false;
            caption = log.substr(at + marker.size(), log.find('\n', at) - at - marker.size());
            return true;
        },
        10.0);
    ::Output(call + "unloadScript " + Quoted(name));
    return caption;
}
