// The tests' own servers never outlive what started them: not a desktop
// session that fails half-way, nor a test program that is killed. One left
// behind takes a display number, and a run that leaves many breaks the next.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "launcher_process.h"
#include "x_session.h"

namespace
{

namespace fs = std::filesystem;

// This program's child processes, ended ones not yet waited for included.
std::set<pid_t> Children()
{
    std::set<pid_t> children;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc"))
    {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // pid (name) state ppid ...; the name may hold spaces and brackets.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent && parent == getpid())
            children.insert(std::stoi(entry.path().filename().string()));
    }
    return children;
}

std::string Found(const std::string& program)
{
    std::istringstream folders(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (access((folder + "/" + program).c_str(), X_OK) == 0)
            return folder + "/" + program;
    throw std::runtime_error(program + " is not on PATH");
}

bool Serves(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr)
        return false;
    XCloseDisplay(connection);
    return true;
}

// As on a machine with the X server but without the desktop's window manager:
// the server has started by the time the manager is found missing.
TEST(TestServers, GoWhenTheDesktopAroundThemCannotStart)
{
    const ScratchFolder bin("bin");
    fs::create_symlink(Found("Xvfb"), bin.Path() + "/Xvfb");
    const std::string path = std::getenv("PATH");
    const std::set<pid_t> before = Children();
    setenv("PATH", bin.Path().c_str(), 1);
    for (const Desktop& desktop : Desktops())
    {
        if (desktop.manager.empty())
            continue;
        EXPECT_THROW(XSession session(desktop), std::runtime_error) << desktop.name;
    }
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(Children(), before);
}

// As when ctest's time limit or a crash ends a test program with its desktop up.
TEST(TestServers, GoWithATestProgramThatIsKilled)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0)
    {
        close(fds[0]);
        try
        {
            const XSession session;
            const std::string line = session.DisplayName() + "\n";
            if (write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                _exit(1);
            pause();
        }
        catch (...)
        {
        }
        _exit(1);
    }
    close(fds[1]);
    std::string display;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(fds[0]);
    ASSERT_FALSE(display.empty()) << "the test program started no X server";
    EXPECT_TRUE(Serves(display));
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    EXPECT_TRUE(WaitUntil([&] { return !Serves(display); }, 10.0)) << "the X server on " << display << " stays";
}

} // namespace
