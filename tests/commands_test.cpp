// What the buttons and the countdown do, end to end: the real launcher in a
// scratch installation whose path holds a space, double quotes and a
// non-ASCII letter, clicked with the real mouse; stub programs write down how
// they were started.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <X11/keysym.h>
#include <gio/gdesktopappinfo.h>
#include <signal.h>
#include <unistd.h>

#include "exec_watch.h"
#include "launcher_clock.h"
#include "launcher_test.h"
#include "website.h"

namespace
{

namespace fs = std::filesystem;

const Placed& k_play = Button("play");
const Placed& k_manual = Button("manual");
const Placed& k_setup = Button("setup");
const Placed& k_quit = Button("quit");

const std::vector<int> k_standardDescriptors{0, 1, 2};

// Time enough for a launcher to end on a loaded machine, counted from the
// click that ends it.
const double k_atOnceSeconds = 10.0;

// How near the countdown's end must come to its 15 minutes, either way.
const double k_countdownLeeway = 8.0;

// Running, not a zombie waiting to be reaped.
bool Alive(pid_t pid)
{
    std::string stat;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), stat);
    const size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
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

    // Gives the window the keyboard. The toolkit puts the focus back on Play
    // when it next has nothing to do, which no pixel shows, and a key before
    // that counts for nothing. The space bar held shows it: GTK hears the
    // server's repeats of a held key as more presses, and the first press
    // that reaches Play shows its pressed picture. A Tab then takes the focus
    // on to User Guide, so that letting go clicks nothing.
    void GiveTheKeyboard()
    {
        s_x->Focus(m_window);
        s_x->KeyDown(XK_space);
        ExpectScreen({{"play", 3}}, "Play pressed while the space bar is held");
        Tab();
        ExpectScreen({}, "Play let go once the focus moved on");
        s_x->KeyUp(XK_space);
    }

    bool MainWindowShown() const
    {
        const std::vector<Window> shown = s_x->ViewableWindowsOf(m_launcher->Pid());
        return std::find(shown.begin(), shown.end(), m_window) != shown.end();
    }

    // Moves the launcher's clock on to `when`, then wakes it with the pointer
    // over its background, where no button lies: asleep, it would notice the
    // new time only when its old timeout ran out.
    void SetClock(double when)
    {
        m_clock.Set(when);
        PointAt(215, 125);
        PointAt(216, 125);
    }

    // The window closes when the countdown that started at `start` (by the
    // launcher's clock) is 15 minutes old: not when it is younger by the
    // leeway, and by then once it is a second past. The clock runs on at the
    // real pace meanwhile, so a launcher that waits for its timer's next
    // check has, from that second, less than the leeway.
    void ExpectClosesFifteenMinutesAfter(double start)
    {
        const double due = start + k_countdownSeconds;
        SetClock(due - k_countdownLeeway);
        s_x->Ping(m_window);
        EXPECT_FALSE(WaitUntil([&] { return !MainWindowShown(); }, 1.0))
            << "already closed " << k_countdownLeeway << " s before the 15 minutes were up";
        SetClock(due + 1.0);
        EXPECT_TRUE(WaitUntil([&] { return !MainWindowShown(); }, k_countdownLeeway - 3.0))
            << "still open " << k_countdownLeeway - 2.0 << " s after the 15 minutes were up";
        EXPECT_EQ(ExitCode(k_atOnceSeconds), 0);
    }

    MovableClock m_clock;
};

// What each command starts, and how: the program, its arguments after the
// program's own name, its working folder, its descriptors; and whether the
// window stays (the button lit under the pointer, no box) or goes, the
// launcher ending with code 0 and the program running on.
struct CommandCase
{
    const char* name;
    const Placed* button;
    const char* stub;
    std::string (ScratchInstallation::*program)() const; // nullptr: the registered desktop program
    std::string (ScratchInstallation::*argument)() const; // nullptr: none
    const char* url;                                      // the argument instead, if any
    bool windowStays;
};

void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

