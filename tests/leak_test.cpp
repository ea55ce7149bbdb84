// The launcher built with LeakSanitizer: hovered, pressed and clicked all over
// in a scratch installation, then quit. A leak makes it end with code 23 and
// a report on its standard error.

#include <gtest/gtest.h>

#include <string>

#include "launcher_test.h"

namespace
{

using LeakCheck = LauncherTest;

TEST_F(LeakCheck, UsingEveryButtonAndQuittingLeavesNoLeakOfOurs)
{
    m_program = QUILLBRAE_LEAKCHECK_LAUNCHER;
    // Whole stacks, and GLib's objects from malloc (see lsan.supp).
    ASSERT_NO_FATAL_FAILURE(Start({}, {{"G_SLICE", "always-malloc"},
                                       {"LSAN_OPTIONS", "suppressions=" QUILLBRAE_LSAN_SUPPRESSIONS
                                                        ":fast_unwind_on_malloc=0:print_suppressions=0"}}));
    for (const Placed& button : k_menuButtons)
    {
        PointAtMiddleOf(button, k_menuWidth, k_menuHeight);
        ExpectScreen({{button.stem, 2}}, "the hover picture");
    }
    // User Guide, Setup and the title picture do their work and leave the window open.
    for (const Placed* button : {&Button("manual"), &Button("setup")})
        Click(*button, k_menuWidth, k_menuHeight);
    Click(k_titlePicture, k_titleWidth, k_titleHeight);
    ASSERT_TRUE(WaitUntil([&] { return m_install.Records(ScratchInstallation::k_browser).size() == 1; }));
    // Play pressed, let go elsewhere.
    PointAtMiddleOf(Button("play"), k_menuWidth, k_menuHeight);
    s_x->PressButton();
    PointAt(215, 125);
    s_x->ReleaseButton();

    Click(Button("quit"), k_menuWidth, k_menuHeight);
    int code = -1;
    ASSERT_TRUE(m_launcher->WaitForExit(code, 30.0));
    EXPECT_EQ(m_launcher->Stderr().find("LeakSanitizer"), std::string::npos) << m_launcher->Stderr();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(m_install.Records(ScratchInstallation::k_viewer).size() == 1);
    EXPECT_TRUE(m_install.Records(ScratchInstallation::k_setup).size() == 1);
}

} // namespace
