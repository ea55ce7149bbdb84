/*
 * Builds a scratch game installation of stub programs, runs the launcher in it under Wine, and
 * judges it by screen pictures and by the records the stubs leave. The suite shares one X session,
 * made before the Wine prefix because making the prefix already starts programs on that display.
 * Start must come before whatever needs the launcher's process or window; input then goes through
 * the X session, and polling waits until the screen matches an expected picture. The prefix
 * outlives each test, so TearDown ends its processes and puts a changed DPI back.
 */
#include "wine_launcher_test.h"

#include "failure_pictures.h"
#include "needed_tool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace
{

const char* const k_wine = "/usr/lib/wine/wine64";
const char* const k_wineserver = "/usr/lib/wine/wineserver";

// Makes the parent folders first and replaces a file already there, so one call is enough for a
// path in a new scratch folder.
void Install(const std::string& from, const std::string& to)
{
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void WriteFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The prefix's own settings: quiet, no mono or gecko installer, and nothing
// written to the host's desktop menus.
std::map<std::string, std::string> PrefixEnvironment()
{
    return {
        {"WINEPREFIX", QUILLBRAE_WINE_PREFIX},
        {"WINELOADER", k_wine},
        {"WINEDEBUG", "-all"},
        {"WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree,mshtml="},
    };
}

// A process of the prefix, started on the test's X server and left to end.
bool RunHostProgram(const std::string& display, const std::vector<std::string>& argv, double seconds)
{
    // The first element is the program itself and goes in separately below, so argv must not be
    // empty.
    std::vector<std::string> arguments(argv.begin() + 1, argv.end());
    LauncherProcess process(display, "/", arguments, PrefixEnvironment(), argv.front());
    int code = -1;
    // The code counts only if the process ended in time: a timeout and a non-zero code both give
    // false.
    return process.WaitForExit(code, seconds) && code == 0;
}

// Made once, the first time a test needs it: about a quarter of a minute.
void MakePrefix(const std::string& display)
{
    // The marker is written last. If making the prefix breaks off halfway, the marker is missing,
    // and the next run removes what is there and begins again.
    const std::string ready = std::string(QUILLBRAE_WINE_PREFIX) + "/quillbrae-ready";
    if (fs::exists(ready))
        return;
    RequireTool(k_wine);
    RequireTool(k_wineserver);
    fs::remove_all(QUILLBRAE_WINE_PREFIX);
    // wineserver -w returns once the prefix's server has ended, and with it the setting up that
    // wineboot began. Without it the marker could be written while that work was still going on.
    if (!RunHostProgram(display, {k_wine, "wineboot", "-i"}, 300) ||
        !RunHostProgram(display, {k_wineserver, "-w"}, 120))
        throw std::runtime_error("wineboot -i failed for " + std::string(QUILLBRAE_WINE_PREFIX));
    WriteFile(ready, "");
}

} // namespace

std::string WindowsPath(const std::string& hostPath)
{
    // Needs an absolute host path: "/tmp/a/b.exe" becomes "Z:\tmp\a\b.exe".
    std::string path = "Z:" + hostPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string Field(const StubRecord& record, const std::string& key)
{
    const auto found = record.find(key);
    if (found != record.end())
        return found->second;
    // The failure lists the whole record, so that a misspelt key or a missing line can be told
    // apart. It does not stop the test: the caller goes on with an empty string.
    std::string lines;
    for (const auto& [name, value] : record)
        lines += "\n  " + name + "\t" + value;
    ADD_FAILURE() << "the record has no " << key << ":" << lines;
    return std::string();
}

WineInstallation::WineInstallation()
    : m_folder("Quill brae Spiel \xc3\xbc & (x)"), m_programs("programs"), m_records("records")
{
    // The same stub is installed under three names. It names its records after its own file, and
    // so Records can tell which of the three was started.
    Install(QUILLBRAE_WINDOWS_STUB, GamePath());
    Install(QUILLBRAE_WINDOWS_STUB, SetupPath());
    Install(QUILLBRAE_WINDOWS_STUB, ViewerPath());
    Install(QUILLBRAE_STUB_PROGRAM, m_programs.Path() + "/bin/" + k_xdgOpen);
    WriteFile(GuidePath(), "%PDF-1.4\n% stands in for the user guide\n");
}

std::map<std::string, std::string> WineInstallation::Environment() const
{
    std::map<std::string, std::string> env = PrefixEnvironment();
    env["QUILLBRAE_RECORDS"] = WindowsPath(m_records.Path());
    env["RECORD_DIR"] = m_records.Path();
    env["PATH"] = m_programs.Path() + "/bin:/usr/bin:/bin";
    return env;
}

std::vector<StubRecord> WineInstallation::Records(const std::string& stub) const
{
    std::vector<std::pair<fs::file_time_type, StubRecord>> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_records.Path()))
    {
        const std::string name = entry.path().filename().string();
        // The dot after the name keeps out a stub whose name merely begins alike. A ".part" file
        // is a record still being written, which the Windows stub renames when it is whole.
        if (name.rfind(stub + ".", 0) != 0 || name.find(".part") != std::string::npos)
            continue;
        StubRecord record;
        std::istringstream lines(ReadFileBytes(entry.path().string()));
        // Splits at the first tab, so a value may hold further tabs. A line without one becomes
        // both key and value, since npos + 1 is 0.
        for (std::string line; std::getline(lines, line);)
            record.emplace(line.substr(0, line.find('\t')), line.substr(line.find('\t') + 1));
        found.emplace_back(entry.last_write_time(), record);
    }
    // Orders by the files' times alone; records with equal times come in no particular order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<StubRecord> records;
    for (const auto& f : found)
        records.push_back(f.second);
    return records;
}