const CommandCase k_commands[] = {
    {"Play", &k_play, ScratchInstallation::k_game, &ScratchInstallation::GamePath, nullptr, nullptr, false},
    {"Setup", &k_setup, ScratchInstallation::k_setup, &ScratchInstallation::SetupPath, nullptr, nullptr, true},
    {"UserGuide", &k_manual, ScratchInstallation::k_viewer, nullptr, &ScratchInstallation::GuidePath, nullptr, true},
    {"WebSite", &k_titlePicture, ScratchInstallation::k_browser, nullptr, nullptr, k_website, true},
};

class Command : public Commands, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(Command, StartsItsProgramAsTheDesktopDoesAndLeavesTheWindowAsItShould)
{
    const CommandCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start({}, m_install.Environment(60)));
    Click(*c.button);
    if (!c.windowStays)
    {
        EXPECT_EQ(ExitCode(k_atOnceSeconds), 0);
    }

    const StubRecord started = Started(c.stub);
    ASSERT_FALSE(started.args.empty());
    if (c.program != nullptr)
    {
        EXPECT_EQ(started.args[0], (m_install.*c.program)()) << "its full path";
        EXPECT_EQ(started.cwd, m_install.Path()) << "the installation folder, not Data";
    }
    std::vector<std::string> arguments;
    if (c.argument != nullptr)
        arguments.push_back((m_install.*c.argument)());
    if (c.url != nullptr)
        arguments.push_back(c.url);
    EXPECT_EQ(std::vector<std::string>(started.args.begin() + 1, started.args.end()), arguments)
        << "as one argument each, and nothing else";
    EXPECT_EQ(started.fds, k_standardDescriptors) << "none of the launcher's descriptors";
    if (c.program == nullptr)
    {
        EXPECT_FALSE(started.startupId.empty()) << "started without the startup notification the entry asks for";
    }

    if (!c.windowStays)
    {
        EXPECT_TRUE(Alive(started.pid)) << "the program runs on after the launcher";
        return;
    }
    m_expectedStarts[c.stub] = 1;
    if (c.button == &k_titlePicture)
        ExpectUnchanged("opening the web site");
    else
        ExpectScreen({{c.button->stem, 2}}, std::string(c.name) + " under the pointer");
    EXPECT_TRUE(OtherWindows().empty()) << "an error box";
    EXPECT_TRUE(m_launcher->Running());
}

INSTANTIATE_TEST_SUITE_P(Buttons, Command, ::testing::ValuesIn(k_commands),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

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

// Timed from the setup program's own record of its start, which the launcher
// made just before it started the countdown.
TEST_F(Commands, CountdownClosesTheWindowFifteenMinutesAfterTheLatestSetupClick)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, m_clock.Environment()));
    Click(k_setup);
    const double first = Started(ScratchInstallation::k_setup).started;
    // Ten minutes later, Setup again.
    SetClock(first + 10 * 60);
    Click(k_setup);
    const double second = Started(ScratchInstallation::k_setup, 2).started;
    m_expectedStarts[ScratchInstallation::k_setup] = 2;
    SetClock(first + k_countdownSeconds + 60);
    ExpectUnchanged("16 minutes after the first click");
    ExpectClosesFifteenMinutesAfter(second);
}

TEST_F(Commands, UserGuideAndTitlePictureLeaveTheCountdownRunning)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, m_clock.Environment()));
    Click(k_setup);
    const double setup = Started(ScratchInstallation::k_setup).started;
    SetClock(setup + 5 * 60);
    Click(k_manual);
    Click(k_titlePicture);
    Started(ScratchInstallation::k_viewer);
    Started(ScratchInstallation::k_browser);
    ExpectClosesFifteenMinutesAfter(setup);
}

