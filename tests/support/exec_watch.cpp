#include "exec_watch.h"

#include "needed_tool.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "x_session.h"

namespace
{

bool Traced(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stoi(line.substr(10)) != 0;
    return false;
}

} // namespace

ExecWatch::ExecWatch(pid_t pid)
{
    RequireTool("strace");
    char pattern[] = "/tmp/quillbrae-execs-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    m_log = pattern;
    m_strace = fork();
    if (m_strace == 0)
    {
        const std::string target = std::to_string(pid);
        execlp("strace", "strace", "-f", "-qq", "-s", "4096", "-e", "trace=execve", "-e", "signal=none",
               "-o", m_log.c_str(), "-p", target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (!WaitUntil([pid] { return Traced(pid); }))
        throw std::runtime_error("strace did not attach (is the strace package installed?)");
}

ExecWatch::~ExecWatch()
{
    kill(m_strace, SIGTERM);
    if (!WaitUntil([this] { return waitpid(m_strace, nullptr, WNOHANG) == m_strace; }, 5.0))
    {
        kill(m_strace, SIGKILL);
        waitpid(m_strace, nullptr, 0);
    }
    unlink(m_log.c_str());
}

std::vector<std::string> ExecWatch::Paths() const
{
    std::vector<std::string> paths;
    std::ifstream log(m_log);
    for (std::string line; std::getline(log, line);)
    {
        const size_t call = line.find("execve(\"");
        if (call == std::string::npos)
            continue;
        const size_t start = call + 8;
        paths.push_back(line.substr(start, line.find("\", [", start) - start));
    }
    return paths;
}
