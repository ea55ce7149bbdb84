// The real launcher in the Wayland sessions of the common desktops (mutter,
// kwin_wayland with Breeze, sway, and weston), natively and through Xwayland:
// what the compositor shows of it and calls it, and how its buttons answer
// the real mouse. Each compositor starts once for all the tests of its
// CTest entry (LauncherOnWayland/mutter, ...).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <unistd.h>

#include "failure_pictures.h"
#include "launcher_test.h"
#include "needed_tool.h"
#include "wayland_session.h"
#include "website.h"

namespace
{

struct Mode
{
    Compositor compositor;
    bool native;
};

std::string ModeName(const Mode& mode)
{
    return std::string(CompositorName(mode.compositor)) + (mode.native ? "_native" : "_xwayland");
}

void PrintTo(const Mode& mode, std::ostream* out)
{
    *out << ModeName(mode);
}

bool Same(const std::uint8_t* a, const std::uint8_t* b)
{
    return std::equal(a, a + 3, b);
}

// mutter draws its background gradient a little differently each time it
// draws it again; a frame, a border or a shadow differs by far more.
bool Like(const std::uint8_t* a, const std::uint8_t* b)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 3)
            return false;
    return true;
}

// The screen once nothing moves on it any more.
Picture Settled(XSession& x, const Rect& area)
{
    Picture last = x.Grab(area);
    WaitUntil([&] {
        Picture now = x.Grab(area);
        const bool settled = now == last;
        last = std::move(now);
        return settled;
    });
    return last;
}

class WaylandLauncher : public ::testing::TestWithParam<Mode>
{
protected:
    static void TearDownTestSuite()
    {
        s_sessions.clear();
        s_failedStarts.clear();
    }

    // A compositor that did not start fails the tests after the first that
    // wanted it with the same error at once, rather than each waiting for it
    // to start again.
    void SetUp() override
    {
        std::unique_ptr<WaylandSession>& session = s_sessions[GetParam().compositor];
        if (!session)
        {
            const auto failed = s_failedStarts.find(GetParam().compositor);
            if (failed != s_failedStarts.end())
                throw std::runtime_error(failed->second);
            try
            {
                session = std::make_unique<WaylandSession>(GetParam().compositor);
            }
            catch (const std::exception& error)
            {
                s_failedStarts[GetParam().compositor] = error.what();
                throw;
            }
        }
        m_session = session.get();
    }

    // The launcher killed, its window must be gone, the desktop back in its
    // place, before the next test looks.
    void TearDown() override { Stop(); }

    void Stop()
    {
        if (!m_launcher)
            return;
        m_launcher.reset();
        PointAway();
        EXPECT_TRUE(WaitUntil([&] { return DesktopShowsAt(m_rect); })) << "the launcher's window stays";
    }

    bool DesktopShowsAt(const Rect& area)
    {
        const Picture now = X().Grab(area);
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
                if (!Like(now.At(x, y), m_desktop.At(area.x + x, area.y + y)))
                    return false;
        return true;
    }

    XSession& X() { return m_session->Screen(); }
    bool Native() const { return GetParam().native; }
    bool Weston() const { return GetParam().compositor == Compositor::weston; }

    // Starts the launcher, with the pointer away, and finds its window by its pixels.
    void Start(const std::string& folder = "", const std::map<std::string, std::string>& environment = {})
    {
        PointAway();
        m_desktop = Settled(X(), m_session->Output());
        m_launcher = m_session->StartLauncher(Native(), folder, environment);
        ASSERT_TRUE(WaitUntil([&] { return LauncherShown(); }))
            << "no launcher window appeared; see " << DumpPicture("screen", X().Grab(m_session->Output()));
    }

    // Found where it shows all its pictures, as started: its top line is a
    // run of 540 like pixels where the desktop was something else.
    bool LauncherShown()
    {
        const Picture screen = X().Grab(m_session->Output());
        for (int y = 0; y + k_launcherHeight <= screen.height; ++y)
            for (int x = 0, run = 0; x < screen.width; ++x)
            {
                const std::uint8_t* p = screen.At(x, y);
                const bool like = run > 0 && Same(p, screen.At(x - 1, y));
                run = Same(p, m_desktop.At(x, y)) ? 0 : like ? run + 1 : 1;
                if (run != k_launcherWidth)
                    continue;
                m_rect = {x - k_launcherWidth + 1, y, k_launcherWidth, k_launcherHeight};
                if (ShowsAsStarted())
                    return true;
            }
        return false;
    }