// Nothing but Setup starts the countdown. A failed Play has no place here:
// its window goes at once, and the launcher ends as its error box is
// dismissed, whatever the clock.
TEST_F(Commands, OnlySetupStartsTheCountdown)
{
    const struct
    {
        const char* what;
        const Placed* button; // none: the launcher left alone
        const char* stub;
    } cases[] = {
        {"left alone", nullptr, nullptr},
        {"User Guide", &k_manual, ScratchInstallation::k_viewer},
        {"the web site", &k_titlePicture, ScratchInstallation::k_browser},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_clock.Reset();
        ScratchInstallation install;
        std::map<std::string, std::string> env = install.Environment();
        for (const auto& [name, value] : m_clock.Environment())
            env[name] = value;
        ASSERT_NO_FATAL_FAILURE(StartIn(install.Path(), env));
        if (c.button != nullptr)
        {
            Click(*c.button);
            ASSERT_TRUE(WaitUntil([&] { return install.Records(c.stub).size() == 1; })) << c.stub << " did not start";
            m_expectedStarts[c.stub] = 1;
        }
        SetClock(m_clock.Now() + k_countdownSeconds + 60);
        ExpectUnchanged("16 minutes later");
        s_x->RequestClose(m_window);
        EXPECT_EQ(ExitCode(), 0);
    }
}

TEST_F(Commands, QuitDuringTheCountdownClosesAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(k_setup);
    Started(ScratchInstallation::k_setup);
    Click(k_quit);
    // Counted from the click, not from the wait for the pointer before it; the
    // countdown runs at the real clock's pace here, so a launcher that waits
    // for it is still there long after this.
    EXPECT_EQ(ExitCode(k_atOnceSeconds), 0) << "Quit waited for the countdown";
}

// With the focus on User Guide, the space bar presses it and clicks it as it
// is let go, not before.
TEST_F(Commands, SpaceBarClicksTheFocusedButtonAsItIsLetGo)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, m_install.Environment(60)));
    GiveTheKeyboard();
    s_x->KeyDown(XK_space);
    ExpectScreen({{"manual", 3}}, "User Guide pressed while the space bar is held");
    // Once the launcher has answered, it has handled the key; a viewer it
    // started then needs no more than a second to show.
    ASSERT_TRUE(s_x->Ping(m_window)) << "the launcher did not answer";
    EXPECT_FALSE(WaitUntil([&] { return !m_install.Records(ScratchInstallation::k_viewer).empty(); }, 1.0))
        << "clicked while the space bar was held";
    s_x->KeyUp(XK_space);
    const StubRecord viewer = Started(ScratchInstallation::k_viewer);
    ASSERT_EQ(viewer.args.size(), 2u);
    EXPECT_EQ(viewer.args[1], m_install.GuidePath());
    ExpectScreen({}, "User Guide back to its normal picture");
}

// Every button from the keyboard: Tab takes the focus on to it from where
// giving the keyboard left it, and the space bar pressed and let go runs its
// command.
TEST_F(Commands, SpaceBarRunsTheCommandOfEachButton)
{
    const struct
    {
        const Placed* button;
        const char* stub; // what it starts, if anything
        bool ends;        // the launcher, with code 0
    } cases[] = {
        {&k_play, ScratchInstallation::k_game, true},
        {&k_manual, ScratchInstallation::k_viewer, false},
        {&k_setup, ScratchInstallation::k_setup, false},
        {&k_quit, nullptr, true},
        {&k_titlePicture, ScratchInstallation::k_browser, false},
    };
    const std::vector<const Placed*> order = ButtonsInOrder();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button->name);
        ScratchInstallation install;
        ASSERT_NO_FATAL_FAILURE(StartIn(install.Path(), install.Environment()));
        GiveTheKeyboard();
        // On from User Guide, round past the title picture for Play.
        const size_t target = std::find(order.begin(), order.end(), c.button) - order.begin();
        for (size_t tabs = (target + order.size() - 1) % order.size(); tabs > 0; --tabs)
            Tab();
        s_x->KeyDown(XK_space);
        s_x->KeyUp(XK_space);
        if (c.stub != nullptr)
        {
            const bool started = WaitUntil([&] { return install.Records(c.stub).size() == 1; });
            EXPECT_TRUE(started) << c.stub << " did not start";
            m_expectedStarts[c.stub] = started ? 1 : 0;
        }
        if (c.ends)
        {
            EXPECT_EQ(ExitCode(k_atOnceSeconds), 0);
            for (const char* stub : ScratchInstallation::k_stubs)
                EXPECT_EQ(install.Records(stub).size(), m_expectedStarts[stub]) << stub;
            continue;
        }
        ExpectUnchanged(std::string("the space bar on ") + c.button->name);
        s_x->RequestClose(m_window);
        EXPECT_EQ(ExitCode(), 0);
    }
}

