// The Windows program's commands under Wine, by click, key and screen reader,
// with stub Windows programs that write down their command line, working
// directory and time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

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
    EXPECT_EQ(Field(record, "cmdline"), Quoted(WindowsPath(program)));
    EXPECT_EQ(Field(record, "cwd"), WindowsPath(m_install.Path()));

    int code = -1;
    if (!c.endsLauncher)
    {
        ExpectNothingMore(std::string("pressing ") + c.what, {{c.stub, 1}});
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
    EXPECT_NE(text.find("Execution of command '" + Quoted(WindowsPath(program)) +
                        "' failed (error 2: File not found.)"),
              std::string::npos)
        << text;
    int code = -1;
    if (!c.endsLauncher)
    {
        ExpectNothingMore("a failed Setup with its box dismissed");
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
    EXPECT_EQ(Field(record, "cmdline"),
              Quoted(WindowsPath(m_install.ViewerPath())) + " " + Quoted(WindowsPath(m_install.GuidePath())));
    EXPECT_EQ(Field(record, "cwd"), WindowsPath(m_install.Path()));
    ExpectNothingMore("User Guide", {{WineInstallation::k_viewer, 1}});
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
    ExpectNothingMore("a failed User Guide with its box dismissed");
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
    ExpectNothingMore("the title picture", {{WineInstallation::k_xdgOpen, 1}});
}

// Every button answers the space bar once Tab has brought the focus to it,
// as it answers a click.
struct KeyCase
{
    const char* button; // the stem of its pictures
    const char* stub;   // what it starts, or nothing
    bool endsLauncher;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.button;
}

class WineSpaceBar : public WineLauncherTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(WineSpaceBar, RunsTheCommandOfTheButtonTabbedTo)
{
    const KeyCase c = GetParam();
    const std::vector<const Placed*> order = ButtonsInOrder();
    const int tabs = static_cast<int>(std::find(order.begin(), order.end(), &Button(c.button)) - order.begin());
    if (c.stub != nullptr && std::string(c.stub) == WineInstallation::k_viewer)
    {
        ASSERT_NO_FATAL_FAILURE(RegisterViewer(true));
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    PressSpaceOnButton(tabs);
    if (c.stub != nullptr)
    {
        ASSERT_TRUE(WaitUntil([&] { return !m_install.Records(c.stub).empty(); }, k_wineSeconds))
            << "the space bar on " << c.button << " did not start " << c.stub;
    }
    if (!c.endsLauncher)
    {
        ExpectNothingMore(std::string("the space bar on ") + c.button,
                          c.stub != nullptr ? std::map<std::string, size_t>{{c.stub, 1}}
                                            : std::map<std::string, size_t>{});
        Click(k_quit, k_menuWidth, k_menuHeight);
    }
    int code = -1;
    ASSERT_TRUE(WaitForExit(code, k_wineSeconds)) << "still running";
    EXPECT_EQ(code, 0);
    for (const char* stub : WineInstallation::k_stubs)
    {
        const bool started = c.stub != nullptr && std::string(c.stub) == stub;
        EXPECT_EQ(m_install.Records(stub).size(), started ? 1u : 0u) << "how often " << stub << " ran";
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, WineSpaceBar,
                         ::testing::Values(KeyCase{"play", WineInstallation::k_game, true},
                                           KeyCase{"manual", WineInstallation::k_viewer, false},
                                           KeyCase{"setup", WineInstallation::k_setup, false},
                                           KeyCase{"quit", nullptr, true},
                                           KeyCase{"website", WineInstallation::k_xdgOpen, false}),
                         [](const auto& info) { return std::string(info.param.button); });

// Wine's own waits and time-outs run on the clock too, so a clock running
// many times faster breaks Wine itself. Instead the clock of every Wine process
// (libfaketime, its offset read from a file at each look) jumps forward while
// the launcher waits, and input wakes the Wine server to look at its timers.
// The countdown is timed from the setup program's own record, by the clock it
// shares with the launcher: the window is there a few seconds before 15
// minutes and gone a few seconds after.
class WineCountdown : public WineLauncherTest
{
protected:
    // The host's clock: libfaketime moves only Wine's.
    static double HostNow()
    {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }

    double WineNow() const { return HostNow() + m_offset; }

    // Wine's clock reads `time` from now on. Written aside and renamed, so that
    // no look finds the file empty and the clock back at the host's.
    void SetClock(double time)
    {
        m_offset = std::llround(time - HostNow());
        const std::string offset = m_clock.Path() + "/offset";
        std::ofstream(offset + ".part") << (m_offset < 0 ? "" : "+") << m_offset << "\n";
        std::filesystem::rename(offset + ".part", offset);
    }

    std::map<std::string, std::string> MovableClock()
    {
        SetClock(HostNow() + k_startAhead);
        return {{"LD_PRELOAD", QUILLBRAE_LIBFAKETIME},
                {"FAKETIME_TIMESTAMP_FILE", m_clock.Path() + "/offset"},
                {"FAKETIME_NO_CACHE", "1"}};
    }

    // Already moved at the start, so that a program that did not share the
    // launcher's clock would give itself away.
    static constexpr double k_startAhead = 3600;
    // A few seconds either side: more than the setup program takes to write
    // its record after the click, and than the window takes to go.
    static constexpr double k_margin = 5;

    ScratchFolder m_clock{"clock"};
    long long m_offset = 0;
};

TEST_F(WineCountdown, ClosesTheWindowFifteenMinutesAfterSetup)
{
    ASSERT_NO_FATAL_FAILURE(Start(MovableClock()));
    const double clicked = WineNow();
    Click(k_setup, k_menuWidth, k_menuHeight);
    ASSERT_TRUE(WaitUntil([&] { return m_install.Records(WineInstallation::k_setup).size() == 1; }, k_wineSeconds));
    const double recorded = WineNow();
    const double started = std::atof(Field(m_install.Records(WineInstallation::k_setup).front(), "time").c_str());
    ASSERT_TRUE(started > clicked - 0.5 && started < recorded + 0.5)
        << std::fixed << "the setup program ran at " << started << " by its clock, the click was at " << clicked
        << " and its record was there at " << recorded << " by the launcher's";

    const double due = started + 15 * 60;
    SetClock(due - 2 * k_margin);
    const bool answered = AnswersInput();
    double seen = WineNow();
    const bool early = WaitUntil(
        [&] {
            seen = WineNow();
            return WindowGone();
        },
        due - k_margin - seen);
    ASSERT_FALSE(early) << "closed before 15 minutes were up: the clock moved on to " << 2 * k_margin
                        << " s before them, the window was seen gone " << due - seen << " s before them";
    EXPECT_TRUE(answered) << "the launcher did not answer the pointer with the clock moved on";
    ASSERT_TRUE(WaitUntil([&] { return WindowGone(); }, due + k_margin - WineNow()))
        << k_margin << " s after 15 minutes, still open";
    int code = -1;
    ASSERT_TRUE(WaitForExit(code, k_wineSeconds)) << "the window went, the launcher stayed";
    EXPECT_EQ(code, 0);
}

} // namespace