    // Every picture in its normal state; or one button lit where the
    // pointer last was over an X11 window: Xwayland hears nothing of the
    // pointer while it is over the compositor's own desktop, and a new
    // window under that old place gets the pointer's entry.
    bool ShowsAsStarted()
    {
        const Picture seen = Seen();
        if (seen == Expected({}))
            return true;
        if (Native())
            return false;
        return std::any_of(std::begin(k_menuButtons), std::end(k_menuButtons),
                           [&](const Placed& button) { return seen == Expected({{button.stem, 2}}); });
    }

    // Away from where the launcher may come up. Weston keeps drawing its
    // pointer where it left the output: at the bottom-right corner, off the
    // output but for its tip.
    void PointAway()
    {
        const Rect output = m_session->Output();
        MovePointer(output.width - 1, output.height - 1);
        if (Weston())
            X().MovePointer(X().Width() - 5, X().Height() - 5);
    }

    void MovePointer(int x, int y)
    {
        m_pointer = {x, y, 0, 0};
        X().MovePointer(x, y);
    }

    void PointAtMiddleOf(const Placed& p)
    {
        PointAway();
        MovePointer(m_rect.x + p.x + k_menuWidth / 2, m_rect.y + p.y + k_menuHeight / 2);
        WaitForXwaylandPointer();
    }

    // Through Xwayland a click sent right after a move may come to the X11
    // window where the pointer was: it waits until Xwayland has it.
    void WaitForXwaylandPointer()
    {
        if (!Native())
        {
            EXPECT_TRUE(WaitUntil([&] { return m_session->XwaylandPointerAt(m_pointer.x, m_pointer.y); }, 10.0))
                << "Xwayland does not have the pointer where it went";
        }
    }

    // Compositors that draw the pointer into their output: where it is, nothing is compared.
    void Unpointed(Picture& picture, int left, int top) const
    {
        for (int y = m_pointer.y - top - 8; y < m_pointer.y - top + 40; ++y)
            for (int x = m_pointer.x - left - 8; x < m_pointer.x - left + 40; ++x)
                if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                    std::fill(picture.At(x, y), picture.At(x, y) + 3, 0);
    }

    Picture Seen()
    {
        Picture seen = X().Grab(m_rect);
        Unpointed(seen, m_rect.x, m_rect.y);
        return seen;
    }

    Picture Expected(const std::map<std::string, int>& states)
    {
        const Picture corner = X().Grab({m_rect.x, m_rect.y, 1, 1});
        Picture expected = ExpectedWindow(corner.At(0, 0), states);
        Unpointed(expected, m_rect.x, m_rect.y);
        return expected;
    }

    void ExpectScreen(const std::map<std::string, int>& states, const std::string& what)
    {
        if (WaitUntil([&] { return Seen() == Expected(states); }, 10.0))
            return;
        ADD_FAILURE() << "the window at " << m_rect.x << ", " << m_rect.y << " does not show " << what << "; see "
                      << DumpSeenAndWanted(Seen(), Expected(states)) << " and "
                      << DumpPicture("screen", X().Grab(m_session->Output()));
    }

    // The pixels just outside the window's line, as the desktop had them
    // before: no title bar, border or shadow.
    void ExpectNothingAround()
    {
        const Picture screen = X().Grab(m_session->Output());
        int added = 0, darker = 0;
        for (int y = m_rect.y - 1; y <= m_rect.y + m_rect.height; ++y)
            for (int x = m_rect.x - 1; x <= m_rect.x + m_rect.width; ++x)
            {
                const bool ring = y < m_rect.y || y == m_rect.y + m_rect.height || x < m_rect.x ||
                                  x == m_rect.x + m_rect.width;
                if (!ring || x < 0 || y < 0 || x >= screen.width || y >= screen.height)
                    continue;
                const std::uint8_t* now = screen.At(x, y);
                const std::uint8_t* before = m_desktop.At(x, y);
                if (Like(now, before))
                    continue;
                ++added;
                if (now[0] <= before[0] && now[1] <= before[1] && now[2] <= before[2])
                    ++darker;
            }
        // Weston's window manager for X11 windows shades every window it
        // manages whatever the window asks; mutter's, every window that
        // draws no shadow of its own, framed or not.
        if (!Native() && GetParam().compositor == Compositor::mutter)
            added -= darker;
        if (!Native() && Weston())
            return;
        EXPECT_EQ(added, 0) << "pixels around the window that are not the desktop's; see "
                            << DumpPicture("screen", screen) << " and " << DumpPicture("desktop", m_desktop);
    }

