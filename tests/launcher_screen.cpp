/*
 * Builds the expected window in memory, border line first and then the button and title pictures
 * pasted over it, from picture files kept in a shared cache.
 */
#include "launcher_screen.h"

const Picture& Face(const std::string& stem, int state)
{
    // Map elements never move, so references already returned stay valid as more pictures are
    // added.
    static std::map<std::string, Picture> cache;
    const std::string name = stem + std::to_string(state);
    auto found = cache.find(name);
    if (found == cache.end())
        found = cache.emplace(name, ReadBmp(ResourcePath(name + ".bmp"))).first;
    return found->second;
}

Picture ExpectedWindow(const std::uint8_t* line, const std::map<std::string, int>& states)
{
    Picture window(k_launcherWidth, k_launcherHeight);
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            if (x == 0 || y == 0 || x == window.width - 1 || y == window.height - 1)
                std::copy(line, line + 3, window.At(x, y));
    for (const Placed& button : k_menuButtons)
    {
        // With {"setup", 3}, setup3.bmp is pasted at 11,136 and play1.bmp at 11,16.
        const auto state = states.find(button.stem);
        window.Paste(Face(button.stem, state == states.end() ? 1 : state->second), button.x, button.y);
    }
    // Always state 1: an entry for this stem in `states` has no effect.
    window.Paste(Face(k_titlePicture.stem, 1), k_titlePicture.x, k_titlePicture.y);
    return window;
}
