// The committed placeholder pictures against the art brief: file layout, frame,
// brightness, the hover glow, the pressed shift, the title picture and the icon.
// The pictures for screens at 200 % meet the same brief with every length
// doubled, and the Windows program's for 125 to 200 % at their sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "launcher_buttons.h"
#include "picture.h"
#include "picture_list.h"

namespace
{

// The expected brightness of one menu button's pictures. The stem joined with a state number names
// the picture, so "play" and state 2 give play2.
struct Face
{
    const char* stem;
    double luma[3]; // states 1 to 3
};

// Mean brightness per face, each held to within 2.0 of the measured value. A redrawn picture needs
// its number here changed with it. The title picture has no row: its own test holds its value.
const Face k_faces[] = {
    {"play", {47.4, 56.4, 56.1}},
    {"manual", {67.9, 85.7, 85.7}},
    {"setup", {52.5, 63.5, 63.3}},
    {"quit", {48.1, 57.2, 57.3}},
};

bool IsTitlePicture(const std::string& name)
{
    return name == std::string(k_titlePicture.stem) + "1";
}

// The file of a picture at a screen scale: play1.bmp, play1_2x.bmp.
std::string PictureFile(const std::string& name, int scale)
{
    // Scale 1 adds no suffix; any other scale adds an underscore, the number and an x.
    return ResourcePath(name + (scale == 1 ? "" : "_" + std::to_string(scale) + "x") + ".bmp");
}

// State 1 is the normal face, 2 the hover face and 3 the pressed face.
Picture LoadFace(const std::string& stem, int state, int scale)
{
    return ReadBmp(PictureFile(stem + std::to_string(state), scale));
}

// The frame is one pixel wide at 100 %.
bool IsFrame(const Picture& p, int x, int y, int scale)
{
    // The frame thickens with the scale: at scale 2 it takes columns 0 and 1 on the left and the
    // last two on the right.
    return x < scale || y < scale || x >= p.width - scale || y >= p.height - scale;
}

// The letters' white outline and light highlights stand out in red, which the
// texture keeps low: weigh each pixel by how far its red rises above that.
const int k_textureRed = 30;

struct Centroid
{
    double x = 0, y = 0, mass = 0;
};

// Finds where the word lies as the mean position of its pixels, weighted by red, so that a shift
// can be measured to a fraction of a pixel. The mass is the sum of the weights.
Centroid RedCentroid(const Picture& p)
{
    Centroid c;
    // One pixel is skipped at each edge whatever the scale. At scale 2 the inner line of the frame
    // is still visited, but its green (0, 255, 0) has no red and so weighs nothing.
    for (int y = 1; y < p.height - 1; ++y)
        for (int x = 1; x < p.width - 1; ++x)
        {
            // Clamped at 0, so that dark texture cannot pull the centre with a negative weight:
            // red 20 weighs 0, red 230 weighs 200.
            const double m = std::max(0, p.At(x, y)[0] - k_textureRed);
            c.x += m * x;
            c.y += m * y;
            c.mass += m;
        }
    // With no red above the threshold this is 0 / 0, and the NaN fails every EXPECT_NEAR it
    // reaches.
    c.x /= c.mass;
    c.y /= c.mass;
    return c;
}

// The parameter is the screen scale the pictures are drawn for.
class Artwork : public ::testing::TestWithParam<int>
{
protected:
    // Lengths in the tests are multiplied by s, and pixel counts or sums over an area by s * s.
    const int s = GetParam();
};

} // namespace

// The list the build takes the pictures from against the buttons: every face
// the window shows is carried, and nothing else.
TEST(ArtworkList, NamesEachButtonsPicturesOnceAndNoOthers)
{
    // A multiset, so that a name listed twice in k_pictures makes the comparison fail; a plain set
    // would hide it.
    std::multiset<std::string> wanted;
    for (const Placed& button : k_menuButtons)
        for (int state = 1; state <= 3; ++state)
            wanted.insert(button.stem + std::to_string(state));
    wanted.insert(std::string(k_titlePicture.stem) + "1");
    EXPECT_EQ(std::multiset<std::string>(std::begin(k_pictures), std::end(k_pictures)), wanted);
}

