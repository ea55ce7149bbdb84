// Compiles the Windows resource script (at build time, with mingw-w64's
// windres) and reads the resource table it yields, as the program file will
// carry it.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "launcher_buttons.h"
#include "picture.h"
#include "picture_list.h"

namespace
{

struct Resource
{
    int type = 0;
    std::string name; // a string name, or the number written out
    int language = 0;
    std::string data;
};

// A type or name in a .res header: 0xFFFF and a number, or a UTF-16 string.
std::string ReadId(const std::string& b, size_t& at)
{
    if (Le(b, at, 2) == 0xFFFF)
    {
        const std::uint32_t number = Le(b, at + 2, 2);
        at += 4;
        return std::to_string(number);
    }
    std::string text;
    for (; Le(b, at, 2) != 0; at += 2)
        text += static_cast<char>(Le(b, at, 2));
    at += 2;
    return text;
}

std::vector<Resource> ReadRes(const std::string& b)
{
    std::vector<Resource> table;
    for (size_t at = 0; at < b.size();)
    {
        const std::uint32_t dataSize = Le(b, at, 4), headerSize = Le(b, at + 4, 4);
        size_t field = at + 8;
        Resource r;
        r.type = std::stoi(ReadId(b, field));
        r.name = ReadId(b, field);
        field = (field + 3) & ~size_t(3);
        r.language = static_cast<int>(Le(b, field + 6, 2));
        r.data = b.substr(at + headerSize, dataSize);
        if (dataSize != 0 || r.type != 0) // the file opens with an empty entry
            table.push_back(r);
        at = (at + headerSize + dataSize + 3) & ~size_t(3);
    }
    return table;
}

const int RT_BITMAP = 2, RT_ICON = 3, RT_GROUP_ICON = 14, RT_MANIFEST = 24;

// A length at 100 % at a scale in per cent, rounded half up as Windows lays
// out the window.
std::uint32_t Scaled(int length, int percent)
{
    return static_cast<std::uint32_t>((length * percent + 50) / 100);
}

// A picture's resource name: its stem in capitals (PLAY1).
std::string ResourceName(std::string stem)
{
    for (char& c : stem)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return stem;
}

// The size of a bitmap resource of that width and height: the header, then
// the rows, each padded to 4 bytes.
size_t BitmapSize(int width, int height)
{
    return 40 + static_cast<size_t>((width * 3 + 3) & ~3) * height;
}

std::string ManifestAsCarried()
{
    for (const Resource& r : ReadRes(ReadFileBytes(QUILLBRAE_RES_FILE)))
        if (r.type == RT_MANIFEST && r.name == "1")
            return r.data;
    throw std::runtime_error("the resource table has no manifest 1");
}

// An element's namespace: the nearest xmlns on it or above it.
std::string NamespaceOf(const wxXmlNode* element)
{
    for (; element != nullptr; element = element->GetParent())
        if (element->HasAttribute("xmlns"))
            return element->GetAttribute("xmlns").ToStdString();
    return "";
}

// The element at a path of names below `root` ("a/b"), each step the only
// element of its name there; else NULL and what is wrong.
const wxXmlNode* OnlyElementAt(const wxXmlNode* root, const std::string& path, std::string& problem)
{
    const wxXmlNode* at = root;
    std::istringstream steps(path);
    for (std::string step; std::getline(steps, step, '/');)
    {
        const wxXmlNode* found = nullptr;
        for (const wxXmlNode* child = at->GetChildren(); child != nullptr; child = child->GetNext())
        {
            if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != step)
                continue;
            if (found != nullptr)
            {
                problem = "more than one " + step + " in " + at->GetName().ToStdString();
                return nullptr;
            }
            found = child;
        }
        if (found == nullptr)
        {
            problem = "no " + step + " in " + at->GetName().ToStdString();
            return nullptr;
        }
        at = found;
    }
    return at;
}