    static std::map<Compositor, std::unique_ptr<WaylandSession>> s_sessions;
    static std::map<Compositor, std::string> s_failedStarts;
    WaylandSession* m_session = nullptr;
    std::unique_ptr<LauncherProcess> m_launcher;
    Picture m_desktop;
    Rect m_rect;
    Rect m_pointer;
};

std::map<Compositor, std::unique_ptr<WaylandSession>> WaylandLauncher::s_sessions;
std::map<Compositor, std::string> WaylandLauncher::s_failedStarts;

TEST_P(WaylandLauncher, ComesUpPixelExactUndecoratedAndTitled)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const Picture window = X().Grab(m_rect);
    const std::uint8_t* line = window.At(0, 0);
    EXPECT_GT(0.299 * line[0] + 0.587 * line[1] + 0.114 * line[2], 60) << "the border line shows";
    ExpectNothingAround();

    // Through Xwayland by default; natively where the user asks GTK for
    // Wayland, or where there is no X display.
    EXPECT_EQ(m_session->OnXwayland(m_launcher->Pid()), !Native());

    // Through Xwayland it centres itself; natively the compositor places it.
    const Rect output = m_session->Output();
    if (m_session->CentresNewWindows() || (!Native() && !Weston()))
    {
        EXPECT_EQ(m_rect.x, output.x + (output.width - k_launcherWidth) / 2);
        EXPECT_EQ(m_rect.y, output.y + (output.height - k_launcherHeight) / 2);
    }

    // Weston gives no account of its Wayland windows.
    if (Native() && Weston())
        return;
    std::string title;
    EXPECT_TRUE(WaitUntil([&] { return (title = m_session->Title(m_launcher->Pid())) == "Quillbrae"; }, 20.0))
        << "the compositor knows the window as \"" << title << "\"";
}

TEST_P(WaylandLauncher, MenuButtonsAnswerThePointerAndQuitEndsItWithCodeZero)
{
    if (!Native() && GetParam().compositor == Compositor::sway)
        GTEST_SKIP() << "sway nested on X11 moves Xwayland's pointer far off the window as a button goes "
                        "down (XQueryPointer: 480,310 before, 1173,708 after), so no press reaches an X11 "
                        "window there";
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
        WaitForXwaylandPointer();
        X().ReleaseButton();
        ExpectScreen({}, "the normal picture with the pointer elsewhere");
    }
    EXPECT_TRUE(m_launcher->Running()) << "letting go off Play and Quit clicks neither";

    PointAtMiddleOf(Button("quit"));
    ExpectScreen({{"quit", 2}}, "the hover picture under the pointer");
    X().PressButton();
    X().ReleaseButton();
    int code = -1;
    ASSERT_TRUE(m_launcher->WaitForExit(code, 30.0)) << "Quit did not end it";
    EXPECT_EQ(code, 0);
}

TEST_P(WaylandLauncher, NoButtonStaysLitWhenThePointerLeavesForTheDesktop)
{
    if (!Native() && GetParam().compositor == Compositor::mutter)
        GTEST_SKIP() << "mutter through Xwayland tells an undecorated X11 window nothing when the pointer "
                        "leaves it for the desktop: a plain GTK button keeps its hover look there too";
    ASSERT_NO_FATAL_FAILURE(Start());
    // Straight out sideways, onto the desktop on whichever side has room.
    const int outsideX = m_rect.x >= 60 ? m_rect.x - 40 : m_rect.x + m_rect.width + 40;
    for (const Placed& button : k_menuButtons)
    {
        SCOPED_TRACE(button.stem);
        PointAtMiddleOf(button);
        ExpectScreen({{button.stem, 2}}, "the hover picture under the pointer");
        MovePointer(outsideX, m_rect.y + button.y + k_menuHeight / 2);
        ExpectScreen({}, "every button normal with the pointer on the desktop");
    }
}

