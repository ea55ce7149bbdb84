#ifndef TESTS_SUPPORT_CHILD_PROCESS_H
#define TESTS_SUPPORT_CHILD_PROCESS_H

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

// A server the tests start (an X server, a window manager, a compositor, a
// session bus) and own: ended when the object goes, so that a step that fails
// after it started, by an exception or a fatal assertion, cannot leave it
// behind. It leads a process group of its own, and ending it ends the whole
// group, with whatever it started in turn (a compositor's Xwayland, the
// accessibility bus's daemon). It is killed as well if the test program dies
// first (a crash, ctest's time limit), as the kernel does for a child that
// asks for it (PR_SET_PDEATHSIG): that is tied to the thread that starts it,
// which for the tests is always the main one.
class ChildProcess
{
public:
    ChildProcess() = default;
    // Starts `command`, looked up on PATH. `prepare` runs first in the new
    // process, to set its environment, its output or its user.
    explicit ChildProcess(const std::vector<std::string>& command, const std::function<void()>& prepare = {});
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Started() const { return m_pid > 0; }
    // False once the process that was started has ended.
    bool Running();
    // Asks the group to end, and kills it if its leader is still there after
    // a few seconds; waits for the leader either way.
    void End();

private:
    pid_t m_pid = -1;
};

// Starts a server that says where it listens on a pipe named on its command
// line (Xvfb's -displayfd, dbus-daemon's --print-address): `command` makes
// the command line from the pipe's descriptor. The first line the server
// writes there goes to `line`; an error if it ends without one.
ChildProcess StartReporting(const std::function<std::vector<std::string>(int fd)>& command, std::string& line,
                            const std::function<void()>& prepare = {});

// A private session bus, as a desktop session has, for the programs of a
// session to find each other on. Owned like any server, rather than left to
// dbus-run-session, which leaves the bus behind when it is killed itself.
class SessionBus
{
public:
    SessionBus();

    const std::string& Address() const { return m_address; }

private:
    std::string m_address;
    ChildProcess m_daemon;
};

#endif
