// The README and docs/ against the code they describe. Each row of the table
// is one fact a machine can check; a failure names the document and its line,
// what it states, and what the code says instead, so that whoever reads it
// knows which side to fix. The documents' wording varies, so they are read
// loosely; the fact itself is compared exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "run_command.h"

namespace
{

namespace fs = std::filesystem;

using Problems = std::vector<std::string>;

std::string ReadSource(const std::string& relative)
{
    std::ifstream file(fs::path(QUILLBRAE_SOURCE_DIR) / relative);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

std::string Joined(const std::set<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// Runs a program with its arguments, each word quoted for the shell: what it
// printed on its standard output and error, and its exit code.
std::pair<std::string, int> Run(const std::vector<std::string>& command)
{
    std::string line;
    for (const std::string& word : command)
        line += (line.empty() ? "" : " ") + Quoted(word);
    const CommandResult result = RunCommand(line);
    return {result.output, result.code};
}

// A line of README.md or of a document in docs/, and where it stands.
struct DocLine
{
    std::string file;
    int number;
    std::string text;
    // Inside a ``` block: what a program printed, quoted, not the document's
    // own statement.
    bool quoted = false;

    std::string Where() const { return file + ":" + std::to_string(number); }
};

std::vector<DocLine> DocLines()
{
    std::vector<std::string> files{"README.md"};
    std::vector<std::string> docs;
    for (const auto& entry : fs::directory_iterator(fs::path(QUILLBRAE_SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".md")
            docs.push_back("docs/" + entry.path().filename().string());
    std::sort(docs.begin(), docs.end());
    files.insert(files.end(), docs.begin(), docs.end());

    std::vector<DocLine> lines;
    for (const std::string& file : files)
    {
        int number = 0;
        bool quoted = false;
        for (const std::string& text : Lines(ReadSource(file)))
        {
            const bool fence = text.rfind("```", 0) == 0;
            quoted = quoted != fence;
            lines.push_back({file, ++number, text, quoted || fence});
        }
    }
    return lines;
}

// The lines of a "## heading" section of a Markdown text, up to the next.
std::vector<std::string> Section(const std::string& text, const std::string& heading)
{
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : Lines(text))
    {
        if (line.rfind("## ", 0) == 0 || line.rfind("# ", 0) == 0)
            inside = line == "## " + heading;
        else if (inside)
            section.push_back(line);
    }
    return section;
}

// The words in backticks, in order.
std::vector<std::string> Backticked(const std::string& text)
{
    static const std::regex quoted("`([^`]+)`");
    std::vector<std::string> found;
    for (std::sregex_iterator m(text.begin(), text.end(), quoted), end; m != end; ++m)
        found.push_back((*m)[1]);
    return found;
}

// The words of a variable that scripts/common.sh sets, as the scripts see it
// once the shell has expanded it (the toolkit's series comes from the pin).
std::set<std::string> CommonShellList(const std::string& variable)
{
    const CommandResult result = RunCommand("bash -c " + Quoted(". " + Quoted(std::string(QUILLBRAE_SOURCE_DIR) +
                                                                          "/scripts/common.sh") +
                                                                 " && printf '%s\\n' \"$" + variable + "\""),
                                            Captured::Output);
    if (result.code != 0)
        return {};
    const std::vector<std::string> words = Words(result.output);
    return {words.begin(), words.end()};
}

// The files git tracks in the source tree.
std::vector<std::string> TrackedFiles(Problems& problems)
{
    const auto [output, status] = Run({QUILLBRAE_GIT, "-C", QUILLBRAE_SOURCE_DIR, "ls-files"});
    if (status != 0)
        problems.push_back("git ls-files failed (" + std::to_string(status) + "): " + output);
    return Lines(output);
}

// The README's layout table: each row's first cell as its backticked name,
// with the text of the rest of the row.
std::vector<std::pair<std::string, std::string>> LayoutRows()
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& line : Section(ReadSource("README.md"), "Layout"))
    {
        if (line.rfind("|", 0) != 0)
            continue;
        const size_t second = line.find('|', 1);
        const std::vector<std::string> names = Backticked(line.substr(1, second - 1));
        for (const std::string& name : names)
            rows.emplace_back(name, second == std::string::npos ? "" : line.substr(second));
    }
    return rows;
}

// ---------------------------------------------------------------------------
// The README's install line and the packages the scripts install

Problems InstallLineNamesTheBuildPackages()
{
    Problems problems;
    const std::set<std::string> build = CommonShellList("BUILD_PACKAGES");
    if (build.empty())
        return {"scripts/common.sh sets no BUILD_PACKAGES=\"...\" to compare README.md's install line with"};

    // The line that installs packages by name, not the one of the built .deb.
    std::set<std::string> named;
    bool found = false;
    for (const std::string& line : Section(ReadSource("README.md"), "Installing on Linux"))
    {
        const size_t install = line.find("apt-get install ");
        if (found || install == std::string::npos)
            continue;
        std::vector<std::string> words = Words(line.substr(install + 16, line.find('#') - install - 16));
        if (std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.find('/') != std::string::npos; }))
            continue;
        for (const std::string& word : words)
            if (word[0] != '-')
                named.insert(word);
        found = true;
    }
    if (!found)
        return {"README.md, Installing on Linux: no `sudo apt-get install <packages>` line found; scripts/common.sh's "
                "BUILD_PACKAGES are: " + Joined(build)};

