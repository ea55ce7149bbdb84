// The Debian package that `cpack` makes from the build (the package_build
// test makes it first): its contents and fields, what Debian's own checkers
// make of it, its desktop entry, its icon, its changelog, and the launcher it
// carries, unpacked, looked at and started.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>

#include "launcher_test.h"
#include "needed_tool.h"
#include "run_command.h"

namespace
{

namespace fs = std::filesystem;

const std::string k_program = "opt/quillbrae/quillbrae-launcher";
const std::string k_entry = "usr/share/applications/quillbrae-launcher.desktop";
const std::string k_icon = "usr/share/icons/hicolor/48x48/apps/quillbrae-launcher.png";
const std::string k_copyright = "usr/share/doc/quillbrae-launcher/copyright";
const std::string k_changelog = "usr/share/doc/quillbrae-launcher/changelog.Debian.gz";
const std::string k_overrides = "usr/share/lintian/overrides/quillbrae-launcher";

std::string Package()
{
    for (const auto& entry : fs::directory_iterator(QUILLBRAE_PACKAGE_DIR))
        if (entry.path().extension() == ".deb")
            return entry.path().string();
    return "";
}

std::string Trimmed(const std::string& text)
{
    const size_t end = text.find_last_not_of(" \n");
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// This machine's Debian release, as /etc/os-release numbers it ("12").
std::string DebianRelease()
{
    std::istringstream lines(ReadFileBytes("/etc/os-release"));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("VERSION_ID=", 0) == 0)
        {
            std::string release = line.substr(11);
            release.erase(std::remove(release.begin(), release.end(), '"'), release.end());
            return release;
        }
    return "";
}

// The package names of a Depends field, alternatives included.
std::set<std::string> DependedOn(const std::string& field)
{
    std::set<std::string> names;
    std::istringstream words(field);
    bool name = true;
    for (std::string word; words >> word;)
    {
        if (name)
            names.insert(word.substr(0, word.find_first_of(",(")));
        name = word.back() == ',' || word == "|";
    }
    return names;
}

// Where the dynamic loader finds a library, from ldd's "name => path (address)".
std::string LibraryPath(const std::string& ldd, const std::string& library)
{
    const size_t line = ldd.find("\t" + library + " => ");
    if (line == std::string::npos)
        return "";
    const size_t path = line + library.size() + 5;
    return ldd.substr(path, ldd.find(' ', path) - path);
}

// The installed packages that hold these files, by file. dpkg knows a file
// by the path its package gives, with /usr or without, which the loader's
// path may not be; one query for all, as each reads dpkg's whole database.
std::map<std::string, std::string> OwningPackages(const std::vector<std::string>& paths)
{
    std::string query = "dpkg -S";
    for (const std::string& path : paths)
        query += " " + Quoted(path) + " " + Quoted(path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path);
    std::map<std::string, std::string> owners;
    std::istringstream lines(RunCommand(query).output);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t separator = line.find(": /");
        if (separator == std::string::npos)
            continue;
        std::string file = line.substr(separator + 2);
        if (file.rfind("/usr/", 0) == 0)
            file = file.substr(4);
        owners[file] = line.substr(0, line.find_first_of(":,"));
    }
    std::map<std::string, std::string> byPath;
    for (const std::string& path : paths)
    {
        const std::string file = path.rfind("/usr/", 0) == 0 ? path.substr(4) : path;
        if (owners.count(file) != 0)
            byPath[path] = owners[file];
    }
    return byPath;
}

// The package unpacked into a scratch root.
class UnpackedPackage : public LauncherTest
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Package().empty()) << "no package in " << QUILLBRAE_PACKAGE_DIR;
        for (const char* tool : {"dpkg-deb", "desktop-file-validate"})
            RequireTool(tool);
        const auto [output, code] = RunCommand("dpkg-deb -x " + Quoted(Package()) + " " + Quoted(m_root.Path()));
        ASSERT_EQ(code, 0) << output;
    }

    std::string Unpacked(const std::string& file) const { return m_root.Path() + "/" + file; }

    ScratchFolder m_root{"root"};
};

} // namespace

