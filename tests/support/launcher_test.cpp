#include "launcher_test.h"

#include "failure_pictures.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <X11/keysym.h>

XSession* LauncherTest::s_x = nullptr;
int LauncherTest::s_scale = 1;
std::map<std::string, std::unique_ptr<XSession>> LauncherTest::s_sessions;
std::map<std::string, std::string> LauncherTest::s_failedStarts;

void LauncherTest::UseDesktop(const Desktop& desktop, int scale, Monitors monitors)
{
    const std::string name =
        desktop.name + " at " + std::to_string(scale) + (monitors == Monitors::Two ? " on two" : "");
    std::unique_ptr<XSession>& session = s_sessions[name];
    if (!session)
    {
        const auto failed = s_failedStarts.find(name);
        if (failed != s_failedStarts.end())
            throw std::runtime_error(failed->second);
        const TestScreen& screen = TestScreenAt(scale);
        try
        {
            session = std::make_unique<XSession>(desktop, screen.width, screen.height, monitors);
        }
        catch (const std::exception& error)
        {
            s_failedStarts[name] = error.what();
            throw;
        }
    }
    s_x = session.get();
    s_scale = scale;
}

void LauncherTest::TearDownTestSuite()
{
    s_x = nullptr;
    s_sessions.clear();
    s_failedStarts.clear();
}

void LauncherTest::Launch(const std::string& folder, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment)
{
    if (s_x == nullptr)
        UseDesktop(BareServer());
    PointAway();
    m_area = s_x->WorkAreaAt(m_startX, StartY());
    std::map<std::string, std::string> env = m_install.Environment();
    env["GDK_SCALE"] = std::to_string(s_scale);
    for (const auto& [name, value] : environment)
        env[name] = value;
    m_records = env["RECORD_DIR"];
    m_expectedStarts.clear();
    m_launcher = std::make_unique<LauncherProcess>(s_x->DisplayName(), folder, arguments, env, m_program);
    // Generous: on a loaded machine, and under libfaketime, a start has taken near 3 s.
    ASSERT_TRUE(WaitUntil([&] { return s_x->ViewableWindowsOf(m_launcher->Pid()).size() == 1; }, 30.0))
        << "no launcher window appeared";
    m_window = s_x->ViewableWindowsOf(m_launcher->Pid()).front();
    // Only its own failure stops the test: one in an earlier case of a table does not.
    ASSERT_TRUE(ExpectScreen({}, "the launcher as started"));
}

void LauncherTest::Start(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment)
{
    Launch(m_install.Path(), arguments, environment);
}

void LauncherTest::StartIn(const std::string& folder, const std::map<std::string, std::string>& environment)
{
    Launch(folder, {}, environment);
}

Picture LauncherTest::Expected(const std::map<std::string, int>& states) const
{
    const Picture screen = Screen();
    return ExpectedWindow(screen.At(0, 0), states, s_scale);
}

bool LauncherTest::ExpectScreen(const std::map<std::string, int>& states, const std::string& what)
{
    if (WaitUntil([&] { return Screen() == Expected(states); }, 10.0))
        return true;
    ADD_FAILURE() << "the window does not show " << what << "; see " << DumpSeenAndWanted(Screen(), Expected(states));
    return false;
}

size_t LauncherTest::Starts(const std::string& stub) const
{
    return ScratchInstallation::RecordsIn(m_records, stub).size();
}

// How long a program the launcher has just started may take to show up:
// fork, exec and the stub writing its record, on a loaded machine.
const double k_startSeconds = 1.0;

void LauncherTest::ExpectUnchanged(const std::string& what)
{
    // Once the ping is answered, the launcher has handled what came before it
    // (a click, a key) and done what it does at once; a program it started
    // then, or a box it opened, only needs its own time to show. So a second
    // that must stay quiet, counted from here, catches a late fault and not
    // just a slow machine, which a fixed wait from the input could not tell.
    EXPECT_TRUE(s_x->Ping(m_window)) << "the launcher did not answer after " << what;
    const Picture wanted = Expected({});
    // GTK answers the ping as it handles it, and draws what the earlier input
    // changed (a picture let go, a box gone) only at its next frame: the
    // window is given that time to come back first. One that never does fails
    // below.
    WaitUntil([&] { return Screen() == wanted; }, 10.0);
    auto startsAsExpected = [&] {
        for (const char* stub : ScratchInstallation::k_stubs)
            if (Starts(stub) != m_expectedStarts[stub])
                return false;
        return true;
    };
    auto changed = [&] {
        return !startsAsExpected() || !OtherWindows().empty() || !m_launcher->Running() || !(Screen() == wanted);
    };
    WaitUntil(changed, k_startSeconds);
    EXPECT_TRUE(Screen() == wanted) << what << " changed the window";
    EXPECT_TRUE(m_launcher->Running()) << what << " ended the launcher";
    if (!m_launcher->Running())
        return;
    EXPECT_TRUE(OtherWindows().empty()) << what << " opened a window";
    for (const char* stub : ScratchInstallation::k_stubs)
    {
        EXPECT_EQ(Starts(stub), m_expectedStarts[stub]) << what << " started " << stub;
        // Taken as it is, so that the next check blames only what comes next.
        m_expectedStarts[stub] = Starts(stub);
    }
}

void LauncherTest::Click(const Placed& p, int width, int height)
{
    ASSERT_TRUE(PointAtMiddleOf(p, width, height)) << "the pointer did not get to " << p.stem;
    // A menu button shows that the pointer is over it; only then the click.
    if (std::string(p.stem) != k_titlePicture.stem)
    {
        const Rect r = LauncherRect();
        const Picture& hover = Face(p.stem, 2, s_scale);
        ASSERT_TRUE(WaitUntil([&] {
            return s_x->Grab({r.x + p.x * s_scale, r.y + p.y * s_scale, hover.width, hover.height}) == hover;
        }, 10.0)) << p.stem << " shows no hover picture under the pointer";
    }
    s_x->PressButton();
    s_x->ReleaseButton();
}

void LauncherTest::Tab()
{
    s_x->KeyDown(XK_Tab);
    s_x->KeyUp(XK_Tab);
}

std::vector<Window> LauncherTest::OtherWindows()
{
    std::vector<Window> others;
    for (Window w : s_x->ViewableWindowsOf(m_launcher->Pid()))
        if (w != m_window)
            others.push_back(w);
    return others;
}

void LauncherTest::DismissErrorBox()
{
    ASSERT_TRUE(WaitUntil([&] { return OtherWindows().size() == 1; }, 10.0)) << "no error box appeared";
    const Window box = OtherWindows().front();
    EXPECT_EQ(s_x->Title(box), "Quillbrae Error");
    // As its close button does: whichever window the manager lets have the
    // keys, the request reaches the box.
    s_x->RequestClose(box);
    EXPECT_TRUE(WaitUntil([&] { return OtherWindows().empty(); })) << "the error box stays";
}