TEST_P(Artwork, EveryPictureHasTheResourceLayoutAndNoMaskGrey)
{
    for (const char* name : k_pictures)
    {
        SCOPED_TRACE(name);
        const bool title = IsTitlePicture(name);
        const int width = (title ? k_titleWidth : k_menuWidth) * s, height = (title ? k_titleHeight : k_menuHeight) * s;
        // Counts no row padding, which holds while three times the width is a multiple of 4: the
        // title's 300 pixels make 900 bytes a row, and 207000 bytes for 230 rows.
        const std::uint32_t pixelBytes = width * 3 * height;
        const std::string b = ReadFileBytes(PictureFile(name, s));

        // File header, info header, pixels and two closing bytes: 207056 bytes for the title
        // picture at 100 %. Asserted first, since the reads below rely on the bytes being there.
        ASSERT_EQ(b.size(), 14u + 40 + pixelBytes + 2);
        EXPECT_EQ(b.substr(0, 2), "BM");
        EXPECT_EQ(Le(b, 2, 4), b.size());
        EXPECT_EQ(Le(b, 10, 4), 54u);
        // The BITMAPINFOHEADER fields in their order. The height is positive, so rows are stored
        // bottom up, and the image size counts the two closing bytes too.
        const std::uint32_t info[] = {40, std::uint32_t(width), std::uint32_t(height), 1, 24, 0,
                                      pixelBytes + 2, 2834, 2834, 0, 0};
        const int sizes[] = {4, 4, 4, 2, 2, 4, 4, 4, 4, 4, 4};
        // The offset moves on by the size of the field just read before i does; the other order
        // would add the next field's size. The sizes add up to 40, so it runs from 14 to 54.
        for (size_t i = 0, at = 14; i < 11; at += sizes[i], ++i)
            EXPECT_EQ(Le(b, at, sizes[i]), info[i]) << "header field " << i;
        EXPECT_EQ(b.substr(b.size() - 2), std::string(2, '\0'));

        const Picture p = ReadBmp(PictureFile(name, s));
        // The Windows loader makes a mask of this grey when a picture holds it, which would hide
        // those pixels and slow the drawing. One or two channels at 192 do no harm, so all three
        // are compared.
        for (size_t i = 0; i < p.rgb.size(); i += 3)
            ASSERT_FALSE(p.rgb[i] == 192 && p.rgb[i + 1] == 192 && p.rgb[i + 2] == 192) << "pixel " << i / 3;
    }
}

TEST_P(Artwork, FacesHaveGreenFrameAndTheBriefsBrightness)
{
    for (const Face& face : k_faces)
    {
        for (int state = 1; state <= 3; ++state)
        {
            SCOPED_TRACE(std::string(face.stem) + std::to_string(state));
            const Picture p = LoadFace(face.stem, state, s);
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                {
                    if (!IsFrame(p, x, y, s))
                        continue;
                    // An ASSERT, so that a wrong frame stops at its first pixel instead of
                    // reporting hundreds. The parentheses around the expected vector keep the
                    // commas in its braces from splitting the macro's arguments.
                    ASSERT_EQ(std::vector<int>(p.At(x, y), p.At(x, y) + 3), (std::vector<int>{0, 255, 0}))
                        << x << "," << y;
                }
            EXPECT_NEAR(p.MeanLuma(), face.luma[state - 1], 2.0);
        }
    }
}