TEST(DebianPackage, HoldsExactlyTheLauncherItsDesktopFilesAndDebiansDocuments)
{
    ASSERT_FALSE(Package().empty());
    const auto [listing, code] = RunCommand("dpkg-deb -c " + Quoted(Package()));
    ASSERT_EQ(code, 0) << listing;
    std::set<std::string> files;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != 'd')
            files.insert(line.substr(line.find("./") + 2));
    EXPECT_EQ(files, (std::set<std::string>{k_program, k_entry, k_icon, k_copyright, k_changelog, k_overrides}));
}

// Debian's package checker at its most exacting finds no error and no
// warning. What it rightly flags for Debian's archive but is right here (a
// package in /opt, the toolkit's licence quoted with its old address) is
// overridden in the package, and nothing else is.
TEST(DebianPackage, LintianFindsNoErrorOrWarning)
{
    RequireTool("lintian");
    const auto [report, code] =
        RunCommand("lintian --pedantic --display-info --fail-on error,warning " + Quoted(Package()));
    EXPECT_EQ(code, 0) << report;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0)
            ADD_FAILURE() << line;

    // Shown, the overridden tags count as failures; only the lines matter here.
    const std::string overrides = RunCommand("lintian --show-overrides " + Quoted(Package())).output;
    std::istringstream overridden(overrides);
    int folder = 0;
    for (std::string line; std::getline(overridden, line);)
        if (line.rfind("O: ", 0) == 0)
        {
            folder += line.find(" dir-or-file-in-opt ") != std::string::npos;
            EXPECT_TRUE(line.find(" dir-or-file-in-opt ") != std::string::npos ||
                        line.find(" old-fsf-address-in-copyright-file") != std::string::npos)
                << line;
        }
    EXPECT_GT(folder, 0) << "the override of the folder in /opt is not used:\n" << overrides;
}

TEST(DebianPackage, NamesItselfAndTheReleaseItIsBuiltFor)
{
    const auto [fields, code] = RunCommand("dpkg-deb -f " + Quoted(Package()));
    ASSERT_EQ(code, 0) << fields;
    const std::string version = "1.0.0-1+deb" + DebianRelease();
    const std::vector<std::string> expected_fields{
        "Package: quillbrae-launcher\n", "Version: " + version + "\n", "Section: games\n",
        "Maintainer: Quillbrae launcher team <launcher@quillbrae.example>\n",
        "Description: launcher of the game Quillbrae\n"};
    for (const std::string& expected : expected_fields)
        EXPECT_NE(fields.find(expected), std::string::npos) << expected << " in\n" << fields;
    const auto [architecture, dpkg_code] = RunCommand("dpkg --print-architecture");
    ASSERT_EQ(dpkg_code, 0) << architecture;
    EXPECT_EQ(fs::path(Package()).filename().string(),
              "quillbrae-launcher_" + version + "_" + Trimmed(architecture) + ".deb");
}

// apt resolves the package's dependencies against this release without
// changing anything on the machine.
TEST(DebianPackage, InstallsOnTheReleaseItIsBuiltFor)
{
    RequireTool("apt-get");
    const auto [output, code] =
        RunCommand("apt-get install --simulate --reinstall --no-install-recommends " + Quoted(Package()));
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("Inst quillbrae-launcher "), std::string::npos) << output;
}

