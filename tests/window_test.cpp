// The real launcher in a real X server: what it shows, and how its pictures
// answer the real mouse and keyboard.

#include <gtest/gtest.h>

#include <memory>

#include <X11/keysym.h>

#include "launcher_process.h"
#include "launcher_screen.h"

namespace
{

XSession* g_x = nullptr;

class LauncherWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { g_x = new XSession; }
    static void TearDownTestSuite()
    {
        delete g_x;
        g_x = nullptr;
    }

    // Starts a launcher and waits for its window to be painted; a fatal
    // failure if it is not, so call it inside ASSERT_NO_FATAL_FAILURE.
    void Start(const std::vector<std::string>& arguments = {})
    {
        PointAway();
        m_launcher = std::make_unique<LauncherProcess>(g_x->DisplayName(), m_folder.Path(), arguments);
        ASSERT_TRUE(WaitUntil([&] { return g_x->ViewableWindowsOf(m_launcher->Pid()).size() == 1; }))
            << "no launcher window appeared";
        m_window = g_x->ViewableWindowsOf(m_launcher->Pid()).front();
        ExpectScreen({}, "the launcher as started");
        ASSERT_FALSE(HasFailure());
    }

    Picture Screen() const { return g_x->Grab(k_launcherRect); }

    Picture Expected(const std::map<std::string, int>& states) const
    {
        const Picture screen = Screen();
        return ExpectedWindow(screen.At(0, 0), states);
    }

    // Waits for the window to show the pictures in these states; on failure
    // leaves what it saw and what it wanted in the build folder.
    void ExpectScreen(const std::map<std::string, int>& states, const std::string& what)
    {
        if (WaitUntil([&] { return Screen() == Expected(states); }, 3.0))
            return;
        const std::string stem = std::string(QUILLBRAE_TEST_OUTPUT) + "/" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        WritePpm(stem + "-seen.ppm", Screen());
        WritePpm(stem + "-wanted.ppm", Expected(states));
        ADD_FAILURE() << "the window does not show " << what << "; see " << stem << "-*.ppm";
    }

    // For what must not happen: give the launcher time to do it, then look.
    void ExpectUnchanged(const std::string& what)
    {
        Settle();
        EXPECT_TRUE(Screen() == Expected({})) << what << " changed the window";
        EXPECT_TRUE(m_launcher->Running()) << what << " ended the launcher";
    }

    void PointAt(int x, int y) { g_x->MovePointer(k_launcherRect.x + x, k_launcherRect.y + y); }
    void PointAtMiddleOf(const Placed& p, int width, int height) { PointAt(p.x + width / 2, p.y + height / 2); }
    void PointAway() { g_x->MovePointer(5, 5); }

    void Tab()
    {
        g_x->KeyDown(XK_Tab);
        g_x->KeyUp(XK_Tab);
    }

    ScratchFolder m_folder{"install"};
    std::unique_ptr<LauncherProcess> m_launcher;
    Window m_window = 0;
};

TEST_F(LauncherWindow, ShowsEveryPicturePixelExactInACentredFramedWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const Rect r = g_x->Geometry(m_window);
    EXPECT_EQ(r.x, k_launcherRect.x);
    EXPECT_EQ(r.y, k_launcherRect.y);
    EXPECT_EQ(r.width, 540);
    EXPECT_EQ(r.height, 250);
    EXPECT_EQ(g_x->Title(m_window), "Quillbrae");

    const Picture screen = Screen();
    const std::uint8_t* line = screen.At(0, 0);
    EXPECT_GT(0.299 * line[0] + 0.587 * line[1] + 0.114 * line[2], 60) << "the border line shows against black";
    EXPECT_TRUE(screen == ExpectedWindow(line)) << "every picture at its place, black around them";
}

TEST_F(LauncherWindow, MenuButtonsShowHoverPictureUnderThePointerAndPressedPictureWhileHeld)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Placed& button : k_menuButtons)
    {
        SCOPED_TRACE(button.stem);
        PointAtMiddleOf(button, 200, 40);
        ExpectScreen({{button.stem, 2}}, "the hover picture under the pointer");
        PointAt(215, 125);
        ExpectScreen({}, "the normal picture once the pointer has left");
        PointAtMiddleOf(button, 200, 40);
        g_x->PressButton();
        ExpectScreen({{button.stem, 3}}, "the pressed picture while the mouse button is held");
        // Letting go outside the button is no click; the window stays as it was.
        PointAt(215, 125);
        g_x->ReleaseButton();
        ExpectScreen({}, "the normal picture after letting go elsewhere");
    }
    EXPECT_TRUE(m_launcher->Running());
}

TEST_F(LauncherWindow, TitlePictureNeverChanges)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    PointAtMiddleOf(k_titlePicture, 300, 230);
    ExpectUnchanged("the pointer over the title picture");
    g_x->PressButton();
    ExpectUnchanged("pressing the title picture");
    PointAt(215, 125);
    g_x->ReleaseButton();
    ExpectUnchanged("letting go of the title picture");
}

TEST_F(LauncherWindow, ClickOnTheBackgroundDoesNothing)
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
        g_x->PressButton();
        g_x->ReleaseButton();
        ExpectUnchanged(std::string("a click on ") + spot.where);
    }
    EXPECT_EQ(g_x->ViewableWindowsOf(m_launcher->Pid()).size(), 1u);
}

TEST_F(LauncherWindow, TabMovesFocusInCreationOrderWithoutChangingAPixel)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    g_x->Focus(m_window);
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
        g_x->KeyDown(XK_space);
        ExpectScreen({{button.stem, 3}}, "the pressed picture while the space bar is held");
        Tab();
        ExpectScreen({}, "the normal picture once the focus has moved on");
        g_x->KeyUp(XK_space);
    }
    // The title picture has the focus now and no pressed picture; one more Tab
    // brings the focus back round to Play.
    g_x->KeyDown(XK_space);
    ExpectUnchanged("the space bar on the title picture");
    Tab();
    g_x->KeyUp(XK_space);
    g_x->KeyDown(XK_space);
    ExpectScreen({{"play", 3}}, "Play pressed after the title picture");
    Tab();
    g_x->KeyUp(XK_space);
    ExpectUnchanged("letting go of the space bar after the focus moved");
}

class LauncherArguments : public LauncherWindow, public ::testing::WithParamInterface<std::vector<std::string>>
{
};

TEST_P(LauncherArguments, AreIgnoredAndACloseRequestEndsItWithCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    Settle();
    EXPECT_EQ(g_x->ViewableWindowsOf(m_launcher->Pid()).size(), 1u) << "no message box beside the window";

    g_x->RequestClose(m_window);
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

TEST_F(LauncherWindow, TwoStartsGiveTwoIndependentWindows)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    LauncherProcess second(g_x->DisplayName(), m_folder.Path());
    ASSERT_TRUE(WaitUntil([&] { return g_x->ViewableWindowsOf(second.Pid()).size() == 1; }));
    const Window other = g_x->ViewableWindowsOf(second.Pid()).front();
    EXPECT_NE(other, m_window);

    g_x->RequestClose(other);
    int code = -1;
    ASSERT_TRUE(second.WaitForExit(code, 5.0));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(g_x->ViewableWindowsOf(m_launcher->Pid()).size(), 1u) << "the first window stays";
    ExpectScreen({}, "the first launcher once the second has gone");

    g_x->RequestClose(m_window);
    ASSERT_TRUE(m_launcher->WaitForExit(code, 5.0));
    EXPECT_EQ(code, 0);
}

} // namespace
