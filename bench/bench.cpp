// Start-up, exit, memory and idle cost of the launcher against the toolkit's
// floor (the baseline program), on one private X server.
//
//     bench <launcher> <baseline> <stub program> [most pairs] [idle seconds] [callgrind runs]
//
// Each pair of starts starts both programs, alternating which goes first, and
// times each from its start until its first button is painted (read back from
// the screen), then from a close request until its process has ended; wait4
// gives the exit code and the peak resident memory, /proc the anonymous
// memory. Pairs follow one another until the median of their time ratios is
// known to within 2 %, or the most pairs asked for have run. They run at a
// screen scale of 100 %, then again at 200 % (GDK_SCALE=2) on a 2560 x 1600
// screen. At 100 % both are also run under valgrind's callgrind, which counts
// the instructions each executes from its start to its exit: a figure that
// this machine's load does not move. Then the launcher is left
// alone for 30 s, and again with a Setup countdown running, while its CPU time
// and wake-ups are read from /proc. Last, it is started under strace to see
// whether it opens anything below its working directory before a click.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "launcher_process.h"
#include "paired_ratios.h"
#include "x_session.h"

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A point of the centred window, at window coordinates at 100 %, on the
// screen of that session at that scale.
struct Point
{
    int x, y;
};

Point OnScreen(const XSession& x, int scale, int windowX, int windowY)
{
    return {(x.Width() - 540 * scale) / 2 + windowX * scale, (x.Height() - 250 * scale) / 2 + windowY * scale};
}

// The middle of the first button, and the middle of Setup.
const Point k_probe{111, 36}, k_setup{111, 156};

struct Run
{
    double painted = 0; // ms from start to the first button on screen
    double exit = 0;    // ms from the close request to the process's end
    int code = -1;
    long maxRssKiB = 0;
    long anonymousKiB = 0; // 0 if /proc could not tell
};

pid_t Spawn(const std::vector<std::string>& command, const std::string& display, const std::string& folder,
            int scale = 1)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GDK_SCALE", std::to_string(scale).c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : command)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for a child to end; kills it if it will not.