// The first of a comma-separated list, as Windows reads a setting that may
// name several and takes the first it knows.
std::string FirstOfList(const wxString& text)
{
    return text.BeforeFirst(',').Trim(true).Trim(false).ToStdString();
}

} // namespace

TEST(ResourceScript, HoldsExactlyThePicturesIconAndManifest)
{
    const std::vector<Resource> table = ReadRes(ReadFileBytes(QUILLBRAE_RES_FILE));
    // The pictures at 100 %, the same at four more scales, icon, group, manifest.
    const size_t count = 5 * std::size(k_pictures) + 3;
    ASSERT_EQ(table.size(), count);

    std::map<std::pair<int, std::string>, Resource> byKey;
    for (const Resource& r : table)
    {
        EXPECT_EQ(r.language, table.front().language) << "one language for all";
        byKey[{r.type, r.name}] = r;
    }
    ASSERT_EQ(byKey.size(), count) << "no resource twice";

    // Each picture under its name in capitals, as the window loads it.
    const std::string titleName = ResourceName(std::string(k_titlePicture.stem) + "1");
    std::vector<std::string> pictures;
    for (const char* stem : k_pictures)
    {
        const std::string name = ResourceName(stem);
        pictures.push_back(name);
        SCOPED_TRACE(name);
        ASSERT_EQ(byKey.count({RT_BITMAP, name}), 1u);
        const std::string& d = byKey[{RT_BITMAP, name}].data;
        const bool title = name == titleName;
        const int width = title ? k_titleWidth : k_menuWidth, height = title ? k_titleHeight : k_menuHeight;
        EXPECT_TRUE(d.size() == BitmapSize(width, height) + 2 || d.size() == BitmapSize(width, height)) << d.size();
        EXPECT_EQ(Le(d, 0, 4), 40u);
        EXPECT_EQ(Le(d, 4, 4), static_cast<std::uint32_t>(width));
        EXPECT_EQ(Le(d, 8, 4), static_cast<std::uint32_t>(height));
        EXPECT_EQ(Le(d, 14, 2), 24u);
    }

    // The scaled pictures: the BMP files without their file header, at 200 %
    // the _2x files.
    for (const int percent : {125, 150, 175, 200})
        for (const std::string& picture : pictures)
        {
            const std::string name = picture + "_" + std::to_string(percent);
            SCOPED_TRACE(name);
            ASSERT_EQ(byKey.count({RT_BITMAP, name}), 1u);
            const std::string& d = byKey[{RT_BITMAP, name}].data;
            std::string file = picture + (percent == 200 ? "_2x" : "_" + std::to_string(percent)) + ".bmp";
            for (char& c : file)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(d, ReadFileBytes(ResourcePath(file)).substr(14));
            const bool title = picture == titleName;
            EXPECT_EQ(Le(d, 4, 4), Scaled(title ? k_titleWidth : k_menuWidth, percent)) << "width";
            EXPECT_EQ(Le(d, 8, 4), Scaled(title ? k_titleHeight : k_menuHeight, percent)) << "height";
            EXPECT_EQ(Le(d, 14, 2), 24u);
        }

    ASSERT_EQ(byKey.count({RT_ICON, "1"}), 1u);
    const std::string& icon = byKey[{RT_ICON, "1"}].data;
    EXPECT_EQ(icon.size(), 9640u);
    EXPECT_EQ(Le(icon, 4, 4), 48u);
    EXPECT_EQ(Le(icon, 8, 4), 96u);
    EXPECT_EQ(Le(icon, 14, 2), 32u);

    ASSERT_EQ(byKey.count({RT_GROUP_ICON, "100"}), 1u);
    const std::string& group = byKey[{RT_GROUP_ICON, "100"}].data;
    ASSERT_EQ(group.size(), 20u);
    const std::uint32_t fields[] = {0, 1, 1, 48, 48, 0, 0, 1, 32, 9640, 1};
    const int sizes[] = {2, 2, 2, 1, 1, 1, 1, 2, 2, 4, 2};
    for (size_t i = 0, at = 0; i < 11; at += sizes[i], ++i)
        EXPECT_EQ(Le(group, at, sizes[i]), fields[i]) << "group field " << i;

    ASSERT_EQ(byKey.count({RT_MANIFEST, "1"}), 1u);
    const std::string& manifest = byKey[{RT_MANIFEST, "1"}].data;
    EXPECT_EQ(manifest, ReadFileBytes(ResourcePath("quillbrae.manifest")));
}

