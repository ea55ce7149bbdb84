/*
 * Runs strace on a process to log its execve calls to a temporary file, which Paths parses afresh
 * at each call. The constructor returns only once the kernel reports a tracer, so that execs made
 * after it are in the log.
 */
#include "exec_watch.h"

#include "needed_tool.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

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
    m_strace = ChildProcess({"strace", "-f", "-qq", "-s", "4096", "-e", "trace=execve", "-e", "signal=none", "-o",
                             m_log, "-p", std::to_string(pid)});
    if (!WaitUntil([pid] { return Traced(pid); }))
        throw std::runtime_error("strace did not attach (is the strace package installed?)");
}

ExecWatch::~ExecWatch()
{
    // Ended here because m_strace's own destructor runs only after this body, when the log's name
    // would already be gone.
    m_strace.End();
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
        // Skips the 8 characters up to and including the opening quote; the path then runs to the
        // quote before the argument list.
        const size_t start = call + 8;
        paths.push_back(line.substr(start, line.find("\", [", start) - start));
    }
    return paths;
}
