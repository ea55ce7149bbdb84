// Turning a desktop entry's Exec line into the argument vector that opens a file.

#include <gtest/gtest.h>

#include "exec_line.h"

namespace
{

using Args = std::vector<std::string>;

// Space, quotes, dollar sign, backslash and a non-ASCII letter are all here, so splitting or
// unescaping the path after it is put in would break the comparisons.
const std::string k_file = "/home/ann/Quill \"brae\" $HOME \\x ü/User Guide.pdf";
// k_file percent-encoded: ü becomes its two UTF-8 bytes, %C3%BC, while $ and / stay as they are.
const std::string k_fileUri = "file:///home/ann/Quill%20%22brae%22%20$HOME%20%5Cx%20%C3%BC/User%20Guide.pdf";

} // namespace

TEST(ExecLine, PutsTheFileInAsOneArgumentWhereverTheLineAsksForIt)
{
    // Without a field code the file goes last; %i, %c and %k vanish without leaving empty
    // arguments.
    const struct
    {
        const char* exec;
        Args expected;
    } cases[] = {
        {"viewer %f", {"viewer", k_file}},
        {"viewer %F", {"viewer", k_file}},
        {"viewer %u", {"viewer", k_fileUri}},
        {"viewer %U", {"viewer", k_fileUri}},
        {"viewer", {"viewer", k_file}},
        {"\"/opt/Big Viewer/bin/view\" --page 1 %f", {"/opt/Big Viewer/bin/view", "--page", "1", k_file}},
        {"viewer --open=%f", {"viewer", "--open=" + k_file}},
        {"viewer %i %c %k %f", {"viewer", k_file}},
        {"viewer --zoom=100%% %f", {"viewer", "--zoom=100%", k_file}},
        {"\"vie\\\\wer\" %f", {"vie\\wer", k_file}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandExecLine(c.exec, k_file), c.expected) << c.exec;
}

TEST(ExecLine, LineThatCannotBeSplitGivesNothing)
{
    // Blank lines name no program, and the other two leave a quote open; neither may yield a
    // partial vector.
    for (const char* exec : {"", "   ", "\"viewer %f", "'viewer"})
        EXPECT_EQ(ExpandExecLine(exec, k_file), Args{}) << "[" << exec << "]";
}