// Takes the bounding box of the bright red pixels inside the frame as the extent of the word.
TEST_P(Artwork, WordsAreCentredWithTheirTopsFivePixelsDown)
{
    for (const Face& face : k_faces)
    {
        SCOPED_TRACE(face.stem);
        const Picture p = LoadFace(face.stem, 1, s);
        // Starting values that any match replaces. If nothing matches, the two side margins would
        // still compare equal, but top stays at the picture's height and fails the check below.
        int left = p.width, right = -1, top = p.height;
        for (int y = s; y < p.height - s; ++y)
            for (int x = s; x < p.width - s; ++x)
                if (p.At(x, y)[0] > 100)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                }
        EXPECT_EQ(top, 5 * s);
        // Compares the free columns on both sides. In a picture 200 pixels wide, a word from 4 to
        // 195 leaves 4 and 4.
        EXPECT_LE(std::abs(left - (p.width - 1 - right)), s) << "from " << left << " to " << right;
        if (std::string(face.stem) == "manual")
        {
            // Columns 4 to 195 at 100 %.
            EXPECT_NEAR(left, 4 * s, s);
            // The last column of a doubled pixel: column 195 becomes 390 and 391 at scale 2, and
            // 196 * 2 - 1 is 391.
            EXPECT_NEAR(right, 196 * s - 1, s);
        }
    }
}

TEST_P(Artwork, HoverFaceAddsAGreenGlowAndNothingElse)
{
    for (const Face& face : k_faces)
    {
        SCOPED_TRACE(face.stem);
        const Picture normal = LoadFace(face.stem, 1, s), hover = LoadFace(face.stem, 2, s);
        long added = 0;
        for (size_t i = 0; i < normal.rgb.size(); i += 3)
        {
            ASSERT_EQ(hover.rgb[i], normal.rgb[i]) << "red of pixel " << i / 3;
            ASSERT_EQ(hover.rgb[i + 2], normal.rgb[i + 2]) << "blue of pixel " << i / 3;
            // Together with the equal red and blue this allows a change in green alone, and
            // upwards only, so the sum below cannot cancel out.
            ASSERT_GE(hover.rgb[i + 1], normal.rgb[i + 1]) << "green of pixel " << i / 3;
            added += hover.rgb[i + 1] - normal.rgb[i + 1];
        }
        // A sum over an area, so the bound grows fourfold at scale 2, to 200000.
        EXPECT_GT(added, 50000 * s * s);
    }
}

TEST_P(Artwork, PressedFaceMovesWordAndGlowTwoPixelsOverTheSameTexture)
{
    for (const Face& face : k_faces)
    {
        SCOPED_TRACE(face.stem);
        const Picture normal = LoadFace(face.stem, 1, s), hover = LoadFace(face.stem, 2, s),
                      pressed = LoadFace(face.stem, 3, s);
        const int w = normal.width, h = normal.height;

        // Measured between hover and pressed, the two faces that carry the glow, so that the
        // word's move is the difference that counts.
        const Centroid before = RedCentroid(hover), after = RedCentroid(pressed);
        EXPECT_NEAR(after.x - before.x, 2.0 * s, 0.15 * s);
        EXPECT_NEAR(after.y - before.y, 2.0 * s, 0.15 * s);
        // The summed red must stay within 2 per cent, which catches a word that was recoloured or
        // cut off as it moved.
        EXPECT_NEAR(after.mass / before.mass, 1.0, 0.02) << "the word keeps its look";

        // Away from the word and glow, where they were and where they went,
        // the pressed face is the normal face: texture and frame stay put.
        std::vector<bool> covered(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Glow shows as green that differs between the normal and hover faces, letters as
                // red above the texture's level.
                const bool word = hover.At(x, y)[1] != normal.At(x, y)[1] || hover.At(x, y)[0] > k_textureRed;
                // The square holds the old place (offset 0) and the new one (2 * s) with a margin
                // of s around both. At scale 1 a word pixel at 10, 10 covers 9 to 13 each way.
                for (int dy = -s; word && dy <= 3 * s; ++dy)
                    for (int dx = -s; dx <= 3 * s; ++dx)
                        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                            covered[(y + dy) * w + x + dx] = true;
            }
        int untouched = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                if (covered[y * w + x])
                    continue;
                ASSERT_TRUE(std::equal(normal.At(x, y), normal.At(x, y) + 3, pressed.At(x, y)))
                    << "texture changed at " << x << "," << y;
                // Counted because the comparison above would pass without testing anything if the
                // covered area filled the picture.
                ++untouched;
            }
        // The "User Guide" glow reaches nearly every pixel; the others leave most alone.
        EXPECT_GT(untouched, 30 * s * s);
    }
}