// The launcher natively on Wayland, started from a scratch installation, as
// its commands meet the compositor. Its standard error has every message of
// the protocol it sends and hears (WAYLAND_DEBUG): the one account of its
// windows that every compositor gives, weston's included.
class WaylandCommands : public WaylandLauncher
{
protected:
    void StartIn(const ScratchInstallation& install)
    {
        // sway's launcher runs as sway's user.
        install.OpenToEveryone();
        std::map<std::string, std::string> environment = install.Environment();
        environment["WAYLAND_DEBUG"] = "client";
        Start(install.Path(), environment);
    }

    void Click(const Placed& button)
    {
        const bool title = &button == &k_titlePicture;
        PointAway();
        MovePointer(m_rect.x + button.x + (title ? k_titleWidth : k_menuWidth) / 2,
                    m_rect.y + button.y + (title ? k_titleHeight : k_menuHeight) / 2);
        if (!title)
            ExpectScreen({{button.stem, 2}}, "the hover picture under the pointer");
        X().PressButton();
        X().ReleaseButton();
    }

    // A click on the background, where no button lies, gives the window the
    // keyboard in every compositor; the launcher has it once it hears so.
    // The toolkit then puts the focus back on Play when it next has nothing to
    // do, which no pixel shows, and a key before that counts for nothing. The
    // space bar held shows it: the toolkit repeats a held key, and the first
    // press that reaches Play shows its pressed picture. A Tab then takes the
    // focus on to User Guide, so that letting go clicks nothing.
    void GiveTheKeyboard()
    {
        MovePointer(m_rect.x + 215, m_rect.y + 125);
        X().PressButton();
        X().ReleaseButton();
        EXPECT_TRUE(WaitUntil([&] { return HasTheKeyboard("Quillbrae"); }, 10.0))
            << "the compositor gave the launcher no keyboard";
        X().KeyDown(XK_space);
        ExpectScreen({{"play", 3}}, "Play pressed while the space bar is held");
        X().KeyDown(XK_Tab);
        X().KeyUp(XK_Tab);
        ExpectScreen({}, "Play let go once the focus moved on");
        X().KeyUp(XK_space);
    }

    // The protocol log from `from` on.
    std::string Protocol(size_t from = 0) const { return m_launcher->Stderr().substr(from); }

    // The last line of the log that matches, its objects named as libwayland
    // of either release names them: wl_surface@7 or wl_surface#7 for `@`.
    static bool LastMatch(const std::string& log, std::string pattern, std::smatch& match)
    {
        for (size_t at = 0; (at = pattern.find('@', at)) != std::string::npos; at += 5)
            pattern.replace(at, 1, "[@#]");
        const std::regex line(pattern);
        bool found = false;
        for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
            match = *it, found = true;
        return found;
    }

    // The launcher's latest window of this title (no characters special to a
    // regular expression in it): the numbers of its toplevel and its
    // surface, and where the log made it; empty numbers if there is none.
    struct Made
    {
        std::string toplevel, surface;
        size_t at = 0;
    };
    Made Toplevel(const std::string& title) const
    {
        // -> xdg_wm_base@3.get_xdg_surface(new id xdg_surface@25, wl_surface@24)
        // -> xdg_surface@25.get_toplevel(new id xdg_toplevel@26)
        // -> xdg_toplevel@26.set_title("Quillbrae")
        const std::string log = Protocol();
        std::smatch titled, made, surface;
        if (!LastMatch(log, R"(-> xdg_toplevel@([0-9]+)\.set_title\(")" + title + R"("\))", titled) ||
            !LastMatch(log, R"(xdg_surface@([0-9]+)\.get_toplevel\(new id xdg_toplevel@)" + titled[1].str() + R"(\))",
                       made))
            return {};
        const size_t at = static_cast<size_t>(made.position(0));
        if (!LastMatch(log.substr(0, at), R"(new id xdg_surface@)" + made[1].str() + R"(, wl_surface@([0-9]+)\))",
                       surface))
            return {};
        return {titled[1].str(), surface[1].str(), at};
    }

