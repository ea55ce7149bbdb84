#ifndef TESTS_SUPPORT_FAILURE_PICTURES_H
#define TESTS_SUPPORT_FAILURE_PICTURES_H

#include <string>

#include "picture.h"

// Where a failed check of the screen leaves its pictures, to be looked at:
// the build folder's tests/output/, each named after the running test
// (<prefix><test>-<what>.ppm, a parameterised test's "/" made "-").

// Leaves one picture there and gives its path.
std::string DumpPicture(const std::string& what, const Picture& picture, const std::string& prefix = "");

// Leaves what the screen showed (<...>-seen.ppm) and what it should have
// shown (<...>-wanted.ppm); gives <...>-*.ppm, which names both.
std::string DumpSeenAndWanted(const Picture& seen, const Picture& wanted, const std::string& prefix = "");

#endif