TEST_P(Artwork, TitlePictureIsMostlyBlackWithFrameTitleIllustrationAndRedCaption)
{
    const Picture p = ReadBmp(PictureFile("website1", s));
    ASSERT_EQ(p.width, 300 * s);
    ASSERT_EQ(p.height, 230 * s);
    EXPECT_NEAR(p.MeanLuma(), 28.3, 2.0);

    int black = 0, titleInk = 0, redCaption = 0;
    std::set<int> hues; // which of red, green, blue and yellow the illustration shows
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const std::uint8_t* c = p.At(x, y);
            if (IsFrame(p, x, y, s))
            {
                ASSERT_EQ(std::vector<int>(c, c + 3), (std::vector<int>{16, 16, 16})) << x << "," << y;
                continue;
            }
            const bool isBlack = c[0] == 0 && c[1] == 0 && c[2] == 0;
            black += isBlack;
            // Three bands by row at 100 %: title 0 to 99, illustration 100 to 187, caption from
            // 188. In the illustration blue is tested first, then yellow, red and green: (200,
            // 200, 50) counts as yellow, while white counts as blue.
            if (y < 100 * s)
                titleInk += !isBlack;
            else if (y < 188 * s && std::max({c[0], c[1], c[2]}) > 150)
                hues.insert(c[2] > 150 ? 2 : (c[0] > 150 && c[1] > 150) ? 3 : c[0] > 150 ? 0 : 1);
            else if (y >= 188 * s && !isBlack)
            {
                // Dark shades at the letters' edges pass as long as no channel exceeds red; the
                // count below takes the bright ones alone.
                ASSERT_TRUE(c[0] >= c[1] && c[0] >= c[2]) << "caption not red at " << x << "," << y;
                redCaption += c[0] > 150;
            }
        }
    EXPECT_GT(black, p.width * p.height * 6 / 10);
    EXPECT_GT(titleInk, 2000 * s * s);
    EXPECT_EQ(hues.size(), 4u);
    EXPECT_GT(redCaption, 200 * s * s);
}

INSTANTIATE_TEST_SUITE_P(Scales, Artwork, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "AtScale" + std::to_string(info.param);
                         });

// The Windows program's pictures for the other scales Windows offers, drawn at
// each (play1_125.bmp; at 200 % the _2x pictures): exactly the size of their
// place in the layout, whose lengths Windows rounds half up (230 at 125 % is
// 288), framed, and as bright as at 100 % within the brief's tolerance (a
// frame of 2 pixels at 150 % is relatively wider).
class WindowsArtwork : public ::testing::TestWithParam<int>
{
protected:
    const int percent = GetParam();
    // Whole-number rounding, half up: a length of 1 gives 175 / 100 = 1 at 125 %, and 200 / 100 =
    // 2 at 150 %.
    int Scaled(int length) const { return (length * percent + 50) / 100; }
};

TEST_P(WindowsArtwork, EveryPictureHasItsPlacesSizeFrameAndBrightness)
{
    const int line = Scaled(1);
    for (const char* name : k_pictures)
    {
        SCOPED_TRACE(name);
        const bool title = IsTitlePicture(name);
        const std::string scaled = ResourcePath(std::string(name) + "_" + std::to_string(percent) + ".bmp");
        const Picture p = ReadBmp(percent == 200 ? PictureFile(name, 2) : scaled);
        // ResourcePictures shows a drawn picture unchanged only if its size matches the requested
        // one exactly; one pixel off would send it through smooth rescaling.
        ASSERT_EQ(p.width, Scaled(title ? k_titleWidth : k_menuWidth));
        ASSERT_EQ(p.height, Scaled(title ? k_titleHeight : k_menuHeight));
        const std::vector<int> frame = title ? std::vector<int>{16, 16, 16} : std::vector<int>{0, 255, 0};
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
            {
                if (x >= line && y >= line && x < p.width - line && y < p.height - line)
                    continue;
                ASSERT_EQ(std::vector<int>(p.At(x, y), p.At(x, y) + 3), frame) << x << "," << y;
            }
        const Picture normal = ReadBmp(PictureFile(name, 1));
        // Compared with the picture at 100 % rather than with k_faces, so the title picture is
        // covered too.
        EXPECT_NEAR(p.MeanLuma(), normal.MeanLuma(), 2.0);
        for (size_t i = 0; i < p.rgb.size(); i += 3)
            ASSERT_FALSE(p.rgb[i] == 192 && p.rgb[i + 1] == 192 && p.rgb[i + 2] == 192) << "pixel " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowsArtwork, ::testing::Values(125, 150, 175, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param) + "Percent";
                         });

