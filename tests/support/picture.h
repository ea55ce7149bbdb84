#ifndef TESTS_SUPPORT_PICTURE_H
#define TESTS_SUPPORT_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

// An RGB picture, top row first: what the tests compare screens and files with.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3) {}

    std::uint8_t* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }

    // Copies `other` into this picture with its top-left corner at (x, y).
    void Paste(const Picture& other, int x, int y);
    double MeanLuma() const;

    bool operator==(const Picture& other) const
    {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
};

std::string ReadFileBytes(const std::string& path);

// The little-endian number of n bytes at `at`, as BMP, icon and resource files keep them.
std::uint32_t Le(const std::string& bytes, size_t at, int n);

// A 24-bit uncompressed BMP file; throws std::runtime_error for anything else.
Picture ReadBmp(const std::string& path);

// An 8-bit RGB PNG file, as screenshots are kept; throws std::runtime_error
// for anything unreadable.
Picture ReadPng(const std::string& path);

// Writes the picture as a binary PPM, for looking at a failed comparison.
void WritePpm(const std::string& path, const Picture& picture);

// Where the committed pictures live, and the file of one by its stem ("play1").
std::string ResourcePath(const std::string& file);

#endif
