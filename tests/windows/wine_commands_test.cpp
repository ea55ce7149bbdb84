// The Windows program's commands under Wine, with stub Windows programs that
// write down their command line and working directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

#include "website.h"
#include "wine_launcher_test.h"

namespace
{

using WineCommands = WineLauncherTest;

const Placed& k_manual = Button("manual");
const Placed& k_setup = Button("setup");
const Placed& k_quit = Button("quit");

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Play and Setup: the program's full path in quotes as the whole command line,
// the installation folder as its working directory; Play ends the launcher.
// Pressed by a click, or by a screen reader through MSAA.
struct ProgramCase
{
    const char* what;
    const char* button; // the stem of its pictures
    const char* stub;
    bool endsLauncher;
    bool byScreenReader = false;
};

void PrintTo(const ProgramCase& c, std::ostream* out)
{
    *out << c.what;
}

class WineProgramStart : public WineLauncherTest, public ::testing::WithParamInterface<ProgramCase>
{
};

TEST_P(WineProgramStart, StartsItsProgramWithTheQuotedPathInTheInstallationFolder)
{
    const ProgramCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    if (c.byScreenReader)
        ReadAsScreenReader(Button(c.button).name);
    else
        Click(Button(c.button), k_menuWidth, k_menuHeight);
    ASSERT_TRUE(WaitUntil([&] { return m_install.Records(c.stub).size() == 1; }, k_wineSeconds)) << "not started";
    const StubRecord record = m_install.Records(c.stub).front();
    const std::string program = m_install.Path() + "/Data/" + c.stub;
    EXPECT_EQ(record.find("cmdline")->second, Quoted(WindowsPath(program)));
    EXPECT_EQ(record.find("cwd")->second, WindowsPath(m_install.Path()));

    int code = -1;
    if (!c.endsLauncher)
    {
        EXPECT_FALSE(WaitForExit(code, 1.0)) << "Setup ended the launcher";
        Click(k_quit, k_menuWidth, k_menuHeight);
    }
    ASSERT_TRUE(WaitForExit(code, k_wineSeconds));
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, WineProgramStart,
                         ::testing::Values(ProgramCase{"play", "play", WineInstallation::k_game, true},
                                           ProgramCase{"setup", "setup", WineInstallation::k_setup, false},
                                           ProgramCase{"play_by_screen_reader", "play", WineInstallation::k_game,
                                                       true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// A program that is not there: the system's reason in the toolkit's words,
// then the launcher still ends normally.
class WineMissingProgram : public WineLauncherTest, public ::testing::WithParamInterface<ProgramCase>
{
};

TEST_P(WineMissingProgram, IsReportedInAnErrorBoxAndTheLauncherStillEndsWithCodeZero)
{
    const ProgramCase c = GetParam();
    const std::string program = m_install.Path() + "/Data/" + c.stub;
    std::filesystem::remove(program);
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(Button(c.button), k_menuWidth, k_menuHeight);
    const std::string text = ReadErrorBox();
    EXPECT_EQ(text.substr(0, text.find('\n')), "Quillbrae Error") << "the box is titled as on Linux";
    EXPECT_NE(text.find("Execution of command '" + Quoted(WindowsPath(program)) +
                        "' failed (error 2: File not found.)"),
              std::string::npos)
        << text;
    int code = -1;
    if (!c.endsLauncher)
    {
        EXPECT_FALSE(WaitForExit(code, 1.0)) << "a failed Setup ended the launcher";
        Click(k_quit, k_menuWidth, k_menuHeight);
    }
    ASSERT_TRUE(WaitForExit(code, k_wineSeconds));
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, WineMissingProgram,
                         ::testing::Values(ProgramCase{"play", "play", WineInstallation::k_game, true},
                                           ProgramCase{"setup", "setup", WineInstallation::k_setup, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(WineCommands, UserGuideOpensWithTheRegisteredViewer)
{
    ASSERT_NO_FATAL_FAILURE(RegisterViewer(true));
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(k_manual, k_menuWidth, k_menuHeight);
    ASSERT_TRUE(WaitUntil([&] { return m_install.Records(WineInstallation::k_viewer).size() == 1; }, k_wineSeconds))
        << "no viewer started";
    const StubRecord record = m_install.Records(WineInstallation::k_viewer).front();
    EXPECT_EQ(record.find("cmdline")->second,
              Quoted(WindowsPath(m_install.ViewerPath())) + " " + Quoted(WindowsPath(m_install.GuidePath())));
    EXPECT_EQ(record.find("cwd")->second, WindowsPath(m_install.Path()));
    int code = -1;
    EXPECT_FALSE(WaitForExit(code, 1.0)) << "User Guide ended the launcher";
}

// A guide that cannot be opened is told in an error box, and nothing is
// started: a missing guide before any viewer is looked for.
struct GuideFailure
{
    const char* what;
    bool viewerRegistered;
    bool guideThere;
};

void PrintTo(const GuideFailure& c, std::ostream* out)
{
    *out << c.what;
}

class WineGuideFailure : public WineLauncherTest, public ::testing::WithParamInterface<GuideFailure>
{
};

TEST_P(WineGuideFailure, IsToldInAnErrorBoxAndStartsNothing)
{
    const GuideFailure& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(RegisterViewer(c.viewerRegistered));
    if (!c.guideThere)
        std::filesystem::remove(m_install.GuidePath());
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(k_manual, k_menuWidth, k_menuHeight);
    const std::string text = ReadErrorBox();
    const std::string said = c.guideThere ? "No program is registered to open PDF documents."
                                          : "can't open file '" + WindowsPath(m_install.GuidePath()) + "' (error 2: ";
    EXPECT_NE(text.find(said), std::string::npos) << text;
    Click(k_quit, k_menuWidth, k_menuHeight);
    int code = -1;
    ASSERT_TRUE(WaitForExit(code, k_wineSeconds));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(m_install.Records(WineInstallation::k_viewer).empty()) << "a viewer was started";
    EXPECT_TRUE(m_install.Records(WineInstallation::k_xdgOpen).empty()) << "the host was asked to open something";
}

INSTANTIATE_TEST_SUITE_P(Guide, WineGuideFailure,
                         ::testing::Values(GuideFailure{"no_viewer_registered", false, true},
                                           GuideFailure{"guide_missing", true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(WineCommands, TitlePictureOpensTheWebSiteThroughTheHostsBrowser)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(k_titlePicture, k_titleWidth, k_titleHeight);
    ASSERT_TRUE(WaitUntil([&] { return m_install.Records(WineInstallation::k_xdgOpen).size() == 1; }, k_wineSeconds))
        << "xdg-open was not called";
    const StubRecord record = m_install.Records(WineInstallation::k_xdgOpen).front();
    const auto args = record.equal_range("arg");
    ASSERT_EQ(std::distance(args.first, args.second), 2);
    // Wine's shell hands the address on normalised, its empty path written as
    // "/": the same address.
    EXPECT_EQ(std::next(args.first)->second, std::string(k_website) + "/");
    int code = -1;
    EXPECT_FALSE(WaitForExit(code, 1.0)) << "the title picture ended the launcher";
}

// Wine's own waits and time-outs run on the clock too, so a clock running
// many times faster breaks Wine itself. Instead the clock of every Wine process
// (libfaketime, its offset read from a file at each look) jumps forward while
// the launcher waits, and a pointer move wakes the Wine server to look at its
// timers: two minutes short of 15 minutes after the Setup click (real time
// runs on beside the jumps) nothing happens, a minute past them the launcher
// closes.
class WineCountdown : public WineLauncherTest
{
protected:
    void SetClock(int secondsAhead)
    {
        std::ofstream(m_clock.Path() + "/offset") << "+" << secondsAhead << "\n";
        PointAt(215, 125);
        PointAt(216, 125);
    }

    std::map<std::string, std::string> MovableClock()
    {
        SetClock(0);
        return {{"LD_PRELOAD", QUILLBRAE_LIBFAKETIME},
                {"FAKETIME_TIMESTAMP_FILE", m_clock.Path() + "/offset"},
                {"FAKETIME_NO_CACHE", "1"}};
    }

    ScratchFolder m_clock{"clock"};
};

TEST_F(WineCountdown, ClosesTheWindowFifteenMinutesAfterSetup)
{
    ASSERT_NO_FATAL_FAILURE(Start(MovableClock()));
    Click(k_setup, k_menuWidth, k_menuHeight);
    ASSERT_TRUE(WaitUntil([&] { return m_install.Records(WineInstallation::k_setup).size() == 1; }, k_wineSeconds));
    SetClock(15 * 60 - 120);
    int code = -1;
    EXPECT_FALSE(WaitForExit(code, 3.0)) << "closed before 15 minutes were up";
    SetClock(15 * 60 + 60);
    ASSERT_TRUE(WaitForExit(code, k_wineSeconds)) << "still open after 15 minutes";
    EXPECT_EQ(code, 0);
}

} // namespace
