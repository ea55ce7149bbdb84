/*
 * Runs shell commands through popen, collecting the chosen streams until end of file before taking
 * the exit status.
 */
#include "run_command.h"

#include <cstdio>
#include <stdexcept>

#include <sys/wait.h>

CommandResult RunCommand(const std::string& command, Captured captured)
{
    // The redirections go last, so that they apply to the command as a whole.
    static const char* const redirections[] = {" 2>&1", "", " 2>&1 >/dev/null"};
    // The line end before the brace closes the group even if the command ends in a comment.
    const std::string line = "{ " + command + "\n}" + redirections[static_cast<int>(captured)];
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + command);
    CommandResult result;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A quote inside closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
