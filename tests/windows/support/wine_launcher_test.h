#ifndef TESTS_WINDOWS_SUPPORT_WINE_LAUNCHER_TEST_H
#define TESTS_WINDOWS_SUPPORT_WINE_LAUNCHER_TEST_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "launcher_process.h"
#include "launcher_screen.h"
#include "x_session.h"

// The path Wine gives a host file: drive Z: is the host's root.
std::string WindowsPath(const std::string& hostPath);

// What a stub wrote down about one start: "cmdline", "cwd" and "time" (Unix
// seconds by its own clock) from the Windows stub, "arg" and "cwd" from the
// host's, each key with its values in order.
using StubRecord = std::multimap<std::string, std::string>;

// The first value of a key of a record; a failure naming the key, and an empty
// value, when the record has none.
std::string Field(const StubRecord& record, const std::string& key);

// A game installation for the Windows program in a scratch folder whose name
// holds a space, a non-ASCII letter, an ampersand and parentheses (Windows
// allows no double quotes in names): Data\Quillbrae.exe and Data\winsetup.exe
// are stubs, "User Guide.pdf" is there, a stub PDF viewer waits in a folder of
// its own, and a host-side xdg-open stand-in, which Wine's browser bridge
// calls, is first on the host PATH.
class WineInstallation
{
public:
    static constexpr const char* k_game = "Quillbrae.exe";
    static constexpr const char* k_setup = "winsetup.exe";
    static constexpr const char* k_viewer = "pdf-viewer.exe";
    static constexpr const char* k_xdgOpen = "xdg-open";
    // Everything the launcher may start or open, by the name its records carry.
    static constexpr const char* k_stubs[] = {k_game, k_setup, k_viewer, k_xdgOpen};

    WineInstallation();

    const std::string& Path() const { return m_folder.Path(); }
    std::string GamePath() const { return Path() + "/Data/" + k_game; }
    std::string SetupPath() const { return Path() + "/Data/" + k_setup; }
    std::string GuidePath() const { return Path() + "/User Guide.pdf"; }
    std::string ViewerPath() const { return m_programs.Path() + "/Viewer Apps/" + k_viewer; }

    // What every Wine process of a test runs with, on top of the prefix's.
    std::map<std::string, std::string> Environment() const;

    // The records of one stub, oldest first.
    std::vector<StubRecord> Records(const std::string& stub) const;

private:
    ScratchFolder m_folder;
    ScratchFolder m_programs;
    ScratchFolder m_records;
};

// Tests of the Windows program under Wine, on a private X server, with a
// private Wine prefix (made once in the build folder by the first test) that
// no other Wine program shares while a test runs.
class WineLauncherTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Ends every Wine process of the prefix, so that the next test starts
    // afresh, at 96 DPI.
    void TearDown() override;

    // Sets the screen's DPI that the prefix's programs see from their next
    // start on (Windows' scale: 96 is 100 %, 144 is 150 %).
    void SetScreenDpi(int dpi);
    // A length of the window at 100 % at the screen's scale, rounded as
    // Windows lays out the window.
    int Scaled(int length) const { return (length * m_dpi + 48) / 96; }
    int Percent() const { return m_dpi * 100 / 96; }

    // Starts the launcher in the installation, with these variables added to
    // its environment, and waits for its window to be painted; a fatal failure
    // if it is not.
    void Start(const std::map<std::string, std::string>& environment = {});
    // Runs a Windows program (a path on the host, or a name Wine knows) to its
    // end and gives what it printed; a failure if it does not end in time.
    std::string RunToEnd(const std::vector<std::string>& arguments, double seconds, int* code = nullptr);

    // Registers the stub viewer as the program that opens .pdf documents, or
    // takes away every such registration.
    void RegisterViewer(bool registered);
    // The title and text of the next message box, which is then dismissed; a
    // failure unless it is the launcher's error box, titled as on Linux.
    std::string ReadErrorBox();
    // What a screen reader reads of the launcher through MSAA, and with a
    // button's name, that button pressed as a screen reader presses it.
    std::string ReadAsScreenReader(const std::string& press = std::string());
    // The same with the other ways of accessible_names.exe ("tree",
    // "keep NAME"), with what it prints.
    std::string ReadAsScreenReader(const std::vector<std::string>& how);

    // Where the launcher must stand: centred in the work area.
    Rect LauncherRect() const { return s_x->Centred(Scaled(k_launcherWidth), Scaled(k_launcherHeight)); }
    Picture Screen() const { return s_x->Grab(LauncherRect()); }
    Picture Expected(const std::map<std::string, int>& states = {}) const;
    void ExpectScreen(const std::map<std::string, int>& states, const std::string& what);

    void PointAt(int x, int y) { s_x->MovePointer(LauncherRect().x + x, LauncherRect().y + y); }
    // Places and sizes at 100 %, in window coordinates: one pixel of line,
    // then the place on the panel, which Windows scales.
    Rect ScaledPlace(const Placed& p, int width, int height) const
    {
        return {1 + Scaled(p.x - 1), 1 + Scaled(p.y - 1), Scaled(width), Scaled(height)};
    }
    void PointAtMiddleOf(const Placed& p, int width, int height)
    {
        const Rect r = ScaledPlace(p, width, height);
        PointAt(r.x + r.width / 2, r.y + r.height / 2);
    }
    void PointAway() { s_x->MovePointer(5, 5); }
    // The spot between the button column and the title picture: plain background.
    void PointBetweenButtons() { PointAt(Scaled(215), Scaled(125)); }
    void Click(const Placed& p, int width, int height);
    void Tab();
    // Focuses the window (the focus goes to Play), moves the focus this many
    // buttons on with Tab, and presses and lets go the space bar.
    void PressSpaceOnButton(int tabs);
    // True once the launcher shows that it has handled all the input before:
    // the pointer, taken off the window's buttons and then onto one, lights it
    // only once Windows has handed over every earlier click and key, and taken
    // off again leaves the window as started.
    bool AnswersInput();
    // A check that what came before (a click, a key, a dismissed box) did
    // nothing more than it did already: once the launcher has answered, for a
    // span longer than a Wine program takes to start, the launcher still runs,
    // the window looks as started, it has no other window open, and each stub
    // has exactly the records given (none where none is named).
    void ExpectNothingMore(const std::string& what, const std::map<std::string, size_t>& starts = {});
    bool WindowGone() { return s_x->ViewableWindowsOf(m_launcher->Pid()).empty(); }
    bool WaitForExit(int& code, double seconds = 30.0) { return m_launcher->WaitForExit(code, seconds); }

    static XSession* s_x;
    WineInstallation m_install;
    std::unique_ptr<LauncherProcess> m_launcher;
    Window m_window = 0;
    int m_dpi = 96;
};

// The screen of the tests under Wine: room for the window at 200 %.
const int k_wineScreenWidth = 1920, k_wineScreenHeight = 1200;

// Wine on a loaded machine: a generous limit for anything that waits on it.
const double k_wineSeconds = 60.0;

// Longer than a Wine program takes to start on a loaded machine, so that a
// start or a box that comes late still comes within it.
const double k_wineQuietSeconds = 5.0;

#endif