XSession* WineLauncherTest::s_x = nullptr;

void WineLauncherTest::SetUpTestSuite()
{
    s_x = new XSession(BareServer(), k_wineScreenWidth, k_wineScreenHeight);
    MakePrefix(s_x->DisplayName());
}

void WineLauncherTest::TearDownTestSuite()
{
    delete s_x;
    s_x = nullptr;
}

// -k ends the server and the prefix's programs, -w waits until it has gone. The DPI comes last
// because it is stored in the prefix and would reach the next test, whose own m_dpi starts at 96
// again.
void WineLauncherTest::TearDown()
{
    RunHostProgram(s_x->DisplayName(), {k_wineserver, "-k"}, 30);
    RunHostProgram(s_x->DisplayName(), {k_wineserver, "-w"}, 30);
    if (m_dpi != 96)
        SetScreenDpi(96);
}

// Wine reads the setting when its server starts: the prefix's server is ended
// after the change, and the next program starts a new one.
void WineLauncherTest::SetScreenDpi(int dpi)
{
    // The outcome is checked only after the server has been stopped, so that it is stopped even
    // when reg fails. m_dpi changes only on success, and the expected sizes keep to the old scale
    // otherwise.
    const bool done = RunHostProgram(s_x->DisplayName(),
                                     {k_wine, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                                      "REG_DWORD", "/d", std::to_string(dpi), "/f"},
                                     k_wineSeconds);
    RunHostProgram(s_x->DisplayName(), {k_wineserver, "-k"}, 30);
    RunHostProgram(s_x->DisplayName(), {k_wineserver, "-w"}, 30);
    ASSERT_TRUE(done) << "reg add LogPixels " << dpi << " failed";
    m_dpi = dpi;
}

