#ifndef TESTS_SUPPORT_LAUNCHER_TEST_H
#define TESTS_SUPPORT_LAUNCHER_TEST_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "launcher_process.h"
#include "launcher_screen.h"
#include "scratch_installation.h"
#include "x_session.h"

// Tests of the real launcher on a private X server, started from a scratch
// installation of the game. The server is bare unless the test asks for a
// desktop; each desktop is started once for the whole suite.
class LauncherTest : public ::testing::Test
{
protected:
    static void TearDownTestSuite();

    // The session the next launcher starts in, and its screen scale
    // (GDK_SCALE), on a test screen of the size for that scale; call before Start.
    static void UseDesktop(const Desktop& desktop, int scale = 1, Monitors monitors = Monitors::One);

    // Starts a launcher and waits for its window to be painted; a fatal
    // failure if it is not, so call it inside ASSERT_NO_FATAL_FAILURE.
    void Start(const std::vector<std::string>& arguments = {},
               const std::map<std::string, std::string>& environment = {});
    // The same from another working directory.
    void StartIn(const std::string& folder, const std::map<std::string, std::string>& environment = {});

    // Where the launcher must stand, in device pixels: centred in the work area
    // of the monitor the pointer was on when it started.
    Rect LauncherRect() const
    {
        const int width = k_launcherWidth * s_scale, height = k_launcherHeight * s_scale;
        return {m_area.x + (m_area.width - width) / 2, m_area.y + (m_area.height - height) / 2, width, height};
    }
    Picture Screen() const { return s_x->Grab(LauncherRect()); }
    Picture Expected(const std::map<std::string, int>& states) const;

    // Waits for the window to show the pictures in these states; on failure
    // leaves what it saw and what it wanted in the build folder.
    // Gives whether it did.
    bool ExpectScreen(const std::map<std::string, int>& states, const std::string& what);
    // For what must not happen: once the launcher has handled the input
    // before, the window is as started, no other window has opened, the
    // launcher runs on, and no program has started but m_expectedStarts.
    void ExpectUnchanged(const std::string& what);
    // How many times a stub (ScratchInstallation::k_game, ...) of the
    // installation the launcher runs from has started.
    size_t Starts(const std::string& stub) const;

    // At window coordinates at 100 %, which the scale multiplies.
    bool PointAt(int x, int y)
    {
        return s_x->MovePointer(LauncherRect().x + x * s_scale, LauncherRect().y + y * s_scale);
    }
    bool PointAtMiddleOf(const Placed& p, int width, int height) { return PointAt(p.x + width / 2, p.y + height / 2); }
    // Where the pointer is put before each start: off the window's place, on
    // the first monitor unless the test says otherwise.
    int m_startX = 5, m_startY = -5; // from the bottom if negative
    int StartY() const { return m_startY < 0 ? s_x->Height() + m_startY : m_startY; }
    void PointAway() { s_x->MovePointer(m_startX, StartY()); }
    // Points at it, waits until the pointer is seen there, then clicks; a
    // fatal failure if it never is.
    void Click(const Placed& p, int width, int height);
    void Tab();

    // The launcher's windows other than its main one: error boxes.
    std::vector<Window> OtherWindows();
    // Waits for an error box, checks its title and dismisses it with a close request.
    void DismissErrorBox();

    static XSession* s_x;
    static int s_scale;
    static std::map<std::string, std::unique_ptr<XSession>> s_sessions;
    // Why each desktop that did not start failed: the tests after the first
    // that wanted it fail with the same error at once, rather than each
    // waiting for it to start again.
    static std::map<std::string, std::string> s_failedStarts;
    // The launcher program under test, unless a test says otherwise.
    std::string m_program = LauncherUnderTest();
    ScratchInstallation m_install;
    std::unique_ptr<LauncherProcess> m_launcher;
    Window m_window = 0;
    Rect m_area; // the work area the launcher started in
    std::string m_records; // where its stubs write down their starts
    // The starts of each stub that the test has asked for so far.
    std::map<std::string, size_t> m_expectedStarts;

private:
    void Launch(const std::string& folder, const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& environment);
};

#endif
