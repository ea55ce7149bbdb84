#ifndef TESTS_LAUNCHER_SCREEN_H
#define TESTS_LAUNCHER_SCREEN_H

#include <map>
#include <string>

#include "picture.h"
#include "x_session.h"

// The launcher window's outer size.
const int k_launcherWidth = 540, k_launcherHeight = 250;

// A picture and the window coordinates of its top-left pixel: one pixel of
// border line, then its place on the background panel.
struct Placed
{
    const char* stem;
    int x, y;
};

const Placed k_menuButtons[] = {{"play", 11, 16}, {"manual", 11, 76}, {"setup", 11, 136}, {"quit", 11, 196}};
const Placed k_titlePicture = {"website", 221, 11};

// The picture file of a stem in a state ("play", 2), read once.
const Picture& Face(const std::string& stem, int state);

// The whole window as it must look: a one-pixel line of `line` colour along its
// edge, black inside, and every picture in its normal state unless `states`
// names another ("setup" -> 3).
Picture ExpectedWindow(const std::uint8_t* line, const std::map<std::string, int>& states = {});

#endif
