#ifndef TESTS_SUPPORT_LAUNCHER_PROCESS_H
#define TESTS_SUPPORT_LAUNCHER_PROCESS_H

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

// A scratch folder under the system's temporary folder, removed with its
// contents when the object goes.
class ScratchFolder
{
public:
    // `name` becomes part of the folder's name, so a test can put awkward
    // characters into the path.
    explicit ScratchFolder(const std::string& name = "launcher");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The launcher program the tests start unless they name another: the one just
// built, or the build that QUILLBRAE_LAUNCHER_UNDER_TEST names (the sanitized one).
std::string LauncherUnderTest();

// The real launcher program (the one above, unless another is named),
// started on the given X display (none if empty) with the given working
// directory and arguments, in a session of its own as a terminal starts it (its
// process group is its pid); its output goes to files. A process still running when the
// object goes is killed. A report of a sanitizer on its standard error fails
// the test that is running, and is shown there.
class LauncherProcess
{
public:
    LauncherProcess(const std::string& display, const std::string& workingDirectory,
                    const std::vector<std::string>& arguments = {},
                    const std::map<std::string, std::string>& environment = {},
                    const std::string& program = LauncherUnderTest());
    ~LauncherProcess();
    LauncherProcess(const LauncherProcess&) = delete;
    LauncherProcess& operator=(const LauncherProcess&) = delete;

    pid_t Pid() const { return m_pid; }

    // True once the process has ended; its exit code is then in `code`
    // (128 + signal number if a signal ended it).
    bool WaitForExit(int& code, double seconds);
    bool Running();

    std::string Stdout() const;
    std::string Stderr() const;
    // What a sanitizer reported on standard error, from its first report on;
    // empty if nothing.
    std::string SanitizerReport() const;

private:
    ScratchFolder m_output;
    pid_t m_pid = -1;
    int m_exitCode = -1;
};

#endif
