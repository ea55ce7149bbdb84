// The Windows program on screens at the scales Windows offers above 100 %:
// the window and every picture at the screen's scale, each picture the one
// drawn for it, pixel for pixel, and the pictures answering the mouse.

#include <gtest/gtest.h>

#include <string>

#include "wine_launcher_test.h"

namespace
{

class WineScale : public WineLauncherTest, public ::testing::WithParamInterface<int>
{
protected:
    // Moves the pointer to the point in window coordinates a few pixels at a
    // time, as a hand does, from where it is on the button.
    void DragTo(const Rect& from, int x, int y)
    {
        const int fromX = from.x + from.width / 2, fromY = from.y + from.height / 2;
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
        {
            PointAt(fromX + (x - fromX) * i / steps, fromY + (y - fromY) * i / steps);
            WaitUntil([] { return false; }, 0.01);
        }
    }
};

TEST_P(WineScale, WindowAndPicturesTakeTheScaleAndAnswerTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(SetScreenDpi(GetParam()));
    // Start waits for the window painted as Expected() has it at this scale.
    ASSERT_NO_FATAL_FAILURE(Start());
    const Rect r = s_x->Geometry(m_window);
    EXPECT_EQ(r.x, LauncherRect().x);
    EXPECT_EQ(r.y, LauncherRect().y);
    EXPECT_EQ(r.width, Scaled(k_launcherWidth));
    EXPECT_EQ(r.height, Scaled(k_launcherHeight));

    // The spot between the button column and the title picture: plain background.
    const int awayX = Scaled(215), awayY = Scaled(125);
    for (const Placed& button : k_menuButtons)
    {
        SCOPED_TRACE(button.stem);
        PointAtMiddleOf(button, k_menuWidth, k_menuHeight);
        ExpectScreen({{button.stem, 2}}, "the hover picture under the pointer");
        s_x->PressButton();
        ExpectScreen({{button.stem, 3}}, "the pressed picture while the mouse button is held");
        DragTo(ScaledPlace(button, k_menuWidth, k_menuHeight), awayX, awayY);
        s_x->ReleaseButton();
        ExpectScreen({}, "the normal picture after letting go beside the button");
    }
    int code = -1;
    EXPECT_FALSE(WaitForExit(code, 0.5)) << "a release beside a button clicked it";
}

INSTANTIATE_TEST_SUITE_P(Dpi, WineScale, ::testing::Values(120, 144, 168, 192),
                         [](const auto& info) { return "At" + std::to_string(info.param) + "Dpi"; });

} // namespace