    std::set<std::string> missing, extra;
    std::set_difference(build.begin(), build.end(), named.begin(), named.end(), std::inserter(missing, missing.end()));
    std::set_difference(named.begin(), named.end(), build.begin(), build.end(), std::inserter(extra, extra.end()));
    if (!missing.empty())
        problems.push_back("README.md, Installing on Linux: the install line lacks " + Joined(missing) +
                           ", which scripts/common.sh's BUILD_PACKAGES installs for every build");
    if (!extra.empty())
        problems.push_back("README.md, Installing on Linux: the install line names " + Joined(extra) +
                           ", which scripts/common.sh's BUILD_PACKAGES does not (the build does not need it)");
    return problems;
}

// ---------------------------------------------------------------------------
// The README's layout table and the repository

Problems LayoutNamesEveryFolder()
{
    Problems problems;
    const std::vector<std::string> tracked = TrackedFiles(problems);
    std::set<std::string> folders;
    for (const std::string& file : tracked)
        if (file.find('/') != std::string::npos)
            folders.insert(file.substr(0, file.find('/')));
    if (folders.empty())
        problems.push_back("git ls-files lists no folder in " QUILLBRAE_SOURCE_DIR);

    // A row is a folder (`app/`) or a file at the top (`wxwidgets.pin`).
    std::set<std::string> named, namedFiles;
    for (const auto& [name, rest] : LayoutRows())
        (name.back() == '/' ? named : namedFiles).insert(name.back() == '/' ? name.substr(0, name.size() - 1) : name);
    for (const std::string& folder : folders)
        if (!named.count(folder))
            problems.push_back("README.md, Layout: the table has no row for `" + folder + "/`, a folder git tracks");
    for (const std::string& name : named)
        if (std::none_of(tracked.begin(), tracked.end(),
                         [&](const std::string& file) { return file.rfind(name + "/", 0) == 0; }))
            problems.push_back("README.md, Layout: the table names `" + name + "/`, which holds no file git tracks");
    for (const std::string& name : namedFiles)
        if (std::find(tracked.begin(), tracked.end(), name) == tracked.end())
            problems.push_back("README.md, Layout: the table names `" + name + "`, which is no file git tracks");
    return problems;
}

