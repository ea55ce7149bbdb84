#include "launcher_process.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "picture.h"
#include "x_session.h"

ScratchFolder::ScratchFolder(const std::string& name)
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/quillbrae-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string LauncherUnderTest()
{
    const char* named = std::getenv("QUILLBRAE_LAUNCHER_UNDER_TEST");
    return named != nullptr && *named != '\0' ? named : QUILLBRAE_LAUNCHER;
}

LauncherProcess::LauncherProcess(const std::string& display, const std::string& workingDirectory,
                                 const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environment,
                                 const std::string& program)
    : m_output("output")
{
    // Made before the start, so that they can be read as soon as it is under way.
    const int out = open((m_output.Path() + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open((m_output.Path() + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0)
        throw std::runtime_error("cannot make the launcher's output files in " + m_output.Path());
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0)
    {
        dup2(out, 1);
        dup2(err, 2);
        // As a terminal starts a program: leading a session and process group
        // of its own, with Ctrl+C and hang-up at their defaults. Unlike a
        // terminal's, it goes with the test program should that be killed.
        setsid();
        signal(SIGINT, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(126);
        if (chdir(workingDirectory.c_str()) != 0)
            _exit(126);
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        // Without a session bus the accessibility bridge complains on stderr;
        // that is the desktop's noise, not the launcher's output.
        setenv("NO_AT_BRIDGE", "1", 1);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out);
    close(err);
}

LauncherProcess::~LauncherProcess()
{
    if (Running())
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    // Checked here, as the output goes with the object, so that no test that
    // starts a launcher can miss one.
    const std::string report = SanitizerReport();
    if (!report.empty())
        ADD_FAILURE() << "the launcher (pid " << m_pid << ") was stopped by a sanitizer:\n" << report;
}

bool LauncherProcess::Running()
{
    if (m_exitCode >= 0)
        return false;
    int status;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return true;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

bool LauncherProcess::WaitForExit(int& code, double seconds)
{
    if (!WaitUntil([this] { return !Running(); }, seconds))
        return false;
    code = m_exitCode;
    return true;
}

std::string LauncherProcess::Stdout() const
{
    return ReadFileBytes(m_output.Path() + "/stdout");
}

std::string LauncherProcess::Stderr() const
{
    return ReadFileBytes(m_output.Path() + "/stderr");
}

std::string LauncherProcess::SanitizerReport() const
{
    // AddressSanitizer opens its reports with "==pid==ERROR: AddressSanitizer",
    // UndefinedBehaviorSanitizer with "file:line:column: runtime error:".
    const std::string err = Stderr();
    const size_t asan = err.find("==ERROR: "), ubsan = err.find(": runtime error: ");
    size_t start = std::min(asan, ubsan);
    if (start == std::string::npos)
        return {};
    if (start == ubsan)
        start = err.rfind('\n', start) == std::string::npos ? 0 : err.rfind('\n', start) + 1;
    return err.substr(start);
}
