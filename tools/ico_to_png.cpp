// Makes the desktop's PNG icon from the icon that the Windows program file
// carries, so that both come from one drawing. The toolkit's own icon reader
// turns pixels under the icon's mask fully transparent and loses the soft
// edge, so the 32-bit image is read here, alpha and all.
//
//     ico_to_png <in.ico> <out.png>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <wx/image.h>
#include <wx/init.h>

namespace
{

std::uint32_t Le(const std::string& b, size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// The first image of an icon file, if it is an uncompressed 32-bit one.
bool ReadIcon(const std::string& file, wxImage& image)
{
    if (file.size() < 6 + 16 + 40 || Le(file, 2, 2) != 1 || Le(file, 4, 2) < 1)
        return false;
    const size_t info = Le(file, 6 + 12, 4);
    if (info + 40 > file.size() || Le(file, info + 14, 2) != 32 || Le(file, info + 16, 4) != 0)
        return false;
    const int width = static_cast<int>(Le(file, info + 4, 4));
    const int height = static_cast<int>(Le(file, info + 8, 4)) / 2; // colour image, then mask
    const size_t pixels = info + 40;
    if (width <= 0 || height <= 0 || pixels + static_cast<size_t>(width) * height * 4 > file.size())
        return false;

    image.Create(width, height);
    image.InitAlpha();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t at = pixels + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
            image.SetRGB(x, y, static_cast<std::uint8_t>(file[at + 2]), static_cast<std::uint8_t>(file[at + 1]),
                         static_cast<std::uint8_t>(file[at]));
            image.SetAlpha(x, y, static_cast<std::uint8_t>(file[at + 3]));
        }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: ico_to_png <in.ico> <out.png>\n");
        return 2;
    }
    wxInitializer toolkit;
    wxImage::AddHandler(new wxPNGHandler);
    std::ifstream in(argv[1], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    wxImage icon;
    if (!ReadIcon(file, icon))
    {
        std::fprintf(stderr, "ico_to_png: %s is no icon with a 32-bit image\n", argv[1]);
        return 1;
    }
    return icon.SaveFile(argv[2], wxBITMAP_TYPE_PNG) ? 0 : 1;
}
