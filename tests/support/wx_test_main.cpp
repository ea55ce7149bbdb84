// main() for tests that need the toolkit's GUI side up (bitmaps, the error
// log as the launcher has it): a private X server, then the toolkit.

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/app.h>

#include "x_session.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The build lists the tests with a time limit of a few seconds; a loaded
    // machine can take longer than that to bring up a server that listing
    // does not need.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    XSession x;
    setenv("DISPLAY", x.DisplayName().c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