bool Reap(pid_t pid, double seconds)
{
    if (WaitUntil([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, seconds))
        return true;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

bool Painted(XSession& x, int scale)
{
    const Point at = OnScreen(x, scale, k_probe.x, k_probe.y);
    const Picture probe = x.Grab({at.x, at.y, 1, 1});
    return probe.rgb[0] != 0 || probe.rgb[1] != 0 || probe.rgb[2] != 0;
}

// Waits for the program's window and its first paint, looking every
// millisecond; 0 if none came.
Window WaitForPaintedWindow(XSession& x, pid_t pid, int scale = 1, int seconds = 20)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    Window window = 0;
    while (window == 0 && Clock::now() < deadline)
    {
        const std::vector<Window> shown = x.ViewableWindowsOf(pid);
        window = shown.empty() ? 0 : shown.front();
        if (window == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (window != 0 && !Painted(x, scale))
    {
        if (Clock::now() > deadline)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return window;
}

// Memory that no file backs (heap, stacks, pixel buffers, sections Wine had
// to copy): what the program costs the machine beyond pages it can share or
// drop. Peak resident memory counts the toolkit's and Wine's mapped files too,
// which move with what the system happens to have cached. Under Wine the pid
// is that of the wine64 process running the .exe (the wrapper script execs
// it, and Wine gives the window that pid).
long AnonymousKiB(pid_t pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
        if (line.rfind("Anonymous:", 0) == 0)
            return std::stol(line.substr(10));
    return 0;
}

// The CPU time of all the process's threads, in clock ticks; -1 once it is gone.
long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The command's name, the second field, may hold spaces and brackets:
    // the fields are counted from after its last bracket, the third first.
    const size_t name = text.rfind(')');
    if (name == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(name + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    long utime = 0, stime = 0;
    fields >> utime >> stime;
    return utime + stime;
}

// Until the program has used no CPU time for 100 ms (a clock tick is 10 ms),
// or for at most 3 s.
void WaitUntilQuiet(pid_t pid)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(3);
    for (long before = CpuTicks(pid); Clock::now() < deadline;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long now = CpuTicks(pid);
        if (now == before)
            return;
        before = now;
    }
}

Run Measure(XSession& x, const std::string& program, const std::string& folder, int scale)
{
    Run run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn({program}, x.DisplayName(), folder, scale);
    const Window window = WaitForPaintedWindow(x, pid, scale);
    run.painted = Ms(Clock::now() - start);
    run.anonymousKiB = AnonymousKiB(pid);
    // What the program does when first idle after its painting (on Windows
    // the launcher loads its hover and pressed pictures then) is part of what
    // it costs; the kernel keeps no peak of anonymous memory, so it is read
    // again once the program has settled, and the larger reading kept.
    WaitUntilQuiet(pid);
    run.anonymousKiB = std::max(run.anonymousKiB, AnonymousKiB(pid));

    const Clock::time_point close = Clock::now();
    if (window != 0)
        x.RequestClose(window);
    else
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.exit = Ms(Clock::now() - close);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.maxRssKiB = usage.ru_maxrss;
    // Let the server settle before the next start.
    x.Grab({0, 0, 1, 1});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return run;
}

template <typename Field>
std::vector<double> Column(const std::vector<Run>& runs, Field field)
{
    std::vector<double> values;
    for (const Run& r : runs)
        values.push_back(static_cast<double>(r.*field));
    return values;
}

// How close to the median its 95 % interval must come on both sides for a
// comparison to be decided.
const double k_decidedWithin = 0.02;

// How many pairs of starts a comparison takes: at least the fewest, so that
// an early run of alike pairs cannot decide it, and at most the most.
struct PairLimits
{
    size_t fewest = 10;
    size_t most = 100;
};

struct Pairs
{
    std::vector<Run> ours, floor;
    std::vector<double> paintRatios; // launcher / baseline, pair by pair
};

// Pairs of starts, alternating which goes first so that neither gains from
// the other's warming of caches, until the median paint ratio's 95 % interval
// lies within 2 % of it.
Pairs RunPairs(XSession& x, const std::string& launcher, const std::string& baseline, const std::string& folder,
               int scale, const PairLimits& limits)
{
    Pairs pairs;
    // Not counted: the first GTK program on a new X server probes its OpenGL
    // visuals (docs/performance.md says what it costs), and GDK leaves the answer
    // on the root window for the programs after it.
    Measure(x, baseline, folder, scale);
    for (size_t i = 0; i < limits.most; ++i)
    {
        const bool ourFirst = i % 2 == 0;
        Run a = Measure(x, ourFirst ? launcher : baseline, folder, scale);
        Run b = Measure(x, ourFirst ? baseline : launcher, folder, scale);
        if (!ourFirst)
            std::swap(a, b);
        pairs.ours.push_back(a);
        pairs.floor.push_back(b);
        pairs.paintRatios.push_back(a.painted / b.painted);
        if (pairs.paintRatios.size() >= limits.fewest && MedianWithInterval(pairs.paintRatios).Within(k_decidedWithin))
            break;
    }
    return pairs;
}

const char* AllZero(const std::vector<Run>& runs)
{
    return std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.code == 0; }) ? "all 0" : "NOT ALL 0";
}

void CompareStartUps(XSession& x, const std::string& launcher, const std::string& baseline,
                     const std::string& folder, int scale, const PairLimits& limits)
{
    const Pairs pairs = RunPairs(x, launcher, baseline, folder, scale, limits);
    const std::vector<Run>& ours = pairs.ours;
    const std::vector<Run>& floor = pairs.floor;
    const auto median = [](const std::vector<Run>& runs, auto field) { return Median(Column(runs, field)); };

    std::printf("Start-up and exit at %d %% (GDK_SCALE=%d, screen %d x %d), median of %zu runs each "
                "(launcher and baseline alternating):\n\n",
                100 * scale, scale, x.Width(), x.Height(), ours.size());
    std::printf("| figure | launcher | baseline |\n|---|---|---|\n");
    std::printf("| start to painted window | %.1f ms | %.1f ms |\n", median(ours, &Run::painted),
                median(floor, &Run::painted));
    std::printf("| close request to exit | %.1f ms | %.1f ms |\n", median(ours, &Run::exit),
                median(floor, &Run::exit));
    std::printf("| peak resident memory | %.0f KiB | %.0f KiB |\n", median(ours, &Run::maxRssKiB),
                median(floor, &Run::maxRssKiB));
    std::printf("| anonymous memory | %.0f KiB | %.0f KiB |\n", median(ours, &Run::anonymousKiB),
                median(floor, &Run::anonymousKiB));
    std::printf("| exit codes | %s | %s |\n\n", AllZero(ours), AllZero(floor));

    const RatioInterval paint = MedianWithInterval(pairs.paintRatios);
    std::printf("Paired ratio, time to painted window: median %.3f, 95 %% interval [%.3f, %.3f]\n", paint.median,
                paint.low, paint.high);
    if (paint.Within(k_decidedWithin))
        std::printf("  decided after %zu pairs: the interval lies within %.0f %% of the median\n", ours.size(),
                    100 * k_decidedWithin);
    else
        std::printf("  NOT DECIDED: after %zu pairs, the most asked for, the interval is wider than %.0f %% of the "
                    "median\n",
                    ours.size(), 100 * k_decidedWithin);
    // The target holds when even the interval's upper end meets it.
    std::printf("Upper end of that interval, time to painted window: %.3f (target <= 1.05)\n", paint.high);
    std::printf("Peak resident memory, launcher minus baseline: %.0f KiB\n",
                median(ours, &Run::maxRssKiB) - median(floor, &Run::maxRssKiB));
    std::printf("Anonymous memory, launcher minus baseline: %.0f KiB (target <= 2048 KiB)\n",
                median(ours, &Run::anonymousKiB) - median(floor, &Run::anonymousKiB));
    const auto unread = [](const Run& r) { return r.anonymousKiB == 0; };
    if (std::any_of(ours.begin(), ours.end(), unread) || std::any_of(floor.begin(), floor.end(), unread))
        std::printf("  (SOME RUNS' ANONYMOUS MEMORY COULD NOT BE READ from /proc/<pid>/smaps_rollup)\n");
    std::printf("\n");
}

// The instructions the program executed from its start to its exit, as
// callgrind counts them (all its threads); 0 if it did not run to its end.
double CountInstructions(XSession& x, const std::string& program, const std::string& folder,
                         const std::string& scratch)
{
    const std::string out = scratch + "/callgrind.out";
    // Valgrind runs the program in its own process, so the window carries this pid.
    const pid_t pid = Spawn({"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, program},
                            x.DisplayName(), folder);
    // Ten to fifty times slower than the program alone.
    const Window window = WaitForPaintedWindow(x, pid, 1, 300);
    bool ended = false;
    if (window != 0)
    {
        x.RequestClose(window);
        ended = Reap(pid, 120.0);
    }
    else
        Reap(pid, 0.0);
    double total = 0;
    std::ifstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            total = std::stod(line.substr(line.find(':') + 1));
    fs::remove(out);
    return ended ? total : 0;
}

// Runs each program a few times under callgrind, alternating; the count moves
// only with what the programs do (how many times the event loop turns while
// the close request is on its way), not with the machine's speed.
void CompareInstructions(XSession& x, const std::string& launcher, const std::string& baseline,
                         const std::string& folder, const std::string& scratch, int runs)
{
    if (runs == 0)
        return;
    std::vector<double> ours, floor;
    for (int i = 0; i < runs; ++i)
    {
        ours.push_back(CountInstructions(x, launcher, folder, scratch) / 1e6);
        floor.push_back(CountInstructions(x, baseline, folder, scratch) / 1e6);
    }
    const auto range = [](const std::vector<double>& v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f to %.1f M", *std::min_element(v.begin(), v.end()),
                      *std::max_element(v.begin(), v.end()));
        return std::string(text);
    };
    if (std::find(ours.begin(), ours.end(), 0.0) != ours.end() ||
        std::find(floor.begin(), floor.end(), 0.0) != floor.end())
        std::printf("Instructions from start to exit: SOME RUNS UNDER CALLGRIND DID NOT END ON THEIR CLOSE REQUEST\n\n");
    std::printf("Instructions from start to exit at 100 %% (valgrind's callgrind, %d runs each): "
                "launcher %s, baseline %s\n",
                runs, range(ours).c_str(), range(floor).c_str());
    std::printf("Ratio of the medians, instructions: %.3f (target <= 1.05)\n\n", Median(ours) / Median(floor));
}

// CPU time (ns) and voluntary wake-ups of each thread of a process, by name.
struct ThreadUse
{
    std::string name;
    unsigned long long cpuNs = 0;
    unsigned long long wakeUps = 0;
};

std::map<int, ThreadUse> Threads(pid_t pid)
{
    std::map<int, ThreadUse> threads;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
    {
        ThreadUse use;
        std::ifstream(task.path() / "comm") >> use.name;
        std::ifstream(task.path() / "schedstat") >> use.cpuNs;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                use.wakeUps = std::stoull(line.substr(24));
        threads[std::stoi(task.path().filename())] = use;
    }
    return threads;
}

void ReportIdle(pid_t pid, const char* what, int seconds)
{
    const std::map<int, ThreadUse> before = Threads(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::map<int, ThreadUse> after = Threads(pid);
    unsigned long long cpu = 0;
    // The counters so far, to show that they count.
    std::printf("%s, %d s untouched (main thread until then: %llu wake-ups, %.1f ms CPU):\n", what, seconds,
                before.at(pid).wakeUps, before.at(pid).cpuNs / 1e6);
    for (const auto& [tid, use] : after)
    {
        const auto was = before.find(tid);
        const ThreadUse start = was == before.end() ? ThreadUse{} : was->second;
        cpu += use.cpuNs - start.cpuNs;
        std::printf("  thread %-16s %s: %llu wake-ups, %.2f ms CPU\n", use.name.c_str(),
                    tid == pid ? "(main, ours)" : "(toolkit's)", use.wakeUps - start.wakeUps,
                    (use.cpuNs - start.cpuNs) / 1e6);
    }
    std::printf("  CPU time in all: %.2f ms (target <= 20 ms)\n\n", cpu / 1e6);
}

// The setup stub writes down its start into `records`.
void MeasureIdle(XSession& x, const std::string& launcher, const std::string& folder, const std::string& records,
                 int seconds)
{
    setenv("RECORD_DIR", records.c_str(), 1);
    const pid_t pid = Spawn({launcher}, x.DisplayName(), folder);
    unsetenv("RECORD_DIR");
    const Window window = WaitForPaintedWindow(x, pid);
    x.MovePointer(5, 5);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ReportIdle(pid, "Idle", seconds);

    const Point setup = OnScreen(x, 1, k_setup.x, k_setup.y);
    x.MovePointer(setup.x, setup.y);
    x.PressButton();
    x.ReleaseButton();
    x.MovePointer(5, 5);
    const bool started = WaitUntil([&] { return !fs::is_empty(records); });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ReportIdle(pid, started ? "Idle with the Setup countdown running"
                            : "Idle (THE SETUP CLICK STARTED NOTHING: no countdown either)",
               seconds);

    x.RequestClose(window);
    Reap(pid, 10.0);
}

// The process that strace started, once it runs the program: strace first
// forks short-lived copies of itself to try out what the kernel can trace.
pid_t TracedChild(pid_t strace)
{
    const std::string proc = "/proc/" + std::to_string(strace);
    pid_t found = 0;
    WaitUntil([&] {
        std::ifstream children(proc + "/task/" + std::to_string(strace) + "/children");
        for (pid_t child = 0; children >> child;)
        {
            std::error_code error;
            const fs::path program = fs::read_symlink("/proc/" + std::to_string(child) + "/exe", error);
            if (!error && program.filename() != "strace")
                found = child;
        }
        return found != 0;
    });
    return found;
}

void ReportStartUpFiles(XSession& x, const std::string& launcher, const std::string& folder)
{
    const std::string log = fs::path(folder).parent_path() / "startup-files.strace";
    const pid_t strace = Spawn({"strace", "-f", "-qq", "-e", "trace=open,openat,openat2", "-o", log, launcher},
                               x.DisplayName(), folder);
    const pid_t launcherPid = TracedChild(strace);
    const Window window = WaitForPaintedWindow(x, launcherPid);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    x.RequestClose(window);
    if (!Reap(strace, 10.0))
        std::printf("(the launcher under strace did not end on its close request and was killed)\n");

    // Absolute paths below the folder, and relative ones, which are below it too.
    std::vector<std::string> below;
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t quote = line.find('"');
        if (quote != std::string::npos && (line.compare(quote + 1, folder.size(), folder) == 0 || line[quote + 1] != '/'))
            below.push_back(line.substr(line.find(' ') + 1));
    }
    std::printf("Files touched below the working directory before any click: %zu\n", below.size());
    for (const std::string& line : below)
        std::printf("  %s\n", line.c_str());
    fs::remove(log);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr,
                     "usage: bench <launcher> <baseline> <stub program> [most pairs] [idle seconds] [callgrind runs]\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string launcher = fs::absolute(argv[1]), baseline = fs::absolute(argv[2]);
    // Never fewer than the fewest: below six pairs there is no 95 % interval.
    PairLimits limits;
    if (argc > 4)
        limits.most = std::max(limits.fewest, static_cast<size_t>(std::max(1, std::atoi(argv[4]))));
    const int idleSeconds = argc > 5 ? std::max(1, std::atoi(argv[5])) : 30;
    const int instructionRuns = argc > 6 ? std::max(0, std::atoi(argv[6])) : 3;

    // An installation folder of its own, with a setup program that ends at once.
    ScratchFolder scratch("bench");
    const std::string folder = scratch.Path() + "/install", records = scratch.Path() + "/records";
    fs::create_directories(folder + "/Data");
    fs::create_directories(records);
    fs::copy_file(argv[3], folder + "/Data/winsetup.exe");

    XSession x;
    std::printf("X server %s, %zu to %zu pairs of starts\n\n", x.DisplayName().c_str(), limits.fewest, limits.most);
    CompareStartUps(x, launcher, baseline, folder, 1, limits);
    CompareInstructions(x, launcher, baseline, folder, scratch.Path(), instructionRuns);
    {
        XSession doubled(BareServer(), 2560, 1600);
        CompareStartUps(doubled, launcher, baseline, folder, 2, limits);
    }
    MeasureIdle(x, launcher, folder, records, idleSeconds);
    ReportStartUpFiles(x, launcher, folder);
    return 0;
}
