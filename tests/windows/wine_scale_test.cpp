// The Windows program on screens at 100 % and at the scales Windows offers
// above it: a centred window framed by its line, every picture at the
// screen's scale, each picture the one drawn for it, pixel for pixel, and the
// pictures answering the mouse.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "wine_launcher_test.h"

namespace
{

class WineScale : public WineLauncherTest, public ::testing::WithParamInterface<int>
{
protected:
    // Moves the pointer from the middle of the button to the point in window
    // coordinates a few pixels at a time, as a hand does; each step is at its
    // place on the server before the next.
    void DragFrom(const Placed& button, int x, int y)
    {
        const Rect from = ScaledPlace(button, k_menuWidth, k_menuHeight);
        const int fromX = from.x + from.width / 2, fromY = from.y + from.height / 2;
        const int steps = 20;
        for (int i = 1; i <= steps; ++i)
            PointAt(fromX + (x - fromX) * i / steps, fromY + (y - fromY) * i / steps);
    }
};

TEST_P(WineScale, WindowAndPicturesTakeTheScaleAndAnswerTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(SetScreenDpi(GetParam()));
    // Start waits for the window painted as Expected() has it at this scale:
    // every picture at its place, black around them, the line round them.
    ASSERT_NO_FATAL_FAILURE(Start());
    const Rect r = s_x->Geometry(m_window);
    EXPECT_EQ(r.x, LauncherRect().x);
    EXPECT_EQ(r.y, LauncherRect().y);
    EXPECT_EQ(r.width, Scaled(k_launcherWidth));
    EXPECT_EQ(r.height, Scaled(k_launcherHeight));
    EXPECT_EQ(s_x->Title(m_window), "Quillbrae");
    const Picture screen = Screen();
    const std::uint8_t* line = screen.At(0, 0);
    EXPECT_GT(0.299 * line[0] + 0.587 * line[1] + 0.114 * line[2], 60) << "the border line shows against black";

    // The spot between the button column and the title picture: plain background.
    const int awayX = Scaled(215), awayY = Scaled(125);
    for (const Placed& button : k_menuButtons)
    {
        SCOPED_TRACE(button.stem);
        PointAtMiddleOf(button, k_menuWidth, k_menuHeight);
        ExpectScreen({{button.stem, 2}}, "the hover picture under the pointer");
        PointAt(awayX, awayY);
        ExpectScreen({}, "the normal picture once the pointer has left");
        // Letting go outside the button, on the window or off it, is no click.
        for (const bool offTheWindow : {false, true})
        {
            PointAtMiddleOf(button, k_menuWidth, k_menuHeight);
            ExpectScreen({{button.stem, 2}}, "the hover picture under the pointer before the press");
            s_x->PressButton();
            ExpectScreen({{button.stem, 3}}, "the pressed picture while the mouse button is held");
            DragFrom(button, offTheWindow ? -30 : awayX, awayY);
            s_x->ReleaseButton();
            ExpectScreen({}, offTheWindow ? "the normal picture after letting go off the window"
                                          : "the normal picture after letting go beside the button");
        }
    }
    ExpectNothingMore("a release outside the buttons");
}

INSTANTIATE_TEST_SUITE_P(Dpi, WineScale, ::testing::Values(96, 120, 144, 168, 192),
                         [](const auto& info) { return "At" + std::to_string(info.param) + "Dpi"; });

} // namespace
