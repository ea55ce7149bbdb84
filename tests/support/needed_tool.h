#ifndef TESTS_SUPPORT_NEEDED_TOOL_H
#define TESTS_SUPPORT_NEEDED_TOOL_H

#include <regex>
#include <string>

// Makes sure an outside program that a test runs is there: a name is looked
// up on PATH, a path taken as it is. If it is missing, throws an error that
// names the Debian package to install, rather than leaving the test to fail
// later with an exec error or a time-out.
void RequireTool(const std::string& program);

// The file of an installed Debian package whose path matches `path`, found
// through the package's own list of files, as plug-ins move between releases
// (a folder named after the Qt version, a new file name). If the package
// holds none, throws an error that names `what` and the package to install.
std::string RequirePackagedFile(const std::string& package, const std::regex& path, const std::string& what);

#endif