    // Whether the compositor offers its clients tokens to hand on to the
    // programs they start, for those to be let in front.
    bool OffersActivation() const
    {
        static const std::regex offered(R"re(wl_registry[@#][0-9]+\.global\([0-9]+, "(xdg_activation_v1|gtk_shell1)")re");
        return std::regex_search(Protocol(), offered);
    }

    // Whether the keyboard was last given to the window of this title.
    bool HasTheKeyboard(const std::string& title) const
    {
        const Made window = Toplevel(title);
        std::smatch focus;
        return !window.surface.empty() &&
               LastMatch(Protocol(window.at),
                         R"(wl_keyboard@[0-9]+\.(enter|leave)\([0-9]+, (?:wl_surface@([0-9]+)|nil))", focus) &&
               focus[1] == "enter" && focus[2] == window.surface;
    }
};

// From the keyboard, every button in turn: Tab takes the focus on to it from
// where giving the keyboard left it, and the space bar pressed and let go runs
// its command.
TEST_P(WaylandCommands, SpaceBarRunsTheCommandOfEachButton)
{
    const struct
    {
        const char* stem;
        const char* stub; // what it starts, if anything
        bool ends;        // the launcher, with code 0
    } cases[] = {
        {"play", ScratchInstallation::k_game, true},       {"manual", ScratchInstallation::k_viewer, false},
        {"setup", ScratchInstallation::k_setup, false},    {"quit", nullptr, true},
        {"website", ScratchInstallation::k_browser, false},
    };
    const std::vector<const Placed*> order = ButtonsInOrder();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stem);
        ScratchInstallation install;
        ASSERT_NO_FATAL_FAILURE(StartIn(install));
        GiveTheKeyboard();
        // On from User Guide, round past the title picture for Play.
        const size_t target = std::find(order.begin(), order.end(), &Button(c.stem)) - order.begin();
        for (size_t tabs = (target + order.size() - 1) % order.size(); tabs > 0; --tabs)
        {
            X().KeyDown(XK_Tab);
            X().KeyUp(XK_Tab);
        }
        X().KeyDown(XK_space);
        X().KeyUp(XK_space);
        if (c.stub != nullptr)
        {
            EXPECT_TRUE(WaitUntil([&] { return install.Records(c.stub).size() == 1; })) << c.stub << " did not start";
        }
        int code = -1;
        if (c.ends)
        {
            EXPECT_TRUE(m_launcher->WaitForExit(code, 30.0)) << "the launcher is still running";
            EXPECT_EQ(code, 0);
        }
        else
        {
            ExpectScreen({}, "the window as started");
            EXPECT_TRUE(m_launcher->Running());
        }
        for (const char* stub : ScratchInstallation::k_stubs)
            EXPECT_EQ(install.Records(stub).size(), stub == c.stub ? 1u : 0u) << stub;
        Stop();
    }
}

// As on X11: the programs at the installation's paths, the guide and the web
// site through the desktop's programs with the activation token the
// compositor handed out for them, and the window staying.
TEST_P(WaylandCommands, UserGuideWebSiteAndSetupStartTheirProgramsAndTheWindowStays)
{
    ScratchInstallation install;
    ASSERT_NO_FATAL_FAILURE(StartIn(install));
    const struct
    {
        const char* stem;
        const char* stub;
        std::string program; // empty: the desktop's
        std::string argument;
    } cases[] = {
        {"manual", ScratchInstallation::k_viewer, "", install.GuidePath()},
        {"website", ScratchInstallation::k_browser, "", k_website},
        {"setup", ScratchInstallation::k_setup, install.SetupPath(), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stem);
        Click(Button(c.stem));
        ASSERT_TRUE(WaitUntil([&] { return install.Records(c.stub).size() == 1; })) << c.stub << " did not start";
        const StubRecord started = install.Records(c.stub)[0];
        ASSERT_FALSE(started.args.empty());
        if (!c.program.empty())
        {
            EXPECT_EQ(started.args[0], c.program);
            EXPECT_EQ(started.cwd, install.Path());
        }
        EXPECT_EQ(std::vector<std::string>(started.args.begin() + 1, started.args.end()),
                  c.argument.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.argument});
        EXPECT_EQ(started.fds, (std::vector<int>{0, 1, 2}));
        // Where the compositor offers a way to hand activation on (weston 10 offers none).
        if (c.program.empty() && OffersActivation())
        {
            EXPECT_FALSE(started.startupId.empty()) << "started without an activation token";
        }
    }
    PointAway();
    ExpectScreen({}, "the window as started");
    EXPECT_TRUE(m_launcher->Running());
    EXPECT_TRUE(Toplevel("Quillbrae Error").toplevel.empty()) << "an error box";
}