// Each library the packaged launcher links, by the package of this release
// that holds it.
TEST_F(UnpackedPackage, DependsOnThePackageOfEachLibraryTheLauncherLinks)
{
    RequireTool("readelf");
    const auto [dynamic, code] = RunCommand("readelf -d " + Quoted(Unpacked(k_program)));
    ASSERT_EQ(code, 0) << dynamic;
    const auto [resolved, ldd_code] = RunCommand("ldd " + Quoted(Unpacked(k_program)));
    ASSERT_EQ(ldd_code, 0) << resolved;
    const auto [fields, dpkg_code] = RunCommand("dpkg-deb -f " + Quoted(Package()) + " Depends");
    ASSERT_EQ(dpkg_code, 0) << fields;
    const std::set<std::string> depends = DependedOn(fields);

    std::map<std::string, std::string> libraries; // name, where the loader finds it
    std::istringstream lines(dynamic);
    for (std::string line; std::getline(lines, line);)
        if (line.find("(NEEDED)") != std::string::npos)
        {
            const size_t name = line.find('[') + 1;
            const std::string library = line.substr(name, line.find(']') - name);
            libraries[library] = LibraryPath(resolved, library);
        }
    std::vector<std::string> paths;
    for (const auto& [library, path] : libraries)
        if (!path.empty())
            paths.push_back(path);
    const std::map<std::string, std::string> owners = OwningPackages(paths);
    for (const auto& [library, path] : libraries)
    {
        ASSERT_EQ(owners.count(path), 1u) << library << " belongs to no package:\n" << resolved;
        EXPECT_EQ(depends.count(owners.at(path)), 1u)
            << library << " is in " << owners.at(path) << "; Depends: " << fields;
    }
    // The toolkit's two libraries and the C library at least.
    EXPECT_GE(libraries.size(), 3u) << dynamic;
}

