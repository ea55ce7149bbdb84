/*
 * Turns a missing outside program into an error that says which Debian package to install.
 * RequireTool takes the package from a fixed table, then looks for the program on disk or along
 * PATH. RequirePackagedFile starts from the package instead, and searches the file list that dpkg
 * prints for it. Both end in the same runtime error when nothing is found.
 */
#include "needed_tool.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "run_command.h"

namespace
{

// Every outside program the tests run, with its Debian package; scripts/common.sh
// installs them all.
const std::map<std::string, std::string>& Packages()
{
    // A key is the exact string handed to RequireTool; one with a slash is checked as a path, the
    // others are looked up on PATH.
    static const std::map<std::string, std::string> packages = {
        {"Xvfb", "xvfb"},
        {"Xorg", "xserver-xorg-core"},
        {"/usr/lib/xorg/modules/drivers/dummy_drv.so", "xserver-xorg-video-dummy"},
        {"dbus-daemon", "dbus-daemon"},
        {"/usr/libexec/at-spi-bus-launcher", "at-spi2-core"},
        {"/usr/lib/python3/dist-packages/pyatspi", "python3-pyatspi"},
        {"strace", "strace"},
        {"mutter", "mutter"},
        {"kwin_x11", "kwin-x11"},
        {"xfwm4", "xfwm4"},
        {"openbox", "openbox"},
        {"metacity", "metacity"},
        {"weston", "weston"},
        {"/usr/bin/kwin_wayland", "kwin-wayland"},
        {"gdbus", "libglib2.0-bin"},
        {"sway", "sway"},
        {"swaymsg", "sway"},
        {"python3", "python3"},
        {"Xwayland", "xwayland"},
        {"dpkg-deb", "dpkg"},
        {"apt-get", "apt"},
        {"readelf", "binutils"},
        {"desktop-file-validate", "desktop-file-utils"},
        {"dpkg-parsechangelog", "dpkg-dev"},
        {"lintian", "lintian"},
        {"hardening-check", "devscripts"},
        {"/usr/lib/wine/wine64", "wine64"},
        {"/usr/lib/wine/wineserver", "wine64"},
    };
    return packages;
}

std::runtime_error Missing(const std::string& what, const std::string& package)
{
    return std::runtime_error(what + " is missing: install the Debian package " + package +
                              " (scripts/test installs what the tests need)");
}

bool OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    // Empty entries are skipped, so a PATH such as "/usr/bin::/bin" does not bring in the current
    // folder as it would in a shell.
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

} // namespace

void RequireTool(const std::string& program)
{
    const auto package = Packages().find(program);
    // Checked before the disk, so a program without an entry here fails even on a machine that has
    // it.
    if (package == Packages().end())
        throw std::logic_error(program + " is not in the tests' list of needed programs");
    // A path need only exist, as the table also holds a driver module and a Python package folder;
    // a bare name must be executable.
    const bool found = program.find('/') != std::string::npos ? access(program.c_str(), F_OK) == 0
                                                               : OnPath(program);
    if (!found)
        throw Missing(program, package->second);
}

std::string RequirePackagedFile(const std::string& package, const std::regex& path, const std::string& what)
{
    // For a package that is not installed dpkg prints no list, so the loop finds nothing and the
    // error below names the package.
    const std::string files = RunCommand("dpkg -L " + Quoted(package) + " 2>/dev/null", Captured::Output).output;
    std::istringstream lines(files);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, path) && access(line.c_str(), F_OK) == 0)
            return line;
    throw Missing(what, package);
}
