/*
 * Turns the icon file compiled into the program into a wxIcon. The loader hands the embedded bytes
 * to the reader, which checks the header fields first and then copies the pixels into a wxImage;
 * if it refuses them, the icon returned is empty.
 */
#include "program_icon.h"

#include <wx/bitmap.h>

#include "little_endian.h"

extern const unsigned char g_programIcon[];
extern const size_t g_programIconSize;

bool ImageFromIconData(const unsigned char* data, size_t size, wxImage& image)
{
    if (size < 6 + 16 + 40 || Le(data + 2, 2) != 1 || Le(data + 4, 2) < 1)
        return false;
    const size_t info = Le(data + 6 + 12, 4);
    if (info + 40 > size || Le(data + info + 14, 2) != 32 || Le(data + info + 16, 4) != 0)
        return false;
    const int width = static_cast<int>(Le(data + info + 4, 4));
    // A 48 x 48 icon states a height of 96 here, halved to 48.
    const int height = static_cast<int>(Le(data + info + 8, 4)) / 2; // colour image, then mask
    const size_t pixels = info + 40;
    if (width <= 0 || height <= 0 || pixels + static_cast<size_t>(width) * height * 4 > size)
        return false;

    image.Create(width, height, false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < height; ++y)
    {
        // Rows are stored bottom up: at height 48, row 0 of the image comes from stored row 47.
        const unsigned char* p = data + pixels + static_cast<size_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x, p += 4, rgb += 3)
        {
            rgb[0] = p[2];
            rgb[1] = p[1];
            rgb[2] = p[0];
            *alpha++ = p[3];
        }
    }
    return true;
}

wxIcon LoadProgramIcon()
{
    wxImage image;
    wxIcon icon;
    if (ImageFromIconData(g_programIcon, g_programIconSize, image))
        icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}
