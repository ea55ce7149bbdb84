/*
 * Composes the expected window from picture files: Face loads the one made for the scale, and
 * ExpectedWindow pastes it, unstretched, at its multiplied position.
 */
#include "launcher_screen.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

const TestScreen& TestScreenAt(int scale)
{
    for (const TestScreen& screen : k_testScreens)
        if (screen.scale == scale)
            return screen;
    throw std::invalid_argument("no test screen for scale " + std::to_string(scale));
}

const Picture& Face(const char* stem, int state, int scale)
{
    // A std::map keeps its elements in place as others are added, so references given out earlier
    // stay valid.
    static std::map<std::string, Picture> cache;
    const std::string name = std::string(stem) + std::to_string(state) + (scale == 1 ? "" : "_" + std::to_string(scale) + "x");
    auto found = cache.find(name);
    if (found == cache.end())
        found = cache.emplace(name, ReadBmp(ResourcePath(name + ".bmp"))).first;
    return found->second;
}

Picture ExpectedWindow(const std::uint8_t* line, const std::map<std::string, int>& states, int scale)
{
    Picture window(k_launcherWidth * scale, k_launcherHeight * scale);
    // The edge is `scale` pixels thick: at 2 the window is 1080 wide, and columns 0, 1, 1078 and
    // 1079 take the line colour.
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            if (x < scale || y < scale || x >= window.width - scale || y >= window.height - scale)
                std::copy(line, line + 3, window.At(x, y));
    for (const Placed& button : k_menuButtons)
    {
        const auto state = states.find(button.stem);
        window.Paste(Face(button.stem, state == states.end() ? 1 : state->second, scale), button.x * scale,
                     button.y * scale);
    }
    window.Paste(Face(k_titlePicture.stem, 1, scale), k_titlePicture.x * scale, k_titlePicture.y * scale);
    return window;
}