TEST_F(Commands, GuideOrWebSiteThatCannotBeOpenedGivesAnErrorBoxStartsNothingAndTheWindowStays)
{
    const struct
    {
        const char* what;
        const Placed* button;
        void (*spoil)(ScratchInstallation& install);
    } cases[] = {
        {"no viewer", &k_manual, [](ScratchInstallation& i) { i.UnregisterViewer(); }},
        {"guide missing, viewer there", &k_manual, [](ScratchInstallation& i) { fs::remove(i.GuidePath()); }},
        {"no browser", &k_titlePicture, [](ScratchInstallation& i) { i.UnregisterBrowser(); }},
        {"browser's program gone", &k_titlePicture,
         [](ScratchInstallation& i) { fs::remove(i.DesktopProgramPath(ScratchInstallation::k_browser)); }},
        // The usual desktop: what the toolkit would fall back to, and count as
        // done once it had started, whatever it then said on its stderr.
        {"no browser, an xdg-open that fails", &k_titlePicture,
         [](ScratchInstallation& i) {
             i.UnregisterBrowser();
             i.PutOnPath("xdg-open", "#!/bin/sh\n: > \"$RECORD_DIR/xdg-open-ran\"\n"
                                     "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScratchInstallation install;
        c.spoil(install);
        ASSERT_NO_FATAL_FAILURE(StartIn(install.Path(), install.Environment()));
        Click(*c.button);
        ASSERT_NO_FATAL_FAILURE(DismissErrorBox());
        PointAway();
        ExpectUnchanged("the failed command");
        for (const char* stub : {ScratchInstallation::k_viewer, ScratchInstallation::k_browser})
            EXPECT_TRUE(install.Records(stub).empty()) << stub << " started";
        EXPECT_FALSE(fs::exists(install.RecordsFolder() + "/xdg-open-ran")) << "xdg-open started";
        s_x->RequestClose(m_window);
        EXPECT_EQ(ExitCode(), 0);
    }
}

TEST_F(Commands, CountdownRunningOutUnderAnErrorBoxClosesOnceTheBoxIsDismissedWithZero)
{
    const struct
    {
        const char* what;
        void (*spoil)(ScratchInstallation& install);
        std::vector<const Placed*> clicks;
    } cases[] = {
        {"Setup fails", [](ScratchInstallation& i) { fs::remove(i.SetupPath()); }, {&k_setup}},
        {"User Guide fails", [](ScratchInstallation& i) { i.UnregisterViewer(); }, {&k_setup, &k_manual}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_clock.Reset();
        ScratchInstallation install;
        c.spoil(install);
        std::map<std::string, std::string> env = install.Environment();
        for (const auto& [name, value] : m_clock.Environment())
            env[name] = value;
        ASSERT_NO_FATAL_FAILURE(StartIn(install.Path(), env));
        for (const Placed* button : c.clicks)
            Click(*button);
        ASSERT_TRUE(WaitUntil([&] { return OtherWindows().size() == 1; }, 10.0)) << "no error box";
        SetClock(m_clock.Now() + k_countdownSeconds + 60);
        s_x->Ping(m_window);
        EXPECT_TRUE(m_launcher->Running());
        EXPECT_TRUE(MainWindowShown()) << "the window went from under the box";
        ASSERT_NO_FATAL_FAILURE(DismissErrorBox());
        EXPECT_EQ(ExitCode(), 0) << "128 and more: killed by a signal";
    }
}

TEST_F(Commands, InstallationPathLongerThanTheToolkitsBufferWorks)
{
    ScratchInstallation install(1101);
    ASSERT_NO_FATAL_FAILURE(StartIn(install.Path(), install.Environment(60)));
    Click(k_setup);
    Click(k_manual);
    const std::vector<std::pair<const char*, std::string>> expected{
        {ScratchInstallation::k_setup, install.SetupPath()}, {ScratchInstallation::k_viewer, install.GuidePath()}};
    for (const auto& [stub, path] : expected)
    {
        ASSERT_TRUE(WaitUntil([&] { return install.Records(stub).size() == 1; })) << stub << " did not start";
        EXPECT_EQ(install.Records(stub)[0].args.back(), path);
    }
    Click(k_play);
    EXPECT_EQ(ExitCode(), 0);
    ASSERT_TRUE(WaitUntil([&] { return install.Records(ScratchInstallation::k_game).size() == 1; }));
    const StubRecord game = install.Records(ScratchInstallation::k_game)[0];
    EXPECT_EQ(game.args, std::vector<std::string>{install.GamePath()});
    EXPECT_EQ(game.cwd, install.Path());
}

// The desktop's own way with a viewer's entry is the measure: the test asks
// GIO to open the guide with the same entry and compares what the viewer got.
TEST_F(Commands, ViewerEntryIsReadAsTheDesktopReadsIt)
{
    for (const std::string& exec : {std::string("pdf-viewer %U"), "\"" + std::string(QUILLBRAE_STUB_PROGRAM) + "\" \"%f\""})
    {
        SCOPED_TRACE(exec);
        ScratchInstallation install;
        install.PutOnPath(ScratchInstallation::k_viewer);
        install.SetViewerExec(exec);
        ASSERT_NO_FATAL_FAILURE(StartIn(install.Path(), install.Environment()));
        Click(k_manual);
        const std::string viewer = exec[0] == '"' ? fs::path(QUILLBRAE_STUB_PROGRAM).filename().string()
                                                  : ScratchInstallation::k_viewer;
        ASSERT_TRUE(WaitUntil([&] { return install.Records(viewer).size() == 1; })) << "no viewer started";

        // GIO finds the program by the PATH of whoever reads the entry.
        const std::string ourPath = getenv("PATH");
        setenv("PATH", install.PathFolder().c_str(), 1);
        GDesktopAppInfo* entry = g_desktop_app_info_new_from_filename(install.ViewerEntry().c_str());
        setenv("PATH", ourPath.c_str(), 1);
        ASSERT_NE(entry, nullptr);
        GAppLaunchContext* context = g_app_launch_context_new();
        for (const auto& [name, value] : install.Environment())
            g_app_launch_context_setenv(context, name.c_str(), value.c_str());
        GFile* guide = g_file_new_for_path(install.GuidePath().c_str());
        GList files = {guide, nullptr, nullptr};
        EXPECT_TRUE(g_app_info_launch(G_APP_INFO(entry), &files, context, nullptr));
        g_object_unref(guide);
        g_object_unref(context);
        g_object_unref(entry);

        ASSERT_TRUE(WaitUntil([&] { return install.Records(viewer).size() == 2; })) << "GIO started no viewer";
        const std::vector<StubRecord> records = install.Records(viewer);
        EXPECT_EQ(records[0].args, records[1].args);
        EXPECT_EQ(records[0].args.size(), 2u);
        EXPECT_EQ(records[0].fds, k_standardDescriptors);
        s_x->RequestClose(m_window);
        EXPECT_EQ(ExitCode(), 0);
    }
}

// A terminal sends Ctrl+C's SIGINT, and SIGHUP when it closes, to the whole
// process group of the program it started.
TEST_F(Commands, StartedProgramsOutliveTheTerminalTheLauncherWasStartedFrom)
{
    ASSERT_NO_FATAL_FAILURE(Start({}, m_install.Environment(60)));
    Click(k_setup);
    Click(k_manual);
    Click(k_titlePicture);
    std::vector<StubRecord> started;
    for (const char* stub : {ScratchInstallation::k_setup, ScratchInstallation::k_viewer, ScratchInstallation::k_browser})
        started.push_back(Started(stub));

    const pid_t group = m_launcher->Pid();
    ASSERT_EQ(getpgid(group), group);
    kill(-group, SIGINT);
    EXPECT_EQ(ExitCode(), 128 + SIGINT);
    kill(-group, SIGHUP);
    for (const StubRecord& program : started)
    {
        SCOPED_TRACE(program.args[0]);
        EXPECT_TRUE(Alive(program.pid)) << "it died with the launcher";
        EXPECT_EQ(getsid(program.pid), program.pid) << "it leads no session of its own";
        EXPECT_EQ(program.fds, k_standardDescriptors);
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