TEST_P(WaylandCommands, AMissingGuideGivesAnErrorBoxAndTheWindowStays)
{
    ScratchInstallation install;
    std::remove(install.GuidePath().c_str());
    ASSERT_NO_FATAL_FAILURE(StartIn(install));
    Click(Button("manual"));
    // Shown and given the keyboard, as a new box of the window in front is.
    ASSERT_TRUE(WaitUntil([&] { return HasTheKeyboard("Quillbrae Error"); }, 10.0))
        << "no box titled \"Quillbrae Error\" got the keyboard";
    const Made box = Toplevel("Quillbrae Error");
    X().KeyDown(XK_Escape);
    X().KeyUp(XK_Escape);
    std::smatch gone;
    EXPECT_TRUE(WaitUntil([&] {
        const std::string log = Protocol(box.at);
        return LastMatch(log, R"(-> xdg_toplevel@)" + box.toplevel + R"(\.destroy\(\))", gone);
    })) << "the box stays";
    PointAway();
    ExpectScreen({}, "the window as started");
    EXPECT_TRUE(m_launcher->Running());
    EXPECT_TRUE(install.Records(ScratchInstallation::k_viewer).empty());
}

const Mode k_nativeModes[] = {
    {Compositor::mutter, true}, {Compositor::kwin, true}, {Compositor::sway, true}, {Compositor::weston, true}};

INSTANTIATE_TEST_SUITE_P(Sessions, WaylandCommands, ::testing::ValuesIn(k_nativeModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return ModeName(info.param); });

const Mode k_modes[] = {
    {Compositor::mutter, false}, {Compositor::mutter, true}, {Compositor::kwin, false},
    {Compositor::kwin, true},    {Compositor::sway, false},  {Compositor::sway, true},
    {Compositor::weston, false}, {Compositor::weston, true},
};

INSTANTIATE_TEST_SUITE_P(Sessions, WaylandLauncher, ::testing::ValuesIn(k_modes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return ModeName(info.param); });

// Two monitors side by side, as mutter's dummy monitors give them and its
// Xwayland lists them through RandR, as a GNOME session with a second screen
// has them.
TEST(LauncherOnTwoMonitors, LiesWhollyOnOneMonitorCentredOnIt)
{
    WaylandSession session(Compositor::mutter, 2);
    const std::vector<Rect> monitors = session.XwaylandMonitors();
    ASSERT_EQ(monitors.size(), 2u) << "Xwayland lists both monitors";
    for (const Rect& m : monitors)
        std::cout << "Monitor at " << m.x << ", " << m.y << ", " << m.width << " x " << m.height << "\n";

    XSession& x = session.Screen();
    const std::unique_ptr<LauncherProcess> launcher = session.StartLauncher(false);
    Display* xwayland = session.OpenXwayland();
    ASSERT_NE(xwayland, nullptr);
    std::vector<Window> windows;
    ASSERT_TRUE(WaitUntil([&] { return !(windows = ViewableWindowsOf(xwayland, launcher->Pid())).empty(); }))
        << "no launcher window appeared";
    XWindowAttributes attributes;
    Window child;
    Rect r{0, 0, 0, 0};
    // Placed once it is shown where it stands, line and all.
    ASSERT_TRUE(WaitUntil([&] {
        XGetWindowAttributes(xwayland, windows.front(), &attributes);
        XTranslateCoordinates(xwayland, windows.front(), DefaultRootWindow(xwayland), 0, 0, &r.x, &r.y, &child);
        r.width = attributes.width;
        r.height = attributes.height;
        const Picture seen = x.Grab(r);
        return seen == ExpectedWindow(seen.At(0, 0));
    })) << "the launcher's pictures do not show where its window stands, at " << r.x << ", " << r.y;
    XCloseDisplay(xwayland);
    EXPECT_EQ(r.width, k_launcherWidth);
    EXPECT_EQ(r.height, k_launcherHeight);

    bool centredOnOne = false;
    for (size_t i = 0; i < monitors.size(); ++i)
    {
        const Rect& m = monitors[i];
        if (r.x >= m.x && r.y >= m.y && r.x + r.width <= m.x + m.width && r.y + r.height <= m.y + m.height)
        {
            std::cout << "The launcher lies on monitor " << i << (i == 0 ? " (primary)" : "") << " at " << m.x
                      << ", " << m.y << ", " << m.width << " x " << m.height << "\n";
            centredOnOne = r.x == m.x + (m.width - r.width) / 2 && r.y == m.y + (m.height - r.height) / 2;
        }
    }
    EXPECT_TRUE(centredOnOne) << "the window at " << r.x << ", " << r.y << " is not centred on one monitor";
}