void WineLauncherTest::Start(const std::map<std::string, std::string>& environment)
{
    // A pointer left over a button by an earlier test would light it, and the picture of the
    // launcher as started would not match.
    PointAway();
    std::map<std::string, std::string> env = m_install.Environment();
    // The caller's variables are put in last and so replace the installation's own of the same
    // name.
    for (const auto& [name, value] : environment)
        env[name] = value;
    ASSERT_TRUE(fs::exists(QUILLBRAE_WINDOWS_LAUNCHER))
        << QUILLBRAE_WINDOWS_LAUNCHER << " is missing: build it with scripts/windows --tests";
    m_launcher = std::make_unique<LauncherProcess>(s_x->DisplayName(), m_install.Path(),
                                                   std::vector<std::string>{QUILLBRAE_WINDOWS_LAUNCHER},
                                                   env, k_wine);
    // Waits for exactly one window, because front() below needs a list that is not empty.
    ASSERT_TRUE(WaitUntil([&] { return s_x->ViewableWindowsOf(m_launcher->Pid()).size() == 1; }, k_wineSeconds))
        << "no launcher window appeared";
    m_window = s_x->ViewableWindowsOf(m_launcher->Pid()).front();
    ExpectScreen({}, "the launcher as started");
    // ExpectScreen records a failure without returning, and this makes it fatal. HasFailure also
    // counts failures recorded earlier in the test. Only Start returns here; the caller has to
    // check for itself before going on.
    ASSERT_FALSE(HasFailure());
}

std::string WineLauncherTest::RunToEnd(const std::vector<std::string>& arguments, double seconds, int* code)
{
    LauncherProcess process(s_x->DisplayName(), m_install.Path(), arguments, m_install.Environment(), k_wine);
    int exitCode = -1;
    EXPECT_TRUE(process.WaitForExit(exitCode, seconds)) << arguments.front() << " did not end";
    if (code != nullptr)
        *code = exitCode;
    return process.Stdout();
}

void WineLauncherTest::RegisterViewer(bool registered)
{
    // A key with a minus sign before it is deleted. Both keys go in either case, so registering
    // never builds on what an earlier call left.
    std::string script = "REGEDIT4\r\n\r\n[-HKEY_CLASSES_ROOT\\.pdf]\r\n\r\n[-HKEY_CLASSES_ROOT\\QuillbraeTest.Document]\r\n\r\n";
    if (registered)
    {
        std::string command = "\"" + WindowsPath(m_install.ViewerPath()) + "\" \"%1\"";
        std::string escaped;
        // Strings in a .reg file need a backslash before each backslash and quote: "Z:\v.exe" "%1"
        // is written as \"Z:\\v.exe\" \"%1\".
        for (char c : command)
            escaped += c == '\\' || c == '"' ? std::string("\\") + c : std::string(1, c);
        script += "[HKEY_CLASSES_ROOT\\.pdf]\r\n@=\"QuillbraeTest.Document\"\r\n\r\n"
                  "[HKEY_CLASSES_ROOT\\QuillbraeTest.Document\\shell\\open\\command]\r\n@=\"" +
                  escaped + "\"\r\n";
    }
    const ScratchFolder folder("registry");
    WriteFile(folder.Path() + "/viewer.reg", script);
    int code = -1;
    // /S keeps regedit from asking for confirmation, a box that nobody would answer here.
    RunToEnd({"regedit", "/S", WindowsPath(folder.Path() + "/viewer.reg")}, k_wineSeconds, &code);
    ASSERT_EQ(code, 0) << "regedit failed";
}

std::string WineLauncherTest::ReadErrorBox()
{
    int code = -1;
    // Ten seconds more than the 60 the program itself waits for a box, so that it can end with its
    // own code when none appears instead of being cut off.
    const std::string text = RunToEnd({QUILLBRAE_ERROR_BOX_TEXT, "60"}, k_wineSeconds + 10, &code);
    EXPECT_EQ(code, 0) << "no message box appeared";
    if (code == 0)
    {
        // The program prints the title as the first line and the box's text below it, so what
        // stands before the first line break is the title.
        EXPECT_EQ(text.substr(0, text.find('\n')), "Quillbrae Error") << "the box is titled as on Linux";
    }
    return text;
}

