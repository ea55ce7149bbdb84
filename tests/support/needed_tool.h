#ifndef TESTS_SUPPORT_NEEDED_TOOL_H
#define TESTS_SUPPORT_NEEDED_TOOL_H

#include <string>

// Makes sure an outside program that a test runs is there: a name is looked
// up on PATH, a path taken as it is. If it is missing, throws an error that
// names the Debian package to install, rather than leaving the test to fail
// later with an exec error or a time-out.
void RequireTool(const std::string& program);

#endif
