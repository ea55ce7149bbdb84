#ifndef TESTS_SUPPORT_RUN_COMMAND_H
#define TESTS_SUPPORT_RUN_COMMAND_H

#include <string>

// What a command run to its end printed, and its exit code (-1 if a signal
// ended it).
struct CommandResult
{
    std::string output;
    int code = -1;
};

// Which of a command's streams its result holds.
enum class Captured
{
    OutputAndErrors,
    Output, // its errors go to the tests' own
    Errors  // its output is thrown away
};

// Runs a shell command to its end.
CommandResult RunCommand(const std::string& command, Captured captured = Captured::OutputAndErrors);

// A word the shell takes as it is, whatever it holds.
std::string Quoted(const std::string& word);

#endif