std::string WineLauncherTest::ReadAsScreenReader(const std::string& press)
{
    const std::string seen =
        ReadAsScreenReader(press.empty() ? std::vector<std::string>() : std::vector<std::string>{"press", press});
    if (!press.empty())
    {
        // The exit code, checked in the other overload, is not enough for a press: the printed
        // result must also be zero for this very button.
        EXPECT_NE(seen.find("pressed " + press + ": 0x00000000\n"), std::string::npos) << seen;
    }
    return seen;
}

std::string WineLauncherTest::ReadAsScreenReader(const std::vector<std::string>& how)
{
    std::vector<std::string> arguments = {QUILLBRAE_ACCESSIBLE_NAMES, "60"};
    arguments.insert(arguments.end(), how.begin(), how.end());
    int code = -1;
    const std::string seen = RunToEnd(arguments, k_wineSeconds + 10, &code);
    EXPECT_EQ(code, 0) << seen;
    return seen;
}

// A picture drawn for the Windows program at a scale above 100 % (play1_150.bmp,
// at 200 % play1_2x.bmp), read once.
const Picture& ScaledFace(const std::string& stem, int state, int percent)
{
    // Kept for the whole run. References into a std::map stay valid as others are added, so the
    // callers may hold on to what they get.
    static std::map<std::string, Picture> cache;
    const std::string name = stem + std::to_string(state) + (percent == 200 ? "_2x" : "_" + std::to_string(percent));
    auto found = cache.find(name);
    if (found == cache.end())
        found = cache.emplace(name, ReadBmp(ResourcePath(name + ".bmp"))).first;
    return found->second;
}

// At 100 % as on Linux; at other scales a line one pixel wide, as Windows
// draws it at every scale, and each picture drawn for the scale at its place.
Picture WineLauncherTest::Expected(const std::map<std::string, int>& states) const
{
    // The line's colour is taken from the window's own corner pixel, so a picture is expected only
    // relative to the screen at this moment. The corner itself therefore always matches; the rest
    // of the edge must have the same colour.
    const Picture screen = Screen();
    if (m_dpi == 96)
        return ExpectedWindow(screen.At(0, 0), states);
    Picture window(Scaled(k_launcherWidth), Scaled(k_launcherHeight));
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            if (x == 0 || y == 0 || x == window.width - 1 || y == window.height - 1)
                std::copy(screen.At(0, 0), screen.At(0, 0) + 3, window.At(x, y));
    for (const Placed& button : k_menuButtons)
    {
        // A button not named in states is expected in state 1, its plain face; state 2 is the one
        // under the pointer.
        const auto state = states.find(button.stem);
        // The line stays one pixel wide, so only the part behind it is scaled: at 144 DPI x = 11
        // gives 1 + Scaled(10) = 16, where Scaled(11) would give 17.
        const Rect r = ScaledPlace(button, k_menuWidth, k_menuHeight);
        window.Paste(ScaledFace(button.stem, state == states.end() ? 1 : state->second, Percent()), r.x, r.y);
    }
    const Rect r = ScaledPlace(k_titlePicture, k_titleWidth, k_titleHeight);
    window.Paste(ScaledFace(k_titlePicture.stem, 1, Percent()), r.x, r.y);
    return window;
}

void WineLauncherTest::ExpectScreen(const std::map<std::string, int>& states, const std::string& what)
{
    // Both pictures are made anew at each try, as the window may still be painting and the
    // expected one depends on its corner pixel.
    if (WaitUntil([&] { return Screen() == Expected(states); }, 10.0))
        return;
    ADD_FAILURE() << "the window does not show " << what << "; see "
                  << DumpSeenAndWanted(Screen(), Expected(states), "wine-");
}

