#include "child_process.h"

#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "needed_tool.h"
#include "x_session.h"

namespace
{

// Enough for a compositor to take its Xwayland and clients down with it.
const double k_endSeconds = 10.0;

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::function<void()>& prepare)
{
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed for " + command.front());
    if (m_pid == 0)
    {
        setpgid(0, 0);
        // Never back into the tests' code from here, not even by an exception.
        try
        {
            if (prepare)
                prepare();
        }
        catch (...)
        {
            _exit(126);
        }
        // After `prepare`: a change of user clears it. The test program may
        // have died before it was set.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(126);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // Here as well as in the child, so that the group is there whichever runs first.
    setpgid(m_pid, m_pid);
}

ChildProcess::~ChildProcess()
{
    End();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : m_pid(std::exchange(other.m_pid, -1))
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other)
    {
        End();
        m_pid = std::exchange(other.m_pid, -1);
    }
    return *this;
}

// Leaves an ended leader unreaped: while it is, its number cannot go to
// another process, so the group can still be signalled as ours.
bool ChildProcess::Running()
{
    if (m_pid <= 0)
        return false;
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

void ChildProcess::End()
{
    if (m_pid <= 0)
        return;
    // The group even when its leader has gone: what it started may not have.
    kill(-m_pid, SIGTERM);
    if (!WaitUntil([this] { return !Running(); }, k_endSeconds))
        kill(-m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

ChildProcess StartReporting(const std::function<std::vector<std::string>(int fd)>& command, std::string& line,
                            const std::function<void()>& prepare)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const std::vector<std::string> words = command(fds[1]);
    ChildProcess server;
    try
    {
        server = ChildProcess(words, [&] {
            close(fds[0]);
            // Its end of the pipe, across exec.
            fcntl(fds[1], F_SETFD, 0);
            if (prepare)
                prepare();
        });
    }
    catch (...)
    {
        close(fds[0]);
        close(fds[1]);
        throw;
    }
    close(fds[1]);
    line.clear();
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    if (line.empty())
        throw std::runtime_error(words.front() + " did not start");
    return server;
}

SessionBus::SessionBus()
    : m_daemon(StartReporting(
          [](int fd) {
              RequireTool("dbus-daemon");
              return std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                              "--print-address=" + std::to_string(fd)};
          },
          m_address,
          [] {
              const int devnull = open("/dev/null", O_WRONLY);
              dup2(devnull, 1);
              dup2(devnull, 2);
          }))
{
}