TEST(ArtworkIcon, IsOne48PixelImageWithAlphaAndAMatchingMask)
{
    const std::string b = ReadFileBytes(ResourcePath("quillbrae.ico"));
    // Directory header, one entry and the image: 40 bytes of header, 48 * 48 * 4 = 9216 of colour
    // and 48 * 8 = 384 of mask make 9640.
    ASSERT_EQ(b.size(), 6u + 16 + 9640);
    EXPECT_EQ(Le(b, 0, 2), 0u);
    EXPECT_EQ(Le(b, 2, 2), 1u);
    EXPECT_EQ(Le(b, 4, 2), 1u);
    // The last two fields are the image's size and its offset, 22 = 6 + 16.
    const std::uint32_t entry[] = {48, 48, 0, 0, 1, 32, 9640, 22};
    const int entrySizes[] = {1, 1, 1, 1, 2, 2, 4, 4};
    for (size_t i = 0, at = 6; i < 8; at += entrySizes[i], ++i)
        EXPECT_EQ(Le(b, at, entrySizes[i]), entry[i]) << "directory field " << i;
    // The height is 96 because an icon's header counts the colour rows and the mask rows together.
    const std::uint32_t info[] = {40, 48, 96, 1, 32, 0, 0, 2835, 2835, 0, 0};
    const int infoSizes[] = {4, 4, 4, 2, 2, 4, 4, 4, 4, 4, 4};
    for (size_t i = 0, at = 22; i < 11; at += infoSizes[i], ++i)
        EXPECT_EQ(Le(b, at, infoSizes[i]), info[i]) << "header field " << i;

    const size_t colour = 22 + 40, mask = colour + 48 * 48 * 4;
    int soft = 0;
    for (int row = 0; row < 48; ++row)
        for (int x = 0; x < 48; ++x)
        {
            // Alpha is the fourth byte of a pixel. The cast matters where char is signed: 255
            // would otherwise read as -1.
            const int alpha = static_cast<std::uint8_t>(b[colour + (row * 48 + x) * 4 + 3]);
            // One bit a pixel, the leftmost in the highest bit: column 10 is in byte 1, shifted
            // right by 5. A set bit means transparent, so it must go with alpha below 128.
            const bool bit = (static_cast<std::uint8_t>(b[mask + row * 8 + x / 8]) >> (7 - x % 8)) & 1;
            ASSERT_EQ(bit, alpha < 128) << "mask at row " << row << ", column " << x;
            soft += alpha > 0 && alpha < 255;
        }
    // 48 bits fill 6 bytes, and rows are padded to 8, so bytes 6 and 7 must be zero.
    for (int row = 0; row < 48; ++row)
        EXPECT_EQ(Le(b, mask + row * 8 + 6, 2), 0u) << "mask padding of row " << row;
    EXPECT_EQ(static_cast<std::uint8_t>(b[colour + 3]), 0) << "corner is transparent";
    EXPECT_EQ(static_cast<std::uint8_t>(b[colour + (24 * 48 + 24) * 4 + 3]), 255) << "middle is opaque";
    EXPECT_GT(soft, 40) << "the edge is soft";
}
