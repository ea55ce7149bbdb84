#include "needed_tool.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace
{

// Every outside program the tests run, with its Debian package; scripts/common.sh
// installs them all.
const std::map<std::string, std::string>& Packages()
{
    static const std::map<std::string, std::string> packages = {
        {"Xvfb", "xvfb"},
        {"Xorg", "xserver-xorg-core"},
        {"/usr/lib/xorg/modules/drivers/dummy_drv.so", "xserver-xorg-video-dummy"},
        {"dbus-run-session", "dbus-daemon"},
        {"dbus-launch", "dbus-x11"},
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
        {"/usr/lib/x86_64-linux-gnu/qt5/plugins/org.kde.kdecoration2/breezedecoration.so", "kwin-style-breeze"},
        {"gdbus", "libglib2.0-bin"},
        {"sway", "sway"},
        {"swaymsg", "sway"},
        {"python3", "python3"},
        {"Xwayland", "xwayland"},
        {"dpkg-deb", "dpkg"},
        {"desktop-file-validate", "desktop-file-utils"},
        {"/usr/lib/wine/wine64", "wine64"},
        {"/usr/lib/wine/wineserver", "wine64"},
    };
    return packages;
}

bool OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

} // namespace

void RequireTool(const std::string& program)
{
    const auto package = Packages().find(program);
    if (package == Packages().end())
        throw std::logic_error(program + " is not in the tests' list of needed programs");
    const bool found = program.find('/') != std::string::npos ? access(program.c_str(), F_OK) == 0
                                                               : OnPath(program);
    if (!found)
        throw std::runtime_error(program + " is missing: install the Debian package " + package->second +
                                 " (scripts/test installs what the tests need)");
}
