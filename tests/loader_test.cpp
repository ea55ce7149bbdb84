// The loader that stands in for Windows' bitmap resources: every picture the
// window asks for, by its name in any letter case, its size, depth and
// pixels, the grey mask, and the toolkit's message for a name that is not
// there; the bundles of each picture for screens at 100 % and 200 %; and the
// same pictures where the toolkit's bitmap surface is not the kind the loader
// writes into.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <cairo.h>
#include <dlfcn.h>
#include <wx/image.h>

#include "launcher_buttons.h"
#include "log_collector.h"
#include "picture.h"
#include "resource_bitmap.h"

namespace
{

// The bitmap's pixels. Converting a masked bitmap, the toolkit paints the
// masked pixels in a colour of its choice and moves the pixels that happen to
// have that colour; a copy without the mask gives what the bitmap holds.
Picture PixelsOf(const wxBitmap& bitmap)
{
    wxBitmap unmasked(bitmap);
    unmasked.SetMask(NULL);
    const wxImage image = unmasked.ConvertToImage();
    Picture p(image.GetWidth(), image.GetHeight());
    std::copy(image.GetData(), image.GetData() + p.rgb.size(), p.rgb.begin());
    return p;
}

// A 24-bit BMP file of one row, built in memory; a negative height stores
// the rows top-down, which only the toolkit's general reader takes.
std::string OneRowBmp(const std::vector<std::array<std::uint8_t, 3>>& rgb, int height = 1)
{
    const std::uint32_t width = static_cast<std::uint32_t>(rgb.size());
    const std::uint32_t stride = (width * 3 + 3) & ~3u;
    std::string b(54 + stride, '\0');
    auto put = [&](size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (size_t x = 0; x < rgb.size(); ++x)
    {
        b[54 + x * 3] = static_cast<char>(rgb[x][2]);
        b[54 + x * 3 + 1] = static_cast<char>(rgb[x][1]);
        b[54 + x * 3 + 2] = static_cast<char>(rgb[x][0]);
    }
    return b;
}

// While it lives, the launcher's code, linked into this program, is told that
// the toolkit's bitmap surfaces have this format, as a toolkit release that
// kept them otherwise would tell it; the toolkit itself is told the truth.
class ClaimedSurfaceFormat
{
public:
    explicit ClaimedSurfaceFormat(cairo_format_t format) { s_format = format; }
    ~ClaimedSurfaceFormat() { s_format = CAIRO_FORMAT_INVALID; }

    static cairo_format_t s_format;
    static int s_claims;
};

cairo_format_t ClaimedSurfaceFormat::s_format = CAIRO_FORMAT_INVALID;
int ClaimedSurfaceFormat::s_claims = 0;

bool InThisProgram(void* code)
{
    Dl_info there, here;
    return dladdr(code, &there) != 0 && dladdr(reinterpret_cast<void*>(&InThisProgram), &here) != 0 &&
           there.dli_fbase == here.dli_fbase;
}

} // namespace

// Takes the place of cairo's own for the whole program.
extern "C" cairo_format_t cairo_image_surface_get_format(cairo_surface_t* surface)
{
    using Real = cairo_format_t (*)(cairo_surface_t*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "cairo_image_surface_get_format"));
    if (ClaimedSurfaceFormat::s_format != CAIRO_FORMAT_INVALID && InThisProgram(__builtin_return_address(0)))
    {
        ++ClaimedSurfaceFormat::s_claims;
        return ClaimedSurfaceFormat::s_format;
    }
    return real(surface);
}

