#ifndef EXEC_LINE_H
#define EXEC_LINE_H

#include <string>
#include <vector>

// The argument vector that opens `file` with a desktop entry's Exec line:
// the line split by its quoting rules, then %f and %F replaced by the file's
// path and %u and %U by its file: URI, each as part of its argument and never
// split again; %% becomes %, and other field codes go (an argument that was
// only a field code goes with it). Without a file code the file comes last.
// Empty if the line is empty or cannot be split.
std::vector<std::string> ExpandExecLine(const std::string& exec, const std::string& file);

#endif
