// What the buttons and the countdown do, end to end: the real launcher in a
// scratch installation whose path holds a space, double quotes and a
// non-ASCII letter, clicked with the real mouse; stub programs write down how
// they were started.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <signal.h>

#include "exec_watch.h"
#include "launcher_test.h"

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const Placed& k_play = k_menuButtons[0];
const Placed& k_manual = k_menuButtons[1];
const Placed& k_setup = k_menuButtons[2];
const Placed& k_quit = k_menuButtons[3];

const std::vector<int> k_standardDescriptors{0, 1, 2};
const char* const k_website = "https://www.quillbrae.example";

// libfaketime runs the launcher's clocks, and so its timers, this many times
// faster: the 15-minute countdown takes 4.5 seconds.
const int k_speedUp = 200;
const double k_countdownSeconds = 15 * 60.0 / k_speedUp;

std::map<std::string, std::string> FastClock()
{
    return {{"LD_PRELOAD", QUILLBRAE_LIBFAKETIME}, {"FAKETIME", "+0 x" + std::to_string(k_speedUp)}};
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void SleepUntil(Clock::time_point start, double seconds)
{
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

class Commands : public LauncherTest
{
protected:
    void Click(const Placed& button)
    {
        const bool title = &button == &k_titlePicture;
        LauncherTest::Click(button, title ? k_titleWidth : k_menuWidth, title ? k_titleHeight : k_menuHeight);
    }

    // Waits for the stub's n-th start and gives its record.
    StubRecord Started(const char* stub, size_t n = 1)
    {
        EXPECT_TRUE(WaitUntil([&] { return m_install.Records(stub).size() >= n; })) << stub << " did not start";
        const std::vector<StubRecord> records = m_install.Records(stub);
        return records.size() >= n ? records[n - 1] : StubRecord();
    }

    int ExitCode(double seconds = 5.0)
    {
        int code = -1;
        EXPECT_TRUE(m_launcher->WaitForExit(code, seconds)) << "the launcher is still running";
        return code;
    }

    bool MainWindowShown() const
    {
        const std::vector<Window> shown = s_x->ViewableWindowsOf(m_launcher->Pid());
        return std::find(shown.begin(), shown.end(), m_window) != shown.end();
    }
};

TEST_F(Commands, PlayStartsTheGameFromTheInstallationFolderAndGoesAway)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, m_install.Environment(60)));
    Click(k_play);
    EXPECT_EQ(ExitCode(), 0);

    const StubRecord game = Started(ScratchInstallation::k_game);
    EXPECT_EQ(game.args, std::vector<std::string>{m_install.GamePath()}) << "its full path and nothing else";
    EXPECT_EQ(game.cwd, m_install.Path()) << "the installation folder, not Data";
    EXPECT_EQ(game.fds, k_standardDescriptors) << "none of the launcher's descriptors";
    EXPECT_EQ(kill(game.pid, 0), 0) << "the game runs on after the launcher";
}

TEST_F(Commands, PlayWithTheGameMissingShowsTheErrorAfterTheWindowHasGoneThenEndsWithZero)
{
    fs::remove(m_install.GamePath());
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(k_play);
    ASSERT_TRUE(WaitUntil([&] { return !OtherWindows().empty(); })) << "no error box";
    EXPECT_FALSE(MainWindowShown()) << "the window went before the error box came";
    EXPECT_TRUE(m_launcher->Running()) << "the launcher waits for the box to be dismissed";
    ASSERT_NO_FATAL_FAILURE(DismissErrorBox());
    EXPECT_EQ(ExitCode(), 0);
}

TEST_F(Commands, SetupStartsTheSetupProgramAndTheWindowStays)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, m_install.Environment(60)));
    Click(k_setup);
    const StubRecord setup = Started(ScratchInstallation::k_setup);
    EXPECT_EQ(setup.args, std::vector<std::string>{m_install.SetupPath()});
    EXPECT_EQ(setup.cwd, m_install.Path());
    EXPECT_EQ(setup.fds, k_standardDescriptors);
    ExpectScreen({{"setup", 2}}, "Setup under the pointer");
    EXPECT_TRUE(OtherWindows().empty());
}

TEST_F(Commands, CountdownClosesTheWindowFifteenMinutesAfterTheLatestSetupClick)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, FastClock()));
    Click(k_setup);
    const Clock::time_point first = Clock::now();
    // Ten minutes later, Setup again.
    SleepUntil(first, 10 * 60.0 / k_speedUp);
    Click(k_setup);
    const Clock::time_point second = Clock::now();

    SleepUntil(first, k_countdownSeconds + 1.0);
    EXPECT_TRUE(m_launcher->Running()) << "closed 15 minutes after the first click";
    EXPECT_EQ(ExitCode(k_countdownSeconds + 5.0), 0);
    EXPECT_NEAR(SecondsSince(second), k_countdownSeconds, 1.0) << "15 minutes after the latest click";
    EXPECT_EQ(m_install.Records(ScratchInstallation::k_setup).size(), 2u);
}