Problems LayoutNamesEveryScript()
{
    Problems problems;
    std::set<std::string> scripts;
    for (const std::string& file : TrackedFiles(problems))
        if (file.rfind("scripts/", 0) == 0 && file.find('/', 8) == std::string::npos)
            scripts.insert(file.substr(8));
    if (scripts.empty())
        problems.push_back("git ls-files lists no file in scripts/");

    std::set<std::string> named;
    bool found = false;
    for (const auto& [name, rest] : LayoutRows())
        if (name == "scripts/")
        {
            found = true;
            for (const std::string& script : Backticked(rest))
                named.insert(script);
        }
    if (!found)
        return {"README.md, Layout: the table has no row for `scripts/`; scripts/ holds " + Joined(scripts)};
    for (const std::string& script : scripts)
        if (!named.count(script))
            problems.push_back("README.md, Layout: the `scripts/` row does not name `" + script + "`, a script in scripts/");
    for (const std::string& script : named)
        if (!scripts.count(script))
            problems.push_back("README.md, Layout: the `scripts/` row names `" + script +
                               "`, which is no file git tracks in scripts/");
    return problems;
}

// ---------------------------------------------------------------------------
// The tests the documents name, and the suite CTest has

std::vector<std::string> Ctest(const std::vector<std::string>& arguments, Problems& problems)
{
    std::vector<std::string> command{QUILLBRAE_CTEST, "--test-dir", QUILLBRAE_BUILD_DIR, "-N"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto [output, status] = Run(command);
    if (status != 0)
        problems.push_back("ctest -N failed (" + std::to_string(status) + "): " + output);
    // "  Test #12: Suite/Name.Case/param  # GetParam() = ...": the name ends
    // before the comment on a parameterised test.
    static const std::regex entry(R"(^\s*Test\s+#[0-9]+: (.+?)(\s+# .*)?$)");
    std::vector<std::string> names;
    for (const std::string& line : Lines(output))
    {
        std::smatch m;
        if (std::regex_match(line, m, entry))
            names.push_back(m[1]);
    }
    return names;
}

// The whole suite as this build has it; a suite whose program is not built
// shows as one entry named <program>_NOT_BUILT, which would make every name
// look wrong.
std::vector<std::string> AllEntries(Problems& problems)
{
    const std::vector<std::string> entries = Ctest({}, problems);
    if (entries.empty())
        problems.push_back("ctest -N lists no test in " QUILLBRAE_BUILD_DIR);
    for (const std::string& entry : entries)
        if (entry.find("_NOT_BUILT") != std::string::npos)
            problems.push_back("ctest -N lists " + entry + ": build everything first (cmake --build " QUILLBRAE_BUILD_DIR
                               "), or the names below cannot be checked");
    return entries;
}

// Commands that select tests, in a code block or in backticks:
// `scripts/test ARGS`, `scripts/test --debian 13 ARGS`,
// `scripts/debian-root test ARGS` and `ctest ARGS`. Their arguments end at a
// backtick or a comment. Examples with a placeholder (`-R <entry>`) or
// without a selection (`ctest -N`) are passed over.
Problems SelectionExamplesSelectTests()
{
    Problems problems;
    static const std::regex command(R"((^|[^\w/-])(scripts/debian-root test|scripts/test|ctest)((?:[ \t]+[^\s`#]+)*))");
    const std::set<std::string> selecting{"-R", "-E", "-L", "-LE"};
    const std::set<std::string> valued{"--debian", "-j", "--parallel", "--timeout", "-I"};
    const std::set<std::string> flags{"-N", "-V", "-VV", "--output-on-failure"};
    int examples = 0;
    for (const DocLine& line : DocLines())
        for (std::sregex_iterator m(line.text.begin(), line.text.end(), command), end; m != end; ++m)
        {
            const std::vector<std::string> words = Words((*m)[3]);
            std::vector<std::string> selection;
            bool placeholder = false;
            for (size_t i = 0; i < words.size(); ++i)
            {
                if (selecting.count(words[i]) && i + 1 < words.size())
                {
                    std::string value = words[++i];
                    if (value.size() > 1 && (value[0] == '\'' || value[0] == '"') && value.back() == value[0])
                        value = value.substr(1, value.size() - 2);
                    placeholder = placeholder || value.find('<') != std::string::npos || value == "...";
                    selection.push_back(words[i - 1]);
                    selection.push_back(value);
                }
                else if (valued.count(words[i]))
                    ++i;
                else if (!flags.count(words[i]))
                    break;
            }
            if (selection.empty() || placeholder)
                continue;
            ++examples;
            std::string shown = (*m)[2].str() + (*m)[3].str();
            std::string arguments;
            for (const std::string& word : selection)
                arguments += " " + word;
            if (Ctest(selection, problems).empty())
                problems.push_back(line.Where() + ": `" + shown + "` selects no test: ctest -N" + arguments +
                                   " lists none in " QUILLBRAE_BUILD_DIR);
        }
    if (examples == 0)
        problems.push_back("README.md and docs/*.md show no `scripts/test -R/-L/-LE ...` example that could be "
                           "read: the README tells how to select tests, so this reading of it has gone wrong");
    return problems;
}

// A name in backticks is taken for a test's name when it has one of the two
// shapes the suite's names have, which no file name or setting in the
// documents has:
//   - a GoogleTest name, Suite.Case with both in CamelCase, perhaps with its
//     instantiation before it and its parameter after it
//     (`ResourceBitmap.MissingNameLogsTheToolkitsMessageOnceInBothLoaders`,
//     `Releases/FreshMachine.RunComesFirstAndShowsTheLauncher/debian12`);
//   - a CTest entry of ours that runs a group, Suite/name
//     (`LauncherWindow/mutter`, `LauncherOnWayland/weston_seatless`).
// Such a name must be a whole entry of `ctest -N`: it is what a reader gives
// to -R and looks for in the summary, and a fragment of one (a name without
// its instantiation) is not what the suite reports. A bare Suite.Case may
// instead be a test that runs inside a group entry (as the window tests run
// in LauncherWindow/<desktop>), found as TEST(Suite, Case), TEST_F or TEST_P
// in tests/. Lower-case names (`package_build`) could as well be programs or
// files, and are not checked.
std::set<std::string> TestsInSources()
{
    static const std::regex defined(R"(\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\))");
    std::set<std::string> tests;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUILLBRAE_SOURCE_DIR) / "tests"))
    {
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream file(entry.path());
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        for (std::sregex_iterator m(text.begin(), text.end(), defined), end; m != end; ++m)
            tests.insert((*m)[1].str() + "." + (*m)[2].str());
    }
    return tests;
}

