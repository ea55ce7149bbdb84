// The real launcher in a Wayland session: weston, shown in a private X server
// (its X11 back end, rendering with pixman) so that the tests see its screen
// and give it real input through XTest. Native Wayland (no X display at all),
// and Wayland with Xwayland, where the launcher must choose X11.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "launcher_test.h"
#include "needed_tool.h"

namespace
{

const char* const k_socket = "quillbrae-test";
// Weston's output, a little smaller than the X screen: its X11 back end takes
// the pointer's place as it enters the output's window, and from then on
// follows its moves. Pointing from outside puts it where the test says.
const int k_outputWidth = 1000, k_outputHeight = 740;
// The desktop's plain background, so that the launcher can be found by its pixels.
const std::uint8_t k_background[3] = {0x20, 0x40, 0x60};

// Weston on a bare X server of its own, its output filling the screen.
class Weston
{
public:
    explicit Weston(bool xwayland) : m_runtime("runtime")
    {
        std::ofstream(m_runtime.Path() + "/weston.ini")
            << "[core]\nidle-time=0\n"
               "[shell]\nbackground-color=0xff204060\npanel-position=none\nlocking=false\n"
               "animation=none\nstartup-animation=none\nclose-animation=none\nfocus-animation=none\n";
        RequireTool("weston");
        if (xwayland)
            RequireTool("Xwayland");
        m_compositor = fork();
        if (m_compositor == 0)
        {
            setpgid(0, 0);
            const int log = open(Log().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(log, 1);
            dup2(log, 2);
            setenv("DISPLAY", m_x.DisplayName().c_str(), 1);
            setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
            const std::string config = "--config=" + m_runtime.Path() + "/weston.ini";
            const std::string socket = std::string("--socket=") + k_socket;
            const std::string width = "--width=" + std::to_string(k_outputWidth);
            const std::string height = "--height=" + std::to_string(k_outputHeight);
            std::vector<const char*> argv{"weston",       "--backend=x11-backend.so", "--use-pixman",
                                          width.c_str(),  height.c_str(),             socket.c_str(),
                                          config.c_str()};
            if (xwayland)
                argv.push_back("--xwayland");
            argv.push_back(nullptr);
            execvp(argv[0], const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        setpgid(m_compositor, m_compositor);
        // Ready once its shell has painted the desktop.
        if (!WaitUntil([&] { return Shows(k_background, k_outputWidth / 2, 20); }, 60.0))
            throw std::runtime_error("weston did not start: " + ReadFileBytes(Log()));
        if (xwayland && !WaitUntil([&] { return !XwaylandDisplay().empty(); }, 60.0))
            throw std::runtime_error("weston started no Xwayland: " + ReadFileBytes(Log()));
    }

    ~Weston()
    {
        kill(-m_compositor, SIGTERM);
        if (!WaitUntil([&] { return waitpid(m_compositor, nullptr, WNOHANG) != 0; }, 10.0))
        {
            kill(-m_compositor, SIGKILL);
            waitpid(m_compositor, nullptr, 0);
        }
    }

    XSession& Screen() { return m_x; }

    std::map<std::string, std::string> Environment() const
    {
        return {{"WAYLAND_DISPLAY", k_socket}, {"XDG_RUNTIME_DIR", m_runtime.Path()}};
    }

    // The X display weston's Xwayland listens on, from weston's log.
    std::string XwaylandDisplay() const
    {
        std::smatch match;
        const std::string log = ReadFileBytes(Log());
        static const std::regex listening("xserver listening on display (:[0-9]+)");
        return std::regex_search(log, match, listening) ? match[1].str() : "";
    }

private:
    std::string Log() const { return m_runtime.Path() + "/weston.log"; }

    bool Shows(const std::uint8_t* colour, int x, int y)
    {
        const Picture pixel = m_x.Grab({x, y, 1, 1});
        return std::equal(colour, colour + 3, pixel.At(0, 0));
    }

    XSession m_x;
    ScratchFolder m_runtime;
    pid_t m_compositor = -1;
};

// Where the launcher may stand: the top edges of like lines 540 pixels long
// that are not the background (a compositor's shadow may have some too).
std::vector<Rect> LauncherCandidates(const Picture& screen)
{
    std::vector<Rect> found;
    for (int y = 0; y + k_launcherHeight <= screen.height; ++y)
        for (int x = 0, run = 0; x < screen.width; ++x)
        {
            const std::uint8_t* p = screen.At(x, y);
            const bool like = run > 0 && std::equal(p, p + 3, screen.At(x - 1, y));
            run = std::equal(p, p + 3, k_background) ? 0 : like ? run + 1 : 1;
            if (run == k_launcherWidth)
                found.push_back({x - k_launcherWidth + 1, y, k_launcherWidth, k_launcherHeight});
        }
    return found;
}

struct Session
{
    const char* name;
    bool xwayland;
};

void PrintTo(const Session& session, std::ostream* out)
{
    *out << session.name;
}

class WaylandLauncher : public ::testing::TestWithParam<Session>
{
protected:
    static void TearDownTestSuite() { s_sessions.clear(); }

    void SetUp() override
    {
        std::unique_ptr<Weston>& weston = s_sessions[GetParam().name];
        if (!weston)
            weston = std::make_unique<Weston>(GetParam().xwayland);
        m_weston = weston.get();
    }

    XSession& X() { return m_weston->Screen(); }

    // Starts the launcher and finds its window by its pixels.
    void Start(const std::map<std::string, std::string>& environment = {})
    {
        PointOutside();
        std::map<std::string, std::string> env = m_install.Environment();
        for (const auto& [name, value] : m_weston->Environment())
            env[name] = value;
        for (const auto& [name, value] : environment)
            env[name] = value;
        const std::string display = GetParam().xwayland ? m_weston->XwaylandDisplay() : "";
        m_launcher = std::make_unique<LauncherProcess>(display, m_install.Path(), std::vector<std::string>{}, env);
        ASSERT_TRUE(WaitUntil([&] { return LauncherShown(); }, 30.0))
            << "no launcher window appeared; see " << Dump("screen", X().Grab(Whole()));
    }

    // The launcher killed, its window must be gone before the next test looks for one.
    void TearDown() override
    {
        m_launcher.reset();
        EXPECT_TRUE(WaitUntil([&] { return !LauncherShown(); }, 30.0)) << "the launcher's window stays";
    }

    // Found where it shows all its pictures, as started.
    bool LauncherShown()
    {
        for (const Rect& candidate : LauncherCandidates(X().Grab(Whole())))
        {
            m_rect = candidate;
            if (Seen() == Expected({}))
                return true;
        }
        return false;
    }

    // The launcher's windows on weston's Xwayland.
    std::vector<Rect> XwaylandWindows()
    {
        Display* xwayland = XOpenDisplay(m_weston->XwaylandDisplay().c_str());
        if (xwayland == nullptr)
            throw std::runtime_error("cannot connect to Xwayland");
        std::vector<Rect> windows;
        for (Window window : ViewableWindowsOf(xwayland, m_launcher->Pid()))
        {
            XWindowAttributes attributes;
            XGetWindowAttributes(xwayland, window, &attributes);
            windows.push_back({attributes.x, attributes.y, attributes.width, attributes.height});
        }
        XCloseDisplay(xwayland);
        return windows;
    }

    static Rect Whole() { return {0, 0, k_outputWidth, k_outputHeight}; }
    // Weston keeps drawing its pointer where it left the output: at the
    // bottom-right corner that is off the output but for its tip.
    void PointOutside()
    {
        X().MovePointer(k_outputWidth - 1, k_outputHeight - 1);
        X().MovePointer(XSession::k_screenWidth - 5, XSession::k_screenHeight - 5);
        m_pointer = {k_outputWidth - 1, k_outputHeight - 1, 0, 0};
    }

    // Weston draws the pointer into its output: where it is, nothing is compared.
    void Unpointed(Picture& picture) const
    {
        for (int y = m_pointer.y - m_rect.y - 8; y < m_pointer.y - m_rect.y + 40; ++y)
            for (int x = m_pointer.x - m_rect.x - 8; x < m_pointer.x - m_rect.x + 40; ++x)
                if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                    std::fill(picture.At(x, y), picture.At(x, y) + 3, 0);
    }

    Picture Seen()
    {
        Picture seen = X().Grab(m_rect);
        Unpointed(seen);
        return seen;
    }

    Picture Expected(const std::map<std::string, int>& states)
    {
        const Picture screen = X().Grab(m_rect);
        Picture expected = ExpectedWindow(screen.At(0, 0), states);
        Unpointed(expected);
        return expected;
    }

    void MovePointer(int x, int y)
    {
        m_pointer = {x, y, 0, 0};
        X().MovePointer(x, y);
    }

    // Leaves a picture for a failure in the build folder, and says where.
    static std::string Dump(const std::string& what, const Picture& picture)
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        const std::string path = std::string(QUILLBRAE_TEST_OUTPUT) + "/" + name + "-" + what + ".ppm";
        WritePpm(path, picture);
        return path;
    }

    void ExpectScreen(const std::map<std::string, int>& states, const std::string& what)
    {
        if (WaitUntil([&] { return Seen() == Expected(states); }, 10.0))
            return;
        Dump("seen", Seen());
        Dump("wanted", Expected(states));
        ADD_FAILURE() << "the window at " << m_rect.x << ", " << m_rect.y << " does not show " << what << "; see "
                      << Dump("screen", X().Grab(Whole()));
    }

    void PointAtMiddleOf(const Placed& p)
    {
        PointOutside();
        MovePointer(m_rect.x + p.x + k_menuWidth / 2, m_rect.y + p.y + k_menuHeight / 2);
    }

    static std::map<std::string, std::unique_ptr<Weston>> s_sessions;
    Weston* m_weston = nullptr;
    ScratchInstallation m_install;
    std::unique_ptr<LauncherProcess> m_launcher;
    Rect m_rect;
    Rect m_pointer;
};

std::map<std::string, std::unique_ptr<Weston>> WaylandLauncher::s_sessions;

TEST_P(WaylandLauncher, ShowsEveryPicturePixelExactWithoutDecoration)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const Picture screen = X().Grab(m_rect);
    const std::uint8_t* line = screen.At(0, 0);
    EXPECT_GT(0.299 * line[0] + 0.587 * line[1] + 0.114 * line[2], 60) << "the border line shows";
    EXPECT_TRUE(screen == ExpectedWindow(line)) << "every picture at its place, nothing added around";
    // Nothing beyond its 540 x 250: no frame or shadow of GTK's own, the
    // background all round. Weston's window manager for X11 windows shades
    // every window it manages whatever the window asks, so with Xwayland
    // there is a shadow that is weston's.
    if (!GetParam().xwayland)
    {
        const Rect around[] = {{m_rect.x - 1, m_rect.y - 1, m_rect.width + 2, 1},
                               {m_rect.x - 1, m_rect.y + m_rect.height, m_rect.width + 2, 1},
                               {m_rect.x - 1, m_rect.y, 1, m_rect.height},
                               {m_rect.x + m_rect.width, m_rect.y, 1, m_rect.height}};
        for (const Rect& edge : around)
        {
            const Picture outside = X().Grab(edge);
            for (int i = 0; i < outside.width * outside.height; ++i)
                ASSERT_TRUE(std::equal(k_background, k_background + 3, &outside.rgb[i * 3]))
                    << "something around the window at " << edge.x << ", " << edge.y;
        }
    }

    // With Xwayland there, the launcher is an X11 window; without, it is none.
    if (GetParam().xwayland)
    {
        const std::vector<Rect> windows = XwaylandWindows();
        ASSERT_EQ(windows.size(), 1u) << "the launcher chose X11";
        EXPECT_EQ(windows.front().width, k_launcherWidth);
        EXPECT_EQ(windows.front().height, k_launcherHeight);
    }
}

TEST_P(WaylandLauncher, AUsersOwnGdkBackendStillDecides)
{
    if (!GetParam().xwayland)
        GTEST_SKIP() << "only Wayland to choose from";
    ASSERT_NO_FATAL_FAILURE(Start({{"GDK_BACKEND", "wayland"}}));
    EXPECT_TRUE(XwaylandWindows().empty()) << "the launcher went through X11 all the same";
}

TEST_P(WaylandLauncher, MenuButtonsAnswerThePointerAndQuitEndsItWithCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Placed& button : k_menuButtons)
    {
        SCOPED_TRACE(button.stem);
        PointAtMiddleOf(button);
        ExpectScreen({{button.stem, 2}}, "the hover picture under the pointer");
        X().PressButton();
        ExpectScreen({{button.stem, 3}}, "the pressed picture while the mouse button is held");
        // Let go off the button: no click.
        MovePointer(m_rect.x + 215, m_rect.y + 125);
        X().ReleaseButton();
        ExpectScreen({}, "the normal picture with the pointer elsewhere");
    }
    EXPECT_TRUE(m_launcher->Running()) << "letting go off Play and Quit clicks neither";

    PointAtMiddleOf(k_menuButtons[3]);
    X().PressButton();
    X().ReleaseButton();
    int code = -1;
    ASSERT_TRUE(m_launcher->WaitForExit(code, 30.0)) << "Quit did not end it";
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Weston, WaylandLauncher,
                         ::testing::Values(Session{"native", false}, Session{"xwayland", true}),
                         [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

} // namespace