// What Windows' loader takes from the manifest as it starts the program,
// read with an XML parser as the loader reads it: an element counts only in
// its namespace and at its place, and a malformed manifest stops the program
// from starting at all.
TEST(ResourceScript, ManifestAsksForTheCallersRightsAndCommonControlsSix)
{
    const std::string m = ManifestAsCarried();
    for (char c : m)
        ASSERT_TRUE(c == '\r' || c == '\n' || (c >= ' ' && c < 127)) << "plain ASCII only";
    EXPECT_EQ(m.find("<?xml"), std::string::npos);
    for (size_t at = m.find('\n'); at != std::string::npos; at = m.find('\n', at + 1))
        ASSERT_EQ(m[at - 1], '\r') << "CRLF line ends";

    wxMemoryInputStream stream(m.data(), m.size());
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(stream)) << "not well-formed XML";
    const wxXmlNode* root = document.GetRoot();
    ASSERT_EQ(root->GetName(), "assembly");

    const char* const v1 = "urn:schemas-microsoft-com:asm.v1";
    const char* const v3 = "urn:schemas-microsoft-com:asm.v3";
    const char* const rights = "trustInfo/security/requestedPrivileges/requestedExecutionLevel";
    // One dependency only: the program is linked against no side-by-side
    // runtime library, and a dependency on one that a machine lacks keeps the
    // program from starting there.
    const char* const controls = "dependency/dependentAssembly/assemblyIdentity";
    const struct
    {
        const char* path; // from the root, "" for the root itself
        const char* space;
        const char* attribute; // "" for the element's text, NULL for its place alone
        const char* value;
    } settings[] = {
        {"", v1, "manifestVersion", "1.0"},
        // The rights of whoever starts it, never asking for more.
        {rights, v3, "level", "asInvoker"},
        {rights, v3, "uiAccess", "false"},
        // Version 6 of the common controls: the system's visual styles.
        {controls, v1, "type", "win32"},
        {controls, v1, "name", "Microsoft.Windows.Common-Controls"},
        {controls, v1, "version", "6.0.0.0"},
        {controls, v1, "publicKeyToken", "6595b64144ccf1df"},
        // Whichever the program's own architecture is.
        {controls, v1, "processorArchitecture", "*"},
        // Aware of each monitor's scale, so that Windows does not stretch the
        // window: the current declaration, first of its list, and the older
        // one that Windows reads where it does not know the current one; both
        // count only in the application's settings.
        {"application/windowsSettings", v3, nullptr, nullptr},
        {"application/windowsSettings/dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings", "",
         "PerMonitorV2"},
        {"application/windowsSettings/dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings", "",
         "true/pm"},
    };
    for (const auto& setting : settings)
    {
        SCOPED_TRACE(std::string(setting.path) + " " + (setting.attribute != nullptr ? setting.attribute : ""));
        std::string problem;
        const wxXmlNode* element = OnlyElementAt(root, setting.path, problem);
        ASSERT_NE(element, nullptr) << problem;
        EXPECT_EQ(NamespaceOf(element), setting.space);
        if (setting.attribute == nullptr)
            continue;
        if (*setting.attribute != '\0')
            EXPECT_EQ(element->GetAttribute(setting.attribute), setting.value);
        else
            EXPECT_EQ(FirstOfList(element->GetNodeContent()), setting.value);
    }
}
