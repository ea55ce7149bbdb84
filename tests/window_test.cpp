// The real launcher in a real X server: what it shows, and how its pictures
// answer the real mouse and keyboard, on a screen at 100 % and at 200 %.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "launcher_test.h"

namespace
{

// The parameter is the screen scale (GDK_SCALE).
class LauncherWindow : public LauncherTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override { UseScale(GetParam()); }
};

TEST_P(LauncherWindow, ShowsEveryPicturePixelExactInACentredFramedWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const Rect r = s_x->Geometry(m_window), wanted = LauncherRect(m_scale);
    EXPECT_EQ(r.x, wanted.x);
    EXPECT_EQ(r.y, wanted.y);
    EXPECT_EQ(r.width, 540 * m_scale);
    EXPECT_EQ(r.height, 250 * m_scale);
    EXPECT_EQ(s_x->Title(m_window), "Quillbrae");

    const Picture screen = Screen();
    const std::uint8_t* line = screen.At(0, 0);
    EXPECT_GT(0.299 * line[0] + 0.587 * line[1] + 0.114 * line[2], 60) << "the border line shows against black";
    EXPECT_TRUE(screen == ExpectedWindow(line, {}, m_scale)) << "every picture at its place, black around them";
}

TEST_P(LauncherWindow, MenuButtonsShowHoverPictureUnderThePointerAndPressedPictureWhileHeld)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Placed& button : k_menuButtons)
    {
        SCOPED_TRACE(button.stem);
        PointAtMiddleOf(button, k_menuWidth, k_menuHeight);
        ExpectScreen({{button.stem, 2}}, "the hover picture under the pointer");
        PointAt(215, 125);
        ExpectScreen({}, "the normal picture once the pointer has left");
        PointAtMiddleOf(button, k_menuWidth, k_menuHeight);
        s_x->PressButton();
        ExpectScreen({{button.stem, 3}}, "the pressed picture while the mouse button is held");
        const std::string stem = button.stem;
        if (stem == "manual" || stem == "setup")
        {
            // Their commands leave the window open: the pointer is still over them.
            s_x->ReleaseButton();
            ExpectScreen({{button.stem, 2}}, "the hover picture again after the click");
            PointAt(215, 125);
        }
        else
        {
            // Letting go outside the button is no click, so Play and Quit
            // leave the window open too.
            PointAt(215, 125);
            s_x->ReleaseButton();
        }
        ExpectScreen({}, "the normal picture with the pointer elsewhere");
    }
    EXPECT_TRUE(m_launcher->Running());
    EXPECT_TRUE(OtherWindows().empty()) << "User Guide and Setup worked without an error box";
    EXPECT_EQ(m_install.Records(ScratchInstallation::k_viewer).size(), 1u);
    EXPECT_EQ(m_install.Records(ScratchInstallation::k_setup).size(), 1u);
}

TEST_P(LauncherWindow, TitlePictureNeverChanges)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    PointAtMiddleOf(k_titlePicture, k_titleWidth, k_titleHeight);
    ExpectUnchanged("the pointer over the title picture");
    s_x->PressButton();
    ExpectUnchanged("pressing the title picture");
    PointAt(215, 125);
    s_x->ReleaseButton();
    ExpectUnchanged("letting go of the title picture");
}

TEST_P(LauncherWindow, ClickOnTheBackgroundDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const struct
    {
        int x, y;
        const char* where;
    } spots[] = {{0, 0, "the border line"},       {5, 125, "the left margin"},
                 {110, 65, "between two buttons"}, {215, 125, "between column and title"},
                 {530, 125, "right of the title"}, {300, 245, "below the title"}};
    for (const auto& spot : spots)
    {
        PointAt(spot.x, spot.y);
        s_x->PressButton();
        s_x->ReleaseButton();
        ExpectUnchanged(std::string("a click on ") + spot.where);
    }
    EXPECT_EQ(s_x->ViewableWindowsOf(m_launcher->Pid()).size(), 1u);
}

TEST_P(LauncherWindow, TabMovesFocusInCreationOrderWithoutChangingAPixel)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    s_x->Focus(m_window);
    for (int i = 0; i < 5; ++i)
    {
        Tab();
        ExpectUnchanged("moving the focus");
    }

    // Back on Play after a full round. Holding the space bar shows which button
    // has the focus; a Tab before letting go moves on without a click.
    for (const Placed& button : k_menuButtons)
    {
        SCOPED_TRACE(button.stem);
        s_x->KeyDown(XK_space);
        ExpectScreen({{button.stem, 3}}, "the pressed picture while the space bar is held");
        Tab();
        ExpectScreen({}, "the normal picture once the focus has moved on");
        s_x->KeyUp(XK_space);
    }
    // The title picture has the focus now and no pressed picture; one more Tab
    // brings the focus back round to Play.
    s_x->KeyDown(XK_space);
    ExpectUnchanged("the space bar on the title picture");
    Tab();
    s_x->KeyUp(XK_space);
    s_x->KeyDown(XK_space);
    ExpectScreen({{"play", 3}}, "Play pressed after the title picture");
    Tab();
    s_x->KeyUp(XK_space);
    ExpectUnchanged("letting go of the space bar after the focus moved");
}

// Each scale on a test screen of its own, one after the other.
INSTANTIATE_TEST_SUITE_P(AtScale1, LauncherWindow, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(AtScale2, LauncherWindow, ::testing::Values(2));

class LauncherArguments : public LauncherTest, public ::testing::WithParamInterface<std::vector<std::string>>
{
};

TEST_P(LauncherArguments, AreIgnoredAndACloseRequestEndsItWithCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    Settle();
    EXPECT_EQ(s_x->ViewableWindowsOf(m_launcher->Pid()).size(), 1u) << "no message box beside the window";

    s_x->RequestClose(m_window);
    int code = -1;
    ASSERT_TRUE(m_launcher->WaitForExit(code, 5.0)) << "still running after a close request";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(m_launcher->Stdout(), "");
    EXPECT_EQ(m_launcher->Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(CommandLines, LauncherArguments,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--help"},
                                           std::vector<std::string>{"-v"}, std::vector<std::string>{"--verbose"},
                                           std::vector<std::string>{"/?"},
                                           std::vector<std::string>{"--no-such-option", "-x", "42"}));

TEST_P(LauncherWindow, TwoStartsGiveTwoIndependentWindows)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    LauncherProcess second(s_x->DisplayName(), m_install.Path(), {}, m_install.Environment());
    ASSERT_TRUE(WaitUntil([&] { return s_x->ViewableWindowsOf(second.Pid()).size() == 1; }));
    const Window other = s_x->ViewableWindowsOf(second.Pid()).front();
    EXPECT_NE(other, m_window);

    s_x->RequestClose(other);
    int code = -1;
    ASSERT_TRUE(second.WaitForExit(code, 5.0));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(s_x->ViewableWindowsOf(m_launcher->Pid()).size(), 1u) << "the first window stays";
    ExpectScreen({}, "the first launcher once the second has gone");

    s_x->RequestClose(m_window);
    ASSERT_TRUE(m_launcher->WaitForExit(code, 5.0));
    EXPECT_EQ(code, 0);
}

} // namespace