TEST_F(UnpackedPackage, DesktopEntryIsValidAndPointsAtTheInstallationFolder)
{
    const auto [complaints, code] = RunCommand("desktop-file-validate " + Quoted(Unpacked(k_entry)));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(complaints, "") << "no error or warning";
    const std::string entry = ReadFileBytes(Unpacked(k_entry));
    for (const char* line : {"\nExec=\"/opt/quillbrae/quillbrae-launcher\"\n", "\nPath=/opt/quillbrae\n",
                             "\nIcon=quillbrae-launcher\n", "\nCategories=Game;\n", "\nType=Application\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
}

TEST_F(UnpackedPackage, IconIsTheProgramIconAs48PixelPngWithAlpha)
{
    wxInitializer toolkit;
    wxImage::AddHandler(new wxPNGHandler);
    wxImage png;
    ASSERT_TRUE(png.LoadFile(Unpacked(k_icon), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(png.GetWidth(), 48);
    ASSERT_EQ(png.GetHeight(), 48);
    ASSERT_TRUE(png.HasAlpha());

    // The icon file's image: 48 bottom-up rows of blue, green, red, alpha.
    const std::string ico = ReadFileBytes(ResourcePath("quillbrae.ico"));
    const size_t pixels = 6 + 16 + 40;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
        {
            const unsigned char* bgra = reinterpret_cast<const unsigned char*>(&ico[pixels + ((47 - y) * 48 + x) * 4]);
            const std::vector<int> want{bgra[2], bgra[1], bgra[0], bgra[3]};
            const std::vector<int> got{png.GetRed(x, y), png.GetGreen(x, y), png.GetBlue(x, y), png.GetAlpha(x, y)};
            ASSERT_EQ(got, want) << x << "," << y;
        }
}

// hardening-check's verdict on each protection of a program, by its name.
std::map<std::string, std::string> HardeningVerdicts(const std::string& program)
{
    const auto [report, code] = RunCommand("hardening-check " + Quoted(program));
    std::map<std::string, std::string> verdicts;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t colon = line.find(": ");
        if (line.rfind(" ", 0) == 0 && colon != std::string::npos)
            verdicts[line.substr(1, colon - 1)] = line.substr(colon + 2);
    }
    return verdicts;
}

// The flags Debian builds its own programs with on this release, its
// hardening in full, each with a space before it.
std::string DebianFlags()
{
    const auto [flags, code] = RunCommand("DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS");
    return code == 0 ? " " + flags : "";
}

// Whether the C library's start files, linked into every program, carry the
// marks of control-flow protection; without them no program on this system
// carries them, whatever it is compiled with.
bool StartFilesMarkedForControlFlow()
{
    const auto [notes, code] = RunCommand("readelf -n /usr/lib/$(gcc -print-multiarch)/Scrt1.o");
    return code == 0 && notes.find("x86 feature: IBT, SHSTK") != std::string::npos;
}

// Every protection hardening-check can judge is in the packaged launcher, and
// in a small program built with the same flags whose code shows each one.
// What the launcher's code gives it nothing to show (a call that fortification
// can check, a stack allocation whose size is known only at run time) the
// small program shows. The system itself may not give a protection: branch
// protection is not amd64's, and the marks of control-flow protection are
// missing from the C library's start files on Debian 12 and 13; then the
// small program shows that its code was compiled for control-flow protection.
TEST_F(UnpackedPackage, ProgramIsHardenedAsDebiansOwn)
{
    RequireTool("hardening-check");
    RequireTool("readelf");
    const std::string probe = QUILLBRAE_HARDENING_PROBE;
    const std::string flags = DebianFlags();
    const bool stack_clash = flags.find(" -fstack-clash-protection") != std::string::npos;
    const bool control_flow = flags.find(" -fcf-protection") != std::string::npos;
    const bool branch = flags.find(" -mbranch-protection") != std::string::npos;
    const bool marks = StartFilesMarkedForControlFlow();
    for (const std::string& program : {Unpacked(k_program), probe})
    {
        SCOPED_TRACE(program);
        const bool launcher = program != probe;
        const std::map<std::string, std::string> verdicts = HardeningVerdicts(program);
        ASSERT_EQ(verdicts.count("Immediate binding"), 1u) << "no report from hardening-check";
        for (const auto& [protection, verdict] : verdicts)
        {
            const bool yes = verdict.rfind("yes", 0) == 0;
            const bool cannot_tell =
                (protection == "Fortify Source functions" && launcher &&
                 verdict.rfind("no, only unprotected functions found", 0) == 0) ||
                (protection == "Stack clash protection" && (launcher || !stack_clash) &&
                 verdict.rfind("unknown", 0) == 0) ||
                (protection == "Control flow integrity" && (!control_flow || !marks)) ||
                (protection == "Branch Protection" && !branch);
            EXPECT_TRUE(yes || cannot_tell) << protection << ": " << verdict;
        }
    }
    if (control_flow && !marks)
    {
        // Each function begins at a landing pad for indirect branches.
        const auto [code, status] = RunCommand("objdump -d --disassemble=main " + Quoted(probe));
        ASSERT_EQ(status, 0) << code;
        EXPECT_NE(code.find("endbr64"), std::string::npos) << "compiled without -fcf-protection:\n" << code;
    }
}

// The changelog's newest entry is this package's version, for this release.
TEST_F(UnpackedPackage, ChangelogNamesThisVersion)
{
    RequireTool("dpkg-parsechangelog");
    const auto [entry, code] = RunCommand("gzip -dc " + Quoted(Unpacked(k_changelog)) +
                                          " | dpkg-parsechangelog -l - -S Version");
    ASSERT_EQ(code, 0) << entry;
    const auto [version, dpkg_code] = RunCommand("dpkg-deb -f " + Quoted(Package()) + " Version");
    ASSERT_EQ(dpkg_code, 0) << version;
    EXPECT_EQ(Trimmed(entry), Trimmed(version));
}

TEST_F(UnpackedPackage, UnpackedLauncherShowsItsWindow)
{
    m_program = Unpacked(k_program);
    ASSERT_NO_FATAL_FAILURE(Start());
    s_x->RequestClose(m_window);
    int code = -1;
    ASSERT_TRUE(m_launcher->WaitForExit(code, 5.0));
    EXPECT_EQ(code, 0);
}
