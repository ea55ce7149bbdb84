#ifndef TESTS_SUPPORT_LAUNCHER_CLOCK_H
#define TESTS_SUPPORT_LAUNCHER_CLOCK_H

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "launcher_process.h"

// The launcher's clocks under libfaketime, for the tests of its countdown:
// 15 minutes from the latest Setup click to the window closing.
const double k_countdownSeconds = 15 * 60.0;

// Run this many times faster, the countdown takes 4.5 seconds: for the tests
// in which no event of the display may wake the launcher.
const int k_speedUp = 200;
const double k_fastCountdownSeconds = k_countdownSeconds / k_speedUp;

inline std::map<std::string, std::string> FastClock()
{
    return {{"LD_PRELOAD", QUILLBRAE_LIBFAKETIME}, {"FAKETIME", "+0 x" + std::to_string(k_speedUp)}};
}

// A clock at the real pace that the test moves forward while the launcher
// waits, read afresh at every call: the launcher's clocks, the monotonic one
// its timers count by included, and those of the programs it starts, which
// inherit it. A launcher asleep in its main loop notices only at its next
// event.
class MovableClock
{
public:
    MovableClock() { SetOffset(0); }

    std::map<std::string, std::string> Environment() const
    {
        return {{"LD_PRELOAD", QUILLBRAE_LIBFAKETIME},
                {"FAKETIME_TIMESTAMP_FILE", File()},
                {"FAKETIME_NO_CACHE", "1"}};
    }

    // From now on the launcher's clock reads `when` (seconds since the epoch,
    // as a stub records its start) and runs on from there.
    void Set(double when) { SetOffset(std::lround(when - RealNow())); }
    // What the launcher's clock reads now.
    double Now() const { return RealNow() + m_offset; }
    // Back to the real time, for the next launcher a test starts.
    void Reset() { SetOffset(0); }

private:
    static double RealNow()
    {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    std::string File() const { return m_folder.Path() + "/offset"; }
    // libfaketime reads the file at every call and ends the program (code 1)
    // on one it cannot parse: a launcher that read it between truncation and
    // write would die. So the new file is written whole, then renamed over.
    void SetOffset(long seconds)
    {
        m_offset = seconds;
        const std::string next = File() + ".next";
        std::ofstream(next) << (seconds < 0 ? "" : "+") << seconds << "\n";
        std::filesystem::rename(next, File());
    }

    ScratchFolder m_folder{"clock"};
    long m_offset = 0;
};

#endif
