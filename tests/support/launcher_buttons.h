#ifndef TESTS_SUPPORT_LAUNCHER_BUTTONS_H
#define TESTS_SUPPORT_LAUNCHER_BUTTONS_H

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// The launcher's buttons as every test, on Linux and under Wine, knows them:
// what a screen reader calls each, its pictures, and their place. Written
// down here once, apart from the launcher's own code, so that the tests hold
// the window to it.
struct Placed
{
    const char* name; // as screen readers read it
    const char* stem; // of its picture files: play1.bmp to play3.bmp
    // The window coordinates of the picture's top-left pixel at 100 %: one
    // pixel of border line, then its place on the background panel.
    int x, y;
    const char* description = ""; // what screen readers read besides the name
};

// The menu, from the top: each with a normal, a hover and a pressed picture.
const Placed k_menuButtons[] = {
    {"Play", "play", 11, 16},
    {"User Guide", "manual", 11, 76},
    {"Setup", "setup", 11, 136},
    {"Quit", "quit", 11, 196},
};
const int k_menuWidth = 200, k_menuHeight = 40;

// The title picture, a button with the one picture, after the menu in the
// window's order.
const Placed k_titlePicture = {"Quillbrae web site", "website", 221, 11,
                               "Opens the maker's web site in the web browser"};
const int k_titleWidth = 300, k_titleHeight = 230;

// Every button in the window's order, which Tab follows and screen readers
// list them in.
inline std::vector<const Placed*> ButtonsInOrder()
{
    std::vector<const Placed*> buttons;
    for (const Placed& button : k_menuButtons)
        buttons.push_back(&button);
    buttons.push_back(&k_titlePicture);
    return buttons;
}

// The button whose pictures have this stem ("quit").
// A plain pointer, not a string: a reference returned from a function that
// takes a temporary string looks dangling to GCC 14.
inline const Placed& Button(const char* stem)
{
    for (const Placed* button : ButtonsInOrder())
        if (std::strcmp(stem, button->stem) == 0)
            return *button;
    throw std::invalid_argument(std::string("no button with the pictures ") + stem);
}

#endif