TEST_F(Commands, UserGuideAndTitlePictureLeaveTheCountdownRunning)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, FastClock()));
    Click(k_setup);
    const Clock::time_point start = Clock::now();
    SleepUntil(start, 2.5);
    Click(k_manual);
    Click(k_titlePicture);
    EXPECT_EQ(ExitCode(k_countdownSeconds + 5.0), 0);
    EXPECT_NEAR(SecondsSince(start), k_countdownSeconds, 1.0) << "the countdown ran on from the Setup click";
    EXPECT_EQ(m_install.Records(ScratchInstallation::k_viewer).size(), 1u);
    EXPECT_EQ(m_install.Records(ScratchInstallation::k_browser).size(), 1u);
}

TEST_F(Commands, QuitDuringTheCountdownClosesAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(k_setup);
    Started(ScratchInstallation::k_setup);
    const Clock::time_point start = Clock::now();
    Click(k_quit);
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_LT(SecondsSince(start), 2.0);
}

TEST_F(Commands, UserGuideOpensTheGuideWithTheRegisteredViewer)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, m_install.Environment(60)));
    Click(k_manual);
    const StubRecord viewer = Started(ScratchInstallation::k_viewer);
    ASSERT_EQ(viewer.args.size(), 2u);
    EXPECT_EQ(viewer.args[1], m_install.GuidePath()) << "the guide's full path as one argument";
    EXPECT_EQ(viewer.fds, k_standardDescriptors);
    ExpectScreen({{"manual", 2}}, "User Guide under the pointer");
    EXPECT_TRUE(OtherWindows().empty());
}

TEST_F(Commands, TitlePictureOpensTheWebSiteInTheDefaultBrowser)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, m_install.Environment(60)));
    Click(k_titlePicture);
    const StubRecord browser = Started(ScratchInstallation::k_browser);
    ASSERT_EQ(browser.args.size(), 2u);
    EXPECT_EQ(browser.args[1], k_website);
    ExpectUnchanged("opening the web site");
    EXPECT_TRUE(OtherWindows().empty());
}

TEST_F(Commands, NoViewerOrBrowserGivesAnErrorBoxAndTheWindowStays)
{
    m_install.UnregisterViewer();
    m_install.UnregisterBrowser();
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Placed* button : {&k_manual, &k_titlePicture})
    {
        SCOPED_TRACE(button->stem);
        Click(*button);
        ASSERT_NO_FATAL_FAILURE(DismissErrorBox());
        PointAway();
        ExpectUnchanged("the failed command");
    }
}

TEST_F(Commands, SetupProgramThatCannotStartGivesAnErrorBoxAndStartsNothing)
{
    const struct
    {
        const char* what;
        void (*spoil)(const std::string& path);
    } cases[] = {
        {"missing", [](const std::string& p) { fs::remove(p); }},
        {"not executable", [](const std::string& p) { fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write); }},
        {"a directory", [](const std::string& p) { fs::remove(p), fs::create_directory(p); }},
        {"no program", [](const std::string& p) { std::ofstream(p) << "neither a program nor a script\n"; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScratchInstallation install;
        c.spoil(install.SetupPath());
        ASSERT_NO_FATAL_FAILURE(StartIn(install.Path(), install.Environment()));
        Click(k_setup);
        ASSERT_NO_FATAL_FAILURE(DismissErrorBox());
        EXPECT_TRUE(m_launcher->Running());
        EXPECT_TRUE(install.Records(ScratchInstallation::k_setup).empty());
        s_x->RequestClose(m_window);
        EXPECT_EQ(ExitCode(), 0);
    }
}

TEST_F(Commands, WorkingDirectoryAtTheRootIsJoinedAsPlainText)
{
    ASSERT_NO_FATAL_FAILURE(StartIn("/"));
    ExecWatch execs(m_launcher->Pid());
    Click(k_play);
    ASSERT_TRUE(WaitUntil([&] { return !OtherWindows().empty(); })) << "no error box for the missing game";
    EXPECT_EQ(execs.Paths(), std::vector<std::string>{"//Data/Quillbrae.exe"});
    ASSERT_NO_FATAL_FAILURE(DismissErrorBox());
    EXPECT_EQ(ExitCode(), 0);
}

TEST_F(Commands, DeletedWorkingDirectoryStartsNothing)
{
    ScratchFolder doomed("doomed");
    fs::create_directories(doomed.Path() + "/Data");
    ASSERT_NO_FATAL_FAILURE(StartIn(doomed.Path()));
    fs::remove_all(doomed.Path());
    ExecWatch execs(m_launcher->Pid());

    Click(k_setup);
    ASSERT_NO_FATAL_FAILURE(DismissErrorBox());
    Click(k_manual);
    ASSERT_NO_FATAL_FAILURE(DismissErrorBox());
    EXPECT_TRUE(m_launcher->Running());
    Click(k_play);
    ASSERT_NO_FATAL_FAILURE(DismissErrorBox());
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(execs.Paths(), std::vector<std::string>{}) << "nothing started from elsewhere";
}

TEST_F(Commands, AProgramThatEndsAtOnceLeavesNoZombie)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(k_setup);
    const StubRecord setup = Started(ScratchInstallation::k_setup);
    const std::string stat = "/proc/" + std::to_string(setup.pid) + "/stat";
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(stat); })) << "the setup stub stays behind as a zombie";
    EXPECT_TRUE(m_launcher->Running());
}

} // namespace
