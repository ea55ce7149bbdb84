#ifndef TESTS_SUPPORT_EXEC_WATCH_H
#define TESTS_SUPPORT_EXEC_WATCH_H

#include <string>
#include <vector>

#include <sys/types.h>

#include "child_process.h"

// Watches a running process and everything it forks, with strace, for the
// programs they try to execute, whether or not that works: the way to see
// what the launcher tried to start where no stub can stand.
class ExecWatch
{
public:
    explicit ExecWatch(pid_t pid);
    ~ExecWatch();
    ExecWatch(const ExecWatch&) = delete;
    ExecWatch& operator=(const ExecWatch&) = delete;

    // The paths passed to execve so far, in order.
    std::vector<std::string> Paths() const;

private:
    std::string m_log;
    ChildProcess m_strace;
};

#endif