namespace
{

// The row of OneRowBmp below: masked exactly where it is the light grey, the
// other pixels as they were.
const std::vector<std::array<std::uint8_t, 3>> k_greyRow{
    {192, 192, 192}, {192, 192, 191}, {191, 192, 192}, {0, 0, 0}, {192, 192, 192}};

void ExpectGreyRowMasked(const wxBitmap& bitmap)
{
    ASSERT_TRUE(bitmap.IsOk());
    ASSERT_NE(bitmap.GetMask(), nullptr);
    const Picture pixels = PixelsOf(bitmap);
    const wxImage image = bitmap.ConvertToImage();
    ASSERT_TRUE(image.HasMask());
    const bool transparent[] = {true, false, false, false, true};
    for (int x = 0; x < 5; ++x)
    {
        EXPECT_EQ(image.IsTransparent(x, 0), transparent[x]) << "pixel " << x;
        if (transparent[x])
            continue;
        EXPECT_EQ(std::vector<int>(pixels.At(x, 0), pixels.At(x, 0) + 3),
                  std::vector<int>(k_greyRow[x].begin(), k_greyRow[x].end()))
            << "pixel " << x;
    }
}

// Every picture the window asks for, spelt as it passes the name: each menu
// button's three faces (Play1 to Play3) and the title picture (website1).
std::vector<wxString> WindowPictureNames()
{
    std::vector<wxString> names;
    for (const Placed& button : k_menuButtons)
    {
        const wxString stem(button.stem);
        for (int face = 1; face <= 3; ++face)
            names.push_back(stem.Left(1).Upper() + stem.Mid(1) + wxString::Format("%d", face));
    }
    names.push_back(wxString(k_titlePicture.stem) + "1");
    return names;
}

// A picture's files at 100 and 200 %, which the loader must give to the pixel.
struct PictureFiles
{
    std::string stem;
    Picture normal, doubled;
};

PictureFiles FilesOf(const wxString& name)
{
    const std::string stem = name.Lower().ToStdString();
    return {stem, ReadBmp(ResourcePath(stem + ".bmp")), ReadBmp(ResourcePath(stem + "_2x.bmp"))};
}

} // namespace

TEST(ResourceBitmap, LoadsEveryPictureAtBothSizesByItsNameInAnyLetterCase)
{
    std::vector<wxString> names;
    for (const wxString& name : WindowPictureNames())
    {
        names.push_back(name);
        names.push_back(name + "_2x");
    }
    for (const wxString& asPassed : names)
    {
        const Picture file = ReadBmp(ResourcePath(asPassed.Lower().ToStdString() + ".bmp"));
        for (const wxString& spelling : {asPassed, asPassed.Upper(), asPassed.Lower()})
        {
            SCOPED_TRACE(spelling.ToStdString());
            LogCollector log;
            const wxBitmap bitmap = LoadResourceBitmap(spelling);
            ASSERT_TRUE(bitmap.IsOk());
            EXPECT_TRUE(log.messages.empty());
            EXPECT_EQ(bitmap.GetWidth(), file.width);
            EXPECT_EQ(bitmap.GetHeight(), file.height);
            EXPECT_EQ(bitmap.GetDepth(), 24);
            // The artwork has none of the mask's grey: a mask would hide nothing.
            EXPECT_EQ(bitmap.GetMask(), nullptr);
            EXPECT_TRUE(PixelsOf(bitmap) == file) << "the pixels of the file";
        }
    }
}

TEST(ResourceBitmapBundle, GivesThePictureFor100And200PercentAndAnEnlargementBeyond)
{
    for (const wxString& name : WindowPictureNames())
    {
        SCOPED_TRACE(name.ToStdString());
        const auto [stem, normal, doubled] = FilesOf(name);
        LogCollector log;
        const wxBitmapBundle bundle = LoadResourceBitmapBundle(name);
        ASSERT_TRUE(bundle.IsOk());
        const wxSize size(normal.width, normal.height);
        EXPECT_EQ(bundle.GetDefaultSize(), size);
        EXPECT_EQ(bundle.GetPreferredBitmapSizeAtScale(1.0), size);
        EXPECT_EQ(bundle.GetPreferredBitmapSizeAtScale(2.0), 2 * size);

        const wxBitmap one = bundle.GetBitmap(wxDefaultSize), two = bundle.GetBitmap(2 * size);
        ASSERT_TRUE(one.IsOk());
        ASSERT_TRUE(two.IsOk());
        EXPECT_TRUE(PixelsOf(one) == normal) << "the pixels of " << stem << ".bmp";
        EXPECT_TRUE(PixelsOf(two) == doubled) << "the pixels of " << stem << "_2x.bmp";
        EXPECT_EQ(two.GetMask(), nullptr) << "no grey, so no mask, at 200 % too";
        EXPECT_EQ(two.GetScaleFactor(), 2.0) << "the same place on the screen as the picture at 100 %";
        EXPECT_EQ(two.GetLogicalSize(), size);
        EXPECT_EQ(bundle.GetBitmap(3 * size).GetSize(), 3 * size);
        EXPECT_TRUE(log.messages.empty());
    }
}

