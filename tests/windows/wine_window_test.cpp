// The Windows program under Wine: how its pictures answer the keyboard, how
// screen readers read and press it, and how it closes. What it shows and how
// it answers the mouse, at every scale, is in wine_scale_test.cpp.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include "wine_launcher_test.h"

namespace
{

using WineWindow = WineLauncherTest;

TEST_F(WineWindow, HoldingTheSpaceBarShowsThePressedPictureOfTheFocusedButton)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    s_x->Focus(m_window);
    // The focus starts on Play; each Tab moves it one button down. A Tab
    // before the space bar is let go moves on without a click.
    for (const Placed& button : k_menuButtons)
    {
        SCOPED_TRACE(button.stem);
        s_x->KeyDown(XK_space);
        ExpectScreen({{button.stem, 3}}, "the pressed picture while the space bar is held");
        Tab();
        ExpectScreen({}, "the normal picture once the focus has moved on");
        s_x->KeyUp(XK_space);
    }
    ExpectNothingMore("a space bar let go after the focus moved on");
}

// What Narrator and NVDA read through MSAA, walking from the launcher's window
// and asking each button for itself: five push buttons by their words, each
// pressed by its default action, the title picture with what it does, and
// the panel between them nameless, while the window looks as ever.
TEST_F(WineWindow, ScreenReadersFindFivePushButtonsByTheirWordsAndWhatTheyDo)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string walked, asked;
    for (const Placed* button : ButtonsInOrder())
    {
        const std::string description = *button->description != '\0' ? button->description : "-";
        const std::string line = std::string(button->name) + " | push button | " + description + " | Press\n";
        walked += "      " + line;
        asked += "  " + line;
    }
    EXPECT_EQ(ReadAsScreenReader(), "from the window:\n"
                                    "  Quillbrae | client | - | -\n"
                                    "    - | client | - | -\n" +
                                        walked + "by each button's window:\n" + asked);
    ExpectScreen({}, "the launcher as started after the names were read");
}

// The launcher's objects make one tree whichever way a screen reader goes:
// down through the children, up through each object's parent, across through
// its neighbours, and down again to the button under a point or with the
// focus. Every child is an object of its own, so a child id names nothing
// (E_INVALIDARG). Objects are numbered as the walk from the window met them:
// 0 the window, 1 the panel, then the buttons.
TEST_F(WineWindow, ScreenReadersMeetTheSameObjectsGoingDownUpAcrossAndToAPoint)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    s_x->Focus(m_window);
    const std::string noChildId = "; child 1: name 0x80070057, next 0x80070057, object ";
    const std::vector<const Placed*> buttons = ButtonsInOrder();
    const int first = 2, last = first + static_cast<int>(buttons.size()) - 1;
    std::string expected = "the tree every way:\n  1: up 0, previous none, next none, first " +
                           std::to_string(first) + ", last " + std::to_string(last) + noChildId +
                           std::to_string(first) + "\n";
    std::string hits;
    for (int i = first; i <= last; ++i)
    {
        expected += "  " + std::to_string(i) + ": up 1 0, previous " + (i > first ? std::to_string(i - 1) : "none") +
                    ", next " + (i < last ? std::to_string(i + 1) : "none") + ", first none, last none" +
                    noChildId + "0x80070057\n";
        hits += "  at the middle of " + std::to_string(i) + ": 1 " + std::to_string(i) + " self\n";
    }
    expected += hits + "  focus: 1 " + std::to_string(first) + " self\n";
    const std::string seen = ReadAsScreenReader(std::vector<std::string>{"tree"});
    const size_t from = seen.find("the tree every way:\n"), to = seen.find("by each button's window:\n");
    ASSERT_NE(from, std::string::npos) << seen;
    EXPECT_EQ(seen.substr(from, to - from), expected) << seen;
}

// A screen reader may keep a button's object after the window has gone:
// asked then, it answers with a failure and presses nothing. The launcher's
// process ends with its window, so the failure seen here is COM's for a
// server that has gone (docs/windows.md, what Wine cannot show).
TEST_F(WineWindow, AButtonKeptAfterTheWindowHasGonePressesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string seen = ReadAsScreenReader(std::vector<std::string>{"keep", "Play"});
    EXPECT_NE(seen.find("pressed Quit: 0x00000000\n"), std::string::npos) << seen;
    const std::string after = "after the window went, Play: press 0x";
    const size_t at = seen.find(after);
    ASSERT_NE(at, std::string::npos) << seen;
    const unsigned long pressed = std::strtoul(seen.c_str() + at + after.size(), nullptr, 16);
    const size_t name = seen.find(", name 0x", at);
    ASSERT_NE(name, std::string::npos) << seen;
    const unsigned long named = std::strtoul(seen.c_str() + name + 9, nullptr, 16);
    EXPECT_NE(pressed & 0x80000000ul, 0u) << "the press succeeded: " << seen;
    EXPECT_NE(named & 0x80000000ul, 0u) << "the name was given: " << seen;
    int code = -1;
    ASSERT_TRUE(WaitForExit(code, k_wineSeconds));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(m_install.Records(WineInstallation::k_game).empty());
}

