// The launcher as assistive technology meets it: a private session bus with
// the accessibility bus on it, the launcher with its accessibility bridge on,
// and its tree read and used over AT-SPI (tests/support/atspi_probe.py), as a
// screen reader or a switch access tool does, with the pointer far from the
// window.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "launcher_clock.h"
#include "launcher_test.h"
#include "website.h"
#include "needed_tool.h"
#include "run_command.h"

namespace
{

using Clock = std::chrono::steady_clock;

// A private session bus and the AT-SPI bus on it, started as a desktop
// session starts them, and ended together, also when the AT-SPI bus does not
// come up.
class AccessibilityBus
{
public:
    explicit AccessibilityBus(const std::string& display)
    {
        for (const char* tool : {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/python3/dist-packages/pyatspi"})
            RequireTool(tool);
        m_atspiBus = ChildProcess({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, [&] {
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 1);
            dup2(devnull, 2);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", m_sessionBus.Address().c_str(), 1);
        });
        const bool up = WaitUntil(
            [&] {
                return RunCommand(Env() + " dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                                          "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "
                                          "string:org.a11y.Bus")
                           .output.find("boolean true") != std::string::npos;
            },
            20.0);
        if (!up)
            throw std::runtime_error("the AT-SPI bus did not come up (is at-spi2-core installed?)");
    }

    const std::string& Address() const { return m_sessionBus.Address(); }
    // The session bus's address as a prefix of a shell command.
    std::string Env() const { return "DBUS_SESSION_BUS_ADDRESS=" + Quoted(Address()); }

private:
    SessionBus m_sessionBus;
    // With the bus of its own that it starts.
    ChildProcess m_atspiBus;
};

// Time enough for a sanitized launcher to end on a loaded machine, far short
// of a countdown run at the real clock's pace.
const double k_atOnceSeconds = 10.0;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class Accessibility : public LauncherTest
{
protected:
    // Made with the first test, so that a bus that does not come up fails
    // that test: a failure in SetUpTestSuite would show as skipped tests.
    void SetUp() override
    {
        UseDesktop(BareServer());
        if (s_bus == nullptr)
            s_bus = new AccessibilityBus(s_x->DisplayName());
    }

    static void TearDownTestSuite()
    {
        delete s_bus;
        s_bus = nullptr;
        LauncherTest::TearDownTestSuite();
    }

    // The launcher with its accessibility bridge on: the fixture turns it off
    // for every other test.
    void StartAccessible(std::map<std::string, std::string> environment = {})
    {
        environment["DBUS_SESSION_BUS_ADDRESS"] = s_bus->Address();
        environment["NO_AT_BRIDGE"] = "0";
        Start({}, environment);
    }

    CommandResult Probe(const std::string& arguments)
    {
        return RunCommand("DISPLAY=" + s_x->DisplayName() + " " + s_bus->Env() + " /usr/bin/python3 " +
                          QUILLBRAE_ATSPI_PROBE + " " + arguments);
    }

    static AccessibilityBus* s_bus;
};

AccessibilityBus* Accessibility::s_bus = nullptr;

TEST_F(Accessibility, ScreenReadersFindTheFiveButtonsByName)
{
    ASSERT_NO_FATAL_FAILURE(StartAccessible());
    const CommandResult tree = Probe("controls " + std::to_string(m_launcher->Pid()));
    ASSERT_EQ(tree.code, 0) << tree.output;
    std::string buttons;
    for (const Placed* button : ButtonsInOrder())
        buttons += std::string("push button\t") + button->name + "\t" + button->description + "\n";
    EXPECT_EQ(tree.output, buttons);
    ExpectUnchanged("reading the accessible tree");
}

// The focus that no pixel shows (see the window tests) still reaches a screen
// reader, which names each button as Tab moves on to it.
TEST_F(Accessibility, ScreenReadersHearTheFocusMoveWithTab)
{
    ASSERT_NO_FATAL_FAILURE(StartAccessible());
    s_x->Focus(m_window);
    // From the first button once round: each of the others, then the first again.
    const std::vector<const Placed*> buttons = ButtonsInOrder();
    const CommandResult focus =
        Probe("focus " + std::to_string(m_launcher->Pid()) + " " + std::to_string(buttons.size()));
    ASSERT_EQ(focus.code, 0) << focus.output;
    std::string heard;
    for (size_t i = 1; i <= buttons.size(); ++i)
        heard += std::string(buttons[i % buttons.size()]->name) + "\n";
    EXPECT_EQ(focus.output, heard);
    ExpectUnchanged("moving the focus");
}

// A failed command's error box, as a screen reader reads it out: what kind of
// box it is, then the toolkit's words naming what failed and the real reason.
TEST_F(Accessibility, ErrorBoxesSayWhatFailedAndWhy)
{
    const struct
    {
        const char* what;
        void (*spoil)(ScratchInstallation& install);
        const Placed* button;
        int width, height;
        std::string (*message)(const ScratchInstallation& install);
    } cases[] = {
        {"no browser", [](ScratchInstallation& install) { install.UnregisterBrowser(); }, &k_titlePicture,
         k_titleWidth, k_titleHeight,
         [](const ScratchInstallation&) -> std::string {
             return std::string("Failed to open URL \"") + k_website + "\" in default browser. "
                    "(No program is registered to open https addresses.)";
         }},
        {"guide missing", [](ScratchInstallation& install) { std::remove(install.GuidePath().c_str()); },
         &Button("manual"), k_menuWidth, k_menuHeight,
         [](const ScratchInstallation& install) -> std::string {
             return "can't open file '" + install.GuidePath() + "' (error 2: No such file or directory)";
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.spoil(m_install);
        ASSERT_NO_FATAL_FAILURE(StartAccessible());
        Click(*c.button, c.width, c.height);
        const CommandResult box = Probe("box " + std::to_string(m_launcher->Pid()));
        ASSERT_EQ(box.code, 0) << box.output;
        EXPECT_EQ(box.output, "Error\n" + c.message(m_install) + "\n");
        ASSERT_NO_FATAL_FAILURE(DismissErrorBox());
        EXPECT_TRUE(m_launcher->Running()) << "the window stays after a failed command";
    }
}

// What a button's click does, seen from outside.
enum class Ending
{
    AtOnce,          // the launcher ends with code 0 within a second
    AfterCountdown,  // it ends with code 0 when the Setup countdown runs out
    Never            // it stays
};

struct ClickCase
{
    const char* button; // the stem of its pictures
    const char* stub;   // the stub program the click starts, if any
    Ending ending;
};

const ClickCase k_clicks[] = {
    {"play", ScratchInstallation::k_game, Ending::AtOnce},
    {"manual", ScratchInstallation::k_viewer, Ending::Never},
    {"setup", ScratchInstallation::k_setup, Ending::AfterCountdown},
    {"quit", nullptr, Ending::AtOnce},
    {"website", ScratchInstallation::k_browser, Ending::Never},
};

void PrintTo(const ClickCase& click, std::ostream* out)
{
    *out << Button(click.button).name;
}

class AccessibleClick : public Accessibility, public ::testing::WithParamInterface<ClickCase>
{
};

// No event of the display follows the click: the pointer rests far away and
// nothing moves, so the launcher must act on the click alone, and on its own
// countdown alone.
TEST_P(AccessibleClick, DoesWhatAMouseClickDoesWithThePointerFarAway)
{
    const ClickCase& click = GetParam();
    std::map<std::string, std::string> environment;
    if (click.ending == Ending::AfterCountdown)
        environment = FastClock();
    ASSERT_NO_FATAL_FAILURE(StartAccessible(environment));

    const CommandResult result =
        Probe("click " + std::to_string(m_launcher->Pid()) + " '" + Button(click.button).name + "'");
    const Clock::time_point clicked = Clock::now();
    ASSERT_EQ(result.code, 0) << result.output;
    EXPECT_EQ(result.output, "done\n");
    if (click.stub != nullptr)
    {
        EXPECT_TRUE(WaitUntil([&] { return m_install.Records(click.stub).size() == 1; }))
            << click.stub << " did not start";
    }

    int code = -1;
    switch (click.ending)
    {
    case Ending::AtOnce:
        // Counted from the click, whatever the wait for the stub took. A
        // sanitized launcher on a loaded machine takes its time to end; what
        // it must not do is wait for a countdown, of 15 minutes here.
        EXPECT_TRUE(m_launcher->WaitForExit(code, std::max(0.0, k_atOnceSeconds - SecondsSince(clicked))))
            << "still running " << k_atOnceSeconds << " s after the click";
        EXPECT_EQ(code, 0);
        break;
    case Ending::AfterCountdown:
        EXPECT_TRUE(m_launcher->WaitForExit(code, k_fastCountdownSeconds + 5.0)) << "the countdown did not close it";
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(SecondsSince(clicked), k_fastCountdownSeconds, 1.0);
        break;
    case Ending::Never:
        if (click.stub != nullptr)
            m_expectedStarts[click.stub] = 1;
        ExpectUnchanged("the click");
        break;
    }
    EXPECT_TRUE(OtherWindows().empty()) << "an error box";
}

INSTANTIATE_TEST_SUITE_P(Buttons, AccessibleClick, ::testing::ValuesIn(k_clicks),
                         [](const ::testing::TestParamInfo<ClickCase>& info) {
                             std::string name = Button(info.param.button).name;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

} // namespace
