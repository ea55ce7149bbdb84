/*
 * Reads BMP and PNG files into one in-memory form, three bytes a pixel in the order red, green,
 * blue with no padding between rows, so that pictures from either can be compared byte by byte.
 * The readers throw on input they cannot take, and the BMP reader decodes its header by hand with
 * Le.
 */
#include "picture.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <png.h>

// Nothing is clipped: `other` must lie wholly inside this picture at (x, y), or rows run into
// their neighbours or past the buffer.
void Picture::Paste(const Picture& other, int x, int y)
{
    for (int row = 0; row < other.height; ++row)
        std::memcpy(At(x, y + row), other.At(0, row), static_cast<size_t>(other.width) * 3);
}

// From 0 for black to 255 for white; pure red alone gives 0.299 * 255 = 76.245. An empty picture
// divides zero by zero and gives NaN.
double Picture::MeanLuma() const
{
    double sum = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        sum += 0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2];
    return sum / (static_cast<double>(width) * height);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Goes from the last byte down, so bytes 10 02 (hex) give 0x0210, 528. n is at most 4, and reading
// past the end throws std::out_of_range.
std::uint32_t Le(const std::string& b, size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b.at(at + i));
    return v;
}

Picture ReadBmp(const std::string& path)
{
    const std::string b = ReadFileBytes(path);
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0)
        throw std::runtime_error(path + " is not a BMP file");
    const std::uint32_t offset = Le(b, 10, 4);
    const int width = static_cast<int>(Le(b, 18, 4));
    const int height = static_cast<int>(Le(b, 22, 4));
    if (Le(b, 28, 2) != 24 || Le(b, 30, 4) != 0 || width <= 0 || height <= 0)
        throw std::runtime_error(path + " is not a 24-bit uncompressed bottom-up BMP");
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes (15 +
    // 3) & ~3 = 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    if (b.size() < offset + stride * height)
        throw std::runtime_error(path + " is truncated");

    Picture p(width, height);
    for (int y = 0; y < height; ++y)
    {
        // The file keeps the bottom row first and blue before red; both are turned round here.
        const char* row = b.data() + offset + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x)
        {
            std::uint8_t* px = p.At(x, y);
            px[0] = static_cast<std::uint8_t>(row[x * 3 + 2]);
            px[1] = static_cast<std::uint8_t>(row[x * 3 + 1]);
            px[2] = static_cast<std::uint8_t>(row[x * 3 + 0]);
        }
    }
    return p;
}

Picture ReadPng(const std::string& path)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error(path + " is not a PNG file: " + image.message);
    // Set between the two calls: the first fills in the size, the second converts the pixels to
    // this format.
    image.format = PNG_FORMAT_RGB;
    Picture p(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, NULL, p.rgb.data(), 0, NULL))
        throw std::runtime_error(path + " cannot be read: " + image.message);
    return p;
}

void WritePpm(const std::string& path, const Picture& picture)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
}

std::string ResourcePath(const std::string& file)
{
    return std::string(QUILLBRAE_RESOURCES) + "/" + file;
}
