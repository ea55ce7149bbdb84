#ifndef TESTS_SUPPORT_LAUNCHER_SCREEN_H
#define TESTS_SUPPORT_LAUNCHER_SCREEN_H

#include <cstdint>
#include <map>
#include <string>

#include "launcher_buttons.h"
#include "picture.h"
#include "x_session.h"

// The launcher window's outer size at 100 %.
const int k_launcherWidth = 540, k_launcherHeight = 250;

// The screen scales (GDK_SCALE) the launcher is tested at, each on a test
// screen of its own: 1024 x 768 at 100 %, and at 200 % the screen of a laptop
// that usually runs at that scale, 2560 x 1600 device pixels.
struct TestScreen
{
    int scale, width, height;
};
const TestScreen k_testScreens[] = {{1, XSession::k_screenWidth, XSession::k_screenHeight}, {2, 2560, 1600}};
const TestScreen& TestScreenAt(int scale);

// The picture file of a stem in a state ("play", 2) at a scale (play2_2x.bmp),
// read once and kept for the whole run, so the reference stays good.
const Picture& Face(const char* stem, int state, int scale = 1);

// The whole window as it must look at a scale, in device pixels: a line of
// `line` colour along its edge, one pixel wide at 100 %, black inside, and
// every picture in its normal state unless `states` names another
// ("setup" -> 3), each at `scale` times its place.
Picture ExpectedWindow(const std::uint8_t* line, const std::map<std::string, int>& states = {},
                       int scale = 1);

#endif