// weston with no input device at all, as a headless compositor runs: a
// Wayland display without a seat, with one output. Its log goes to a file of
// its own folder.
class SeatlessWeston
{
public:
    SeatlessWeston() : m_runtime("runtime"), m_home("home")
    {
        RequireTool("weston");
        const std::string log = m_home.Path() + "/weston.log";
        const auto prepare = [&] {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
            setenv("HOME", m_home.Path().c_str(), 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        };
        m_process = ChildProcess(
            {"weston", "--backend=headless-backend.so", "--idle-time=0", std::string("--socket=") + k_socket},
            prepare);
        if (!WaitUntil([&] { return access((m_runtime.Path() + "/" + k_socket).c_str(), F_OK) == 0; }, 60.0))
            throw std::runtime_error("headless weston opened no Wayland socket: " + ReadFileBytes(log));
    }

    // A program (the launcher or another) with every message of the protocol
    // it sends on its standard error (WAYLAND_DEBUG), each line opening with a
    // time stamp in brackets.
    std::unique_ptr<LauncherProcess> Start(const std::string& program) const
    {
        return std::make_unique<LauncherProcess>(
            "", m_home.Path(), std::vector<std::string>{},
            std::map<std::string, std::string>{{"WAYLAND_DISPLAY", k_socket},
                                               {"XDG_RUNTIME_DIR", m_runtime.Path()},
                                               {"HOME", m_home.Path()},
                                               {"WAYLAND_DEBUG", "client"}},
            program);
    }

private:
    static constexpr const char* k_socket = "quillbrae-seatless";
    ScratchFolder m_runtime, m_home;
    ChildProcess m_process;
};

// What a program says on its standard error on its way to its first picture
// on the display, a line each, without its name, process number and time
// stamps, and without the protocol's messages.
std::set<std::string> Complaints(const SeatlessWeston& weston, const std::string& program)
{
    const std::unique_ptr<LauncherProcess> process = weston.Start(program);
    // Everything the program says before it shows its window, it has said by
    // the time it hands the compositor its first picture.
    // The protocol log names objects wl_surface@7 in older libwayland, wl_surface#7 in newer.
    static const std::regex drawn("wl_surface[@#][0-9]+\\.attach\\(wl_buffer[@#]");
    EXPECT_TRUE(WaitUntil([&] { return std::regex_search(process->Stderr(), drawn) || !process->Running(); }))
        << program << " drew nothing: " << process->Stderr();
    EXPECT_TRUE(process->Running()) << program << " ended";
    static const std::regex who("^\\([^)]*\\): "), when("(\\*\\*): [0-9:.]+: ");
    std::set<std::string> complaints;
    std::istringstream lines(process->Stderr());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '[')
            complaints.insert(std::regex_replace(std::regex_replace(line, who, ""), when, "$1: "));
    return complaints;
}

// No pointer to find the monitor by: the launcher takes the one there is, and
// says nothing on its way to the screen that a bare program of the toolkit
// does not say as well (GTK complains of the missing keyboard for any program).
TEST(LauncherWithoutSeat, SaysNothingThatTheToolkitAloneDoesNot)
{
    const SeatlessWeston weston;
    const std::set<std::string> toolkits = Complaints(weston, QUILLBRAE_BASELINE);
    for (const std::string& complaint : Complaints(weston, LauncherUnderTest()))
        if (toolkits.count(complaint) == 0)
            ADD_FAILURE() << "the launcher says, and a bare program of the toolkit does not: " << complaint;
}

} // namespace
