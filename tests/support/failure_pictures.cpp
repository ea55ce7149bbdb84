/*
 * Writes pictures as PPM files named after the running gtest test, so a test must be in progress:
 * current_test_info gives null outside one.
 */
#include "failure_pictures.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

std::string FailurePath(const std::string& prefix, const std::string& what)
{
    // Tests over desktops are named "Test/desktop".
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A slash left in would be taken as a folder; with it replaced, Test/desktop and "seen" give
    // Test-desktop-seen.ppm.
    std::replace(name.begin(), name.end(), '/', '-');
    return std::string(QUILLBRAE_TEST_OUTPUT) + "/" + prefix + name + "-" + what + ".ppm";
}

} // namespace

std::string DumpPicture(const std::string& what, const Picture& picture, const std::string& prefix)
{
    const std::string path = FailurePath(prefix, what);
    WritePpm(path, picture);
    return path;
}

std::string DumpSeenAndWanted(const Picture& seen, const Picture& wanted, const std::string& prefix)
{
    DumpPicture("seen", seen, prefix);
    DumpPicture("wanted", wanted, prefix);
    return FailurePath(prefix, "*");
}
