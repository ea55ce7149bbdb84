// A newcomer's first command on a machine that has never seen the project:
// scripts/fresh-machine makes a throwaway minimal Debian root of the release,
// clones the committed tree into a user's home there, and runs scripts/run as
// that user. What it shows must be the picture the README shows.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "picture.h"
#include "run_command.h"

namespace
{

std::vector<std::string> Releases()
{
    std::vector<std::string> releases;
    std::istringstream list(QUILLBRAE_FRESH_RELEASES);
    for (std::string release; std::getline(list, release, ',');)
        releases.push_back(release);
    return releases;
}

// Its lines that begin with "FAILED:": the step that failed and its first
// line that says why.
std::string FailureLines(const std::string& errors)
{
    std::istringstream lines(errors);
    std::string found;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("FAILED:", 0) == 0)
            found += line + "\n";
    return found.empty() ? errors : found;
}

class FreshMachine : public testing::TestWithParam<std::string>
{
};

TEST_P(FreshMachine, RunComesFirstAndShowsTheLauncher)
{
    const std::string output = std::string(QUILLBRAE_TEST_OUTPUT) + "/fresh-debian" + GetParam();
    const auto [errors, status] = RunCommand(
        Quoted(QUILLBRAE_SOURCE_DIR "/scripts/fresh-machine") + " " + GetParam() + " " + Quoted(output), Captured::Errors);
    ASSERT_EQ(status, 0) << FailureLines(errors) << "(the logs are in " << output << ")";

    const Picture shown = ReadPng(output + "/screenshot.png");
    const Picture wanted = ReadPng(QUILLBRAE_SOURCE_DIR "/docs/launcher.png");
    if (!(shown == wanted))
    {
        WritePpm(output + "/screenshot.ppm", shown);
        FAIL() << "scripts/run's screenshot (" << shown.width << " x " << shown.height
               << ") is not docs/launcher.png (" << wanted.width << " x " << wanted.height << "); see " << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Releases, FreshMachine, testing::ValuesIn(Releases()),
                         [](const testing::TestParamInfo<std::string>& info) { return "debian" + info.param; });

} // namespace