// A machine configures the per-release entries (/debian12, /debian13) of the
// releases it can make roots of, and Debian 13 makes no Debian 12 one: there
// a name of an older release is looked for as this release's.
std::string AsOwnRelease(const std::string& name)
{
    static const std::regex release("debian([0-9]+)");
    const std::string own = QUILLBRAE_OWN_RELEASE;
    std::smatch m;
    if (own.empty() || !std::regex_search(name, m, release) || std::stoi(m[1]) >= std::stoi(own))
        return name;
    return m.prefix().str() + "debian" + own + m.suffix().str();
}

Problems NamedTestsAreInTheSuite()
{
    Problems problems;
    static const std::regex googleTest(R"(^(\w+/)?[A-Z]\w*\.[A-Z]\w*(/\w+)?$)");
    static const std::regex bareGoogleTest(R"(^[A-Z]\w*\.[A-Z]\w*$)");
    static const std::regex groupEntry(R"(^[A-Z][A-Za-z0-9]*(/\w+)+$)");
    const std::vector<std::string> entries = AllEntries(problems);
    const std::set<std::string> suite(entries.begin(), entries.end());
    const std::set<std::string> sources = TestsInSources();
    int names = 0;
    for (const DocLine& line : DocLines())
        for (const std::string& name : Backticked(line.text))
        {
            if (!std::regex_match(name, googleTest) && !std::regex_match(name, groupEntry))
                continue;
            ++names;
            if (suite.count(name) || suite.count(AsOwnRelease(name)))
                continue;
            if (std::regex_match(name, bareGoogleTest) && sources.count(name))
                continue;
            std::string near;
            for (const std::string& entry : entries)
                if (entry.find(name) != std::string::npos && near.size() < 300)
                    near += (near.empty() ? "; the entries that hold it: " : ", ") + entry;
            const std::string nor = std::regex_match(name, bareGoogleTest) ? ", nor is it a TEST in tests/" : "";
            problems.push_back(line.Where() + ": `" + name + "` is no test of the suite: no entry of ctest -N in "
                               QUILLBRAE_BUILD_DIR " is named so" + nor + near);
        }
    if (names == 0)
        problems.push_back("README.md and docs/*.md name no test in backticks that could be read: docs/testing.md "
                           "names the entries, so this reading of it has gone wrong");
    return problems;
}