// The same inside the program that served the objects, where the calls still
// arrive: once a window has gone, each of its objects answers every question
// with CO_E_OBJNOTCONNECTED, and the button's press reaches nobody.
TEST_F(WineWindow, ObjectsOfAWindowThatHasGoneAreDisconnected)
{
    int code = -1;
    const std::string seen = RunToEnd({QUILLBRAE_ACCESSIBLE_GONE}, k_wineSeconds + 10, &code);
    EXPECT_EQ(code, 0) << seen;
    std::string expected;
    for (const char* whose : {"button", "frame"})
    {
        for (const char* question : {"press", "name", "children", "parent", "next", "focus", "state"})
            expected += std::string(whose) + " " + question + ": 0x800401fd\n";
        if (std::string(whose) == "button")
            expected += "pressed: no\n";
    }
    EXPECT_EQ(seen, expected);
}

// What Windows' own screen reader and today's tools read through UI
// Automation: Wine 10 builds that from MSAA, and gives each button its word
// and the button control type (50000). Wine 8 has no UI Automation for
// windows. The rest of each line is what Wine withholds, written down in
// docs/windows.md, and not asserted: a newer Wine may give it.
TEST_F(WineWindow, UiAutomationFindsTheButtonsByTheirWords)
{
    const std::string version = RunToEnd({"--version"}, k_wineSeconds);
    const int major = std::atoi(version.substr(version.find('-') + 1).c_str());
    if (major < 10)
        GTEST_SKIP() << version << " has no UI Automation for windows";
    ASSERT_NO_FATAL_FAILURE(Start());
    int code = -1;
    const std::string seen = RunToEnd({QUILLBRAE_UI_AUTOMATION, "60"}, k_wineSeconds + 10, &code);
    EXPECT_EQ(code, 0) << seen;
    std::string names;
    for (size_t start = 0, end; (end = seen.find('\n', start)) != std::string::npos; start = end + 1)
    {
        const std::string line = seen.substr(start, end - start);
        names += line.substr(0, line.find(" | ", line.find(" | ") + 3)) + "\n";
    }
    std::string buttons;
    for (const Placed* button : ButtonsInOrder())
        buttons += std::string(button->name) + " | 50000\n";
    EXPECT_EQ(names, buttons) << seen;
    RecordProperty("ui_automation", seen);
}

// Both ways of closing the window end the program with exit code 0.
class WineClosing : public WineLauncherTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(WineClosing, EndsTheProgramWithCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string how = GetParam();
    if (how == "Quit")
        Click(Button("quit"), k_menuWidth, k_menuHeight);
    else if (how == "ScreenReaderPressingQuit")
        ReadAsScreenReader(Button("quit").name);
    else
        s_x->RequestClose(m_window);
    int code = -1;
    ASSERT_TRUE(WaitForExit(code, k_wineSeconds)) << "still running after " << how;
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, WineClosing, ::testing::Values("Quit", "ScreenReaderPressingQuit", "CloseRequest"),
                         [](const auto& info) { return std::string(info.param); });

// The reader of the pictures takes a plain 24-bit bitmap resource, bottom-up
// or top-down, and refuses every other form, and any whose pixels would not
// all lie within it, without reading a byte past its end: each lies flush
// against an inaccessible page, where such a read would end the reader. A
// picture for 200 % is handed out as one bitmap however often it is asked for:
// the toolkit copies a bitmap whose scale is not the one asked for, and a
// button keeps what it got from each ask.
using WinePictureReader = WineLauncherTest;

TEST_F(WinePictureReader, TakesPlainBitmapsRefusesTheRestAndHandsOutEachPictureOnce)
{
    int code = -1;
    const std::string seen = RunToEnd({QUILLBRAE_BITMAP_READER}, k_wineSeconds, &code);
    EXPECT_EQ(code, 0) << seen;
    EXPECT_EQ(seen, "good: 2x3 24 bits, the pixels given\n"
                    "good_top_down: 2x3 24 bits, the pixels given\n"
                    "width_0: refused\n"
                    "width_negative: refused\n"
                    "height_0: refused\n"
                    "height_int_min: refused\n"
                    "width_times_3_overflows: refused\n"
                    "pixel_bytes_wrap: refused\n"
                    "header_size_wrong: refused\n"
                    "bit_count_32: refused\n"
                    "bit_count_8: refused\n"
                    "compression_rle8: refused\n"
                    "colour_table: refused\n"
                    "shorter_than_header: refused\n"
                    "shorter_than_pixels: refused\n"
                    "website1 bundle: 600x460 at scale 2, one bitmap for both asks\n");
}

} // namespace
