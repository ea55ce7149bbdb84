// The Debian package that `cpack` makes from the build (the package_build
// test makes it first): its contents and fields, its desktop entry, its icon,
// and the launcher it carries, unpacked and started.

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include <sys/wait.h>

#include <wx/image.h>
#include <wx/init.h>

#include "launcher_test.h"
#include "needed_tool.h"

namespace
{

namespace fs = std::filesystem;

const std::string k_program = "opt/quillbrae/quillbrae-launcher";
const std::string k_entry = "usr/share/applications/quillbrae-launcher.desktop";
const std::string k_icon = "usr/share/icons/hicolor/48x48/apps/quillbrae-launcher.png";

// Runs a command; its standard output and error together, and its exit code.
std::pair<std::string, int> RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string Package()
{
    for (const auto& entry : fs::directory_iterator(QUILLBRAE_PACKAGE_DIR))
        if (entry.path().extension() == ".deb")
            return entry.path().string();
    return "";
}

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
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

TEST(DebianPackage, HoldsExactlyTheLauncherItsDesktopEntryAndItsIcon)
{
    ASSERT_FALSE(Package().empty());
    const auto [listing, code] = RunCommand("dpkg-deb -c " + Quoted(Package()));
    ASSERT_EQ(code, 0) << listing;
    std::set<std::string> files;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != 'd')
            files.insert(line.substr(line.find("./") + 2));
    EXPECT_EQ(files, (std::set<std::string>{k_program, k_entry, k_icon}));
}

TEST(DebianPackage, NamesItselfAndDependsOnTheLibrariesTheLauncherUses)
{
    const auto [fields, code] = RunCommand("dpkg-deb -f " + Quoted(Package()));
    ASSERT_EQ(code, 0) << fields;
    for (const char* expected : {"Package: quillbrae-launcher\n", "Version: 1.0.0\n", "Section: games\n",
                                 "Maintainer: Quillbrae launcher team <launcher@quillbrae.example>\n",
                                 "Description: launcher of the game Quillbrae\n"})
        EXPECT_NE(fields.find(expected), std::string::npos) << expected << " in\n" << fields;
    const std::string depends = fields.substr(fields.find("Depends:"), fields.find('\n', fields.find("Depends:")));
    for (const char* library : {"libc6 (", "libwxgtk3.2-1 (", "libwxbase3.2-1 (", "libgtk-3-0 ("})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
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

TEST_F(UnpackedPackage, UnpackedLauncherShowsItsWindow)
{
    m_program = Unpacked(k_program);
    ASSERT_NO_FATAL_FAILURE(Start());
    s_x->RequestClose(m_window);
    int code = -1;
    ASSERT_TRUE(m_launcher->WaitForExit(code, 5.0));
    EXPECT_EQ(code, 0);
}