// ---------------------------------------------------------------------------
// The benchmark's targets and docs/performance.md

// A target as bench/bench.cpp prints it: "<label>: %.3f (target <= 1.05)".
struct BenchTarget
{
    std::string label;
    std::string text; // as printed: "<= 1.05", "<= 2048 KiB"
    double value;
};

std::vector<BenchTarget> BenchTargets()
{
    static const std::regex printed(R"re("\s*([^"%]*?):\s*%[^"]*?\(target ((?:<=|≤) ([0-9.]+) ?([A-Za-z]*))\))re");
    const std::string source = ReadSource("bench/bench.cpp");
    std::vector<BenchTarget> targets;
    for (std::sregex_iterator m(source.begin(), source.end(), printed), end; m != end; ++m)
        targets.push_back({(*m)[1], (*m)[2], std::stod((*m)[3])});
    return targets;
}

// What the benchmark holds the launcher to, by the words its output and the
// document use for it.
enum class Kind
{
    PaintRatio,
    InstructionRatio,
    MemoryKiB,
    IdleCpuMs
};

struct Quantity
{
    Kind kind;
    const char* benchLabel; // found in the label the benchmark prints
    const char* what;
};

const Quantity k_quantities[] = {
    {Kind::PaintRatio, "time to painted window", "time to painted window (ratio to the baseline's)"},
    {Kind::InstructionRatio, "instructions", "instructions (ratio to the baseline's)"},
    {Kind::MemoryKiB, "memory", "anonymous memory above the baseline's (KiB)"},
    {Kind::IdleCpuMs, "CPU time", "idle CPU time (ms)"},
};

// A target stated in the document, read as the benchmark's unit.
struct StatedTarget
{
    DocLine line;
    std::string text;
    Kind kind;
    double value;
};

// "<= 1.05", "≤ +2048 KiB", "within 5 %", "within 2 MiB", "at most 20 ms",
// "The targets are 1.05 and +2048 KiB". A number in per cent or without a
// unit is a ratio, of instructions when its line speaks of them and of the
// time to the painted window otherwise; KiB and MiB are memory, ms CPU time.
std::vector<StatedTarget> StatedTargets()
{
    static const std::regex bound(R"((<=|≤|within|at most|targets? (?:is|are))\s*)");
    static const std::regex amount(R"(^\+?([0-9]+(?:\.[0-9]+)?)\s*(KiB|MiB|ms|%)?)");
    static const std::regex more(R"(^\s*(?:,\s*and|,|and)\s*)");
    std::vector<StatedTarget> stated;
    for (const DocLine& line : DocLines())
    {
        if (line.file != "docs/performance.md" || line.quoted)
            continue;
        const bool instructions = line.text.find("instruction") != std::string::npos;
        for (std::sregex_iterator m(line.text.begin(), line.text.end(), bound), end; m != end; ++m)
        {
            const bool list = (*m)[1].str().rfind("target", 0) == 0;
            std::string rest = m->suffix().str();
            for (std::smatch a; std::regex_search(rest, a, amount);)
            {
                const std::string unit = a[2];
                double value = std::stod(a[1]);
                Kind kind = instructions ? Kind::InstructionRatio : Kind::PaintRatio;
                if (unit == "%")
                    value = 1 + value / 100;
                else if (unit == "KiB" || unit == "MiB")
                {
                    kind = Kind::MemoryKiB;
                    value *= unit == "MiB" ? 1024 : 1;
                }
                else if (unit == "ms")
                    kind = Kind::IdleCpuMs;
                std::string text = (*m)[1].str() + " " + a[0].str();
                text.erase(text.find_last_not_of(" \t") + 1);
                stated.push_back({line, text, kind, value});
                rest = a.suffix().str();
                std::smatch separator;
                if (!list || !std::regex_search(rest, separator, more))
                    break;
                rest = separator.suffix().str();
            }
        }
    }
    return stated;
}

Problems PerformanceDocStatesTheBenchTarget(const Quantity& quantity)
{
    const std::vector<BenchTarget> targets = BenchTargets();
    const auto target = std::find_if(targets.begin(), targets.end(), [&](const BenchTarget& t) {
        return t.label.find(quantity.benchLabel) != std::string::npos;
    });
    if (target == targets.end())
        return {std::string("bench/bench.cpp prints no \"(target <= ...)\" for a figure labelled \"...") +
                quantity.benchLabel + "...\": the benchmark's output has changed, and so must this table"};
    const std::string printed = "bench/bench.cpp prints \"" + target->label + ": ... (target " + target->text + ")\"";

    Problems problems;
    int stated = 0;
    for (const StatedTarget& s : StatedTargets())
    {
        if (s.kind != quantity.kind)
            continue;
        ++stated;
        if (std::fabs(s.value - target->value) > 1e-9)
            problems.push_back(s.line.Where() + ": states the target for " + quantity.what + " as \"" + s.text +
                               "\"; " + printed);
    }
    if (stated == 0)
        problems.push_back(std::string("docs/performance.md states no target for ") + quantity.what + "; " + printed);
    return problems;
}

// A target the benchmark prints that none of the rows above stands for would
// go unchecked.
Problems EveryBenchTargetIsChecked()
{
    Problems problems;
    const std::vector<BenchTarget> targets = BenchTargets();
    if (targets.empty())
        return {"bench/bench.cpp prints no \"(target <= ...)\" that could be read"};
    for (const BenchTarget& target : targets)
        if (std::none_of(std::begin(k_quantities), std::end(k_quantities), [&](const Quantity& q) {
                return target.label.find(q.benchLabel) != std::string::npos;
            }))
            problems.push_back("bench/bench.cpp prints a target for \"" + target.label +
                               "\", which no row of this table compares with docs/performance.md");
    return problems;
}

// ---------------------------------------------------------------------------

struct Fact
{
    const char* name;
    std::function<Problems()> check;
};

void PrintTo(const Fact& fact, std::ostream* out)
{
    *out << fact.name;
}

class DocsMatchTheCode : public testing::TestWithParam<Fact>
{
};

TEST_P(DocsMatchTheCode, Fact)
{
    for (const std::string& problem : GetParam().check())
        ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Docs, DocsMatchTheCode,
    testing::Values(
        Fact{"ReadmeInstallLineIsTheBuildPackages", InstallLineNamesTheBuildPackages},
        Fact{"ReadmeLayoutNamesEveryFolder", LayoutNamesEveryFolder},
        Fact{"ReadmeLayoutNamesEveryScript", LayoutNamesEveryScript},
        Fact{"SelectionExamplesSelectTests", SelectionExamplesSelectTests},
        Fact{"NamedTestsAreInTheSuite", NamedTestsAreInTheSuite},
        Fact{"PaintTimeTarget", [] { return PerformanceDocStatesTheBenchTarget(k_quantities[0]); }},
        Fact{"InstructionsTarget", [] { return PerformanceDocStatesTheBenchTarget(k_quantities[1]); }},
        Fact{"MemoryTarget", [] { return PerformanceDocStatesTheBenchTarget(k_quantities[2]); }},
        Fact{"IdleCpuTarget", [] { return PerformanceDocStatesTheBenchTarget(k_quantities[3]); }},
        Fact{"EveryBenchTargetIsChecked", EveryBenchTargetIsChecked}),
    [](const testing::TestParamInfo<Fact>& info) { return std::string(info.param.name); });

} // namespace