void WineLauncherTest::Click(const Placed& p, int width, int height)
{
    PointAtMiddleOf(p, width, height);
    // A menu button shows that the pointer is over it; only then the click.
    if (std::string(p.stem) != k_titlePicture.stem)
    {
        // The title picture is left out because it is not one of the menu buttons that light up.
        // If a button does not light up, the assertion returns before anything is clicked.
        const Rect r = LauncherRect();
        const Picture& hover = Face(p.stem, 2);
        ASSERT_TRUE(WaitUntil([&] { return s_x->Grab({r.x + p.x, r.y + p.y, hover.width, hover.height}) == hover; },
                              10.0))
            << p.stem << " shows no hover picture under the pointer";
    }
    s_x->PressButton();
    s_x->ReleaseButton();
}

void WineLauncherTest::Tab()
{
    s_x->KeyDown(XK_Tab);
    s_x->KeyUp(XK_Tab);
}

void WineLauncherTest::PressSpaceOnButton(int tabs)
{
    s_x->Focus(m_window);
    for (int i = 0; i < tabs; ++i)
        Tab();
    s_x->KeyDown(XK_space);
    s_x->KeyUp(XK_space);
}

// Windows hands a thread its clicks, keys and pointer moves in the order they
// came, and a button is lit by the move only as the launcher handles it; the
// Wine server answering for the window, or a message sent to it, would come
// before input still waiting in the queue.
bool WineLauncherTest::AnswersInput()
{
    // Any menu button would do as the marker, as it is only pointed at and never pressed.
    const Placed& marker = Button("manual");
    // A window that has gone answers nothing: no need to wait for it.
    auto shows = [&](const std::map<std::string, int>& states) {
        // A vanished window ends the wait at once, and the second test then turns that into false.
        return WaitUntil([&] { return WindowGone() || Screen() == Expected(states); }, 10.0) && !WindowGone();
    };
    // Starts off the buttons: if the pointer already lay on the marker, its lit picture could be
    // an old one and would prove nothing about the input before.
    PointBetweenButtons();
    if (!shows({}))
        return false;
    PointAtMiddleOf(marker, k_menuWidth, k_menuHeight);
    if (!shows({{marker.stem, 2}}))
        return false;
    PointBetweenButtons();
    return shows({});
}

void WineLauncherTest::ExpectNothingMore(const std::string& what, const std::map<std::string, size_t>& starts)
{
    EXPECT_TRUE(AnswersInput()) << "the launcher did not answer the pointer after " << what;
    // A stub missing from starts is expected to have run zero times, so an unexpected start counts
    // against the launcher without being named.
    auto expectedStarts = [&](const char* stub) {
        const auto given = starts.find(stub);
        return given == starts.end() ? size_t(0) : given->second;
    };
    auto startsAsGiven = [&] {
        for (const char* stub : WineInstallation::k_stubs)
            if (m_install.Records(stub).size() != expectedStarts(stub))
                return false;
        return true;
    };
    // Taken once, before the watch, so that a later change of the line's colour shows as a
    // difference too.
    const Picture wanted = Expected({});
    auto windows = [&] { return s_x->ViewableWindowsOf(m_launcher->Pid()).size(); };
    // Watched from the answer on: anything the input set going shows within
    // the span, however late the launcher got to it.
    WaitUntil([&] { return !m_launcher->Running() || windows() != 1 || !startsAsGiven() || !(Screen() == wanted); },
              k_wineQuietSeconds);
    // The watch ends early at the first departure, and its result is not used. The checks from
    // here on look at each condition again, so that the failure says which one broke.
    EXPECT_TRUE(m_launcher->Running()) << what << " ended the launcher";
    // Counted once for both checks: 0 means the window was closed, 2 or more that another was
    // opened.
    const size_t open = windows();
    EXPECT_NE(open, 0u) << what << " closed the window";
    EXPECT_LE(open, 1u) << what << " opened a window";
    for (const char* stub : WineInstallation::k_stubs)
    {
        EXPECT_EQ(m_install.Records(stub).size(), expectedStarts(stub)) << what << ": how often " << stub << " ran";
    }
    EXPECT_TRUE(Screen() == wanted) << what << " changed the window";
}