// A name the program does not carry is refused by both loaders, once, in the
// toolkit's words, as the toolkit's own resource loader refuses it on Windows.
TEST(ResourceBitmap, MissingNameLogsTheToolkitsMessageOnceInBothLoaders)
{
    const struct
    {
        const char* loader;
        bool (*loads)(const wxString&);
    } loaders[] = {
        {"bitmap", [](const wxString& name) { return LoadResourceBitmap(name).IsOk(); }},
        {"bundle", [](const wxString& name) { return LoadResourceBitmapBundle(name).IsOk(); }},
    };
    // A face or a picture there is not, a name cut short or spaced, none at
    // all, and a scale only the Windows program carries.
    for (const char* name : {"Play4", "website2", "Play", "Manual 1", "", "Play1_125"})
        for (const auto& [loader, loads] : loaders)
        {
            SCOPED_TRACE(std::string(loader) + " '" + name + "'");
            LogCollector log;
            EXPECT_FALSE(loads(name));
            ASSERT_EQ(log.messages.size(), 1u);
            EXPECT_EQ(log.messages[0].first, wxLOG_Error);
            EXPECT_EQ(log.messages[0].second,
                      wxString::Format("Can't load bitmap '%s' from resources! Check .rc file.", name));
        }
}

TEST(ResourceBitmap, MasksOutExactlyTheLightGreyWhicheverWayTheRowsAreStored)
{
    for (int height : {1, -1})
    {
        SCOPED_TRACE(height);
        const std::string bmp = OneRowBmp(k_greyRow, height);
        ExpectGreyRowMasked(BitmapFromBmpData(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size()));
    }
}

// The rows are written straight into the toolkit's bitmap surface only if it
// is what wxGTK 3.2 makes: where a toolkit release makes another, every
// picture comes through the toolkit's own reader instead, the same to the
// pixel and masked the same, at both sizes, and a debug message says why.
TEST(ResourceBitmap, SurfaceOfAnotherFormatGivesTheSamePicturesThroughTheToolkitsReader)
{
    for (const cairo_format_t format : {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB30})
    {
        SCOPED_TRACE(format);
        const ClaimedSurfaceFormat claimed(format);
        const int claimsBefore = ClaimedSurfaceFormat::s_claims;
        for (const wxString& name : WindowPictureNames())
        {
            SCOPED_TRACE(name.ToStdString());
            const auto [stem, normal, doubled] = FilesOf(name);
            LogCollector log;
            const wxBitmap bitmap = LoadResourceBitmap(name);
            ASSERT_TRUE(bitmap.IsOk());
            EXPECT_EQ(bitmap.GetDepth(), 24);
            EXPECT_EQ(bitmap.GetMask(), nullptr);
            EXPECT_TRUE(PixelsOf(bitmap) == normal) << "the pixels of " << stem << ".bmp";

            const wxBitmap two = LoadResourceBitmapBundle(name).GetBitmap(2 * bitmap.GetSize());
            ASSERT_TRUE(two.IsOk());
            EXPECT_TRUE(PixelsOf(two) == doubled) << "the pixels of " << stem << "_2x.bmp";
            EXPECT_EQ(two.GetScaleFactor(), 2.0);

            ASSERT_EQ(log.messages.size(), 2u) << "one for each picture decoded";
            for (const auto& message : log.messages)
            {
                EXPECT_EQ(message.first, wxLOG_Debug);
                EXPECT_TRUE(message.second.Contains("read through wxImage")) << message.second;
            }
        }
        const std::string bmp = OneRowBmp(k_greyRow);
        wxLogNull quiet;
        ExpectGreyRowMasked(BitmapFromBmpData(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size()));
        EXPECT_GT(ClaimedSurfaceFormat::s_claims, claimsBefore) << "the decoder never asked the surface's format";
    }
}

TEST(ResourceBitmap, DataThatIsNoPictureGivesAnEmptyBitmap)
{
    const unsigned char junk[] = "BM not really";
    wxLogNull quiet;
    EXPECT_FALSE(BitmapFromBmpData(junk, sizeof junk).IsOk());
}

// Sizes in the header that reach past the data, chosen so that the rows would
// wrap around in 32-bit arithmetic and seem to fit; the toolkit's own reader,
// which takes what the quick path leaves, refuses them as well.
TEST(ResourceBitmap, HeaderThatReachesPastTheDataGivesAnEmptyBitmap)
{
    const struct
    {
        const char* what;
        std::uint32_t offset, width, height;
    } cases[] = {
        {"rows", 54, 1, 0x40000000u},
        {"row length", 54, 0x55555556u, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bmp = OneRowBmp({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
        for (const auto& [at, value] : {std::pair<size_t, std::uint32_t>{10, c.offset}, {18, c.width}, {22, c.height}})
            for (int i = 0; i < 4; ++i)
                bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        wxLogNull quiet;
        EXPECT_FALSE(BitmapFromBmpData(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size()).IsOk());
    }
}
