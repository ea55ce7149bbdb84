#include "resource_bitmap.h"

#include <cstdint>

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "picture_table.h"

namespace
{

unsigned long Le(const unsigned char* p, int bytes)
{
    unsigned long v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The launcher's own pictures are uncompressed 24-bit bottom-up BMP files;
// those are copied straight into the image, twenty times faster than the
// toolkit's general BMP reader, which takes any other kind.
bool DecodePlainBmp(const unsigned char* data, size_t size, wxImage& image)
{
    if (size < 54 || data[0] != 'B' || data[1] != 'M' || Le(data + 14, 4) < 40 ||
        Le(data + 28, 2) != 24 || Le(data + 30, 4) != 0)
        return false;
    const long width = static_cast<long>(static_cast<int32_t>(Le(data + 18, 4)));
    const long height = static_cast<long>(static_cast<int32_t>(Le(data + 22, 4)));
    if (width <= 0 || height <= 0)
        return false;
    // In 64 bits, where neither the row nor the whole can wrap, whatever the
    // header says (both sizes are below 2^31); size_t may have only 32.
    const uint64_t offset = Le(data + 10, 4);
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * 3 + 3) & ~static_cast<uint64_t>(3);
    if (offset > size || rowBytes * static_cast<uint64_t>(height) > size - offset)
        return false;
    const size_t stride = static_cast<size_t>(rowBytes);

    image.Create(width, height, false);
    unsigned char* out = image.GetData();
    for (long y = 0; y < height; ++y)
    {
        const unsigned char* row = data + static_cast<size_t>(offset) + stride * (height - 1 - y);
        for (long x = 0; x < width; ++x, out += 3, row += 3)
        {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        }
    }
    return true;
}

} // namespace

wxBitmap BitmapFromBmpData(const unsigned char* data, size_t size)
{
    wxImage image;
    if (!DecodePlainBmp(data, size, image))
    {
        wxMemoryInputStream stream(data, size);
        if (!image.LoadFile(stream, wxBITMAP_TYPE_BMP))
            return wxNullBitmap;
    }

    wxBitmap bitmap(image, 24);
    // The colour Windows leaves transparent in every bitmap it loads from resources.
    bitmap.SetMask(new wxMask(bitmap, wxColour(192, 192, 192)));
    return bitmap;
}

wxBitmap LoadResourceBitmap(const wxString& name)
{
    const EmbeddedPicture* picture = FindEmbeddedPicture(name);
    if (picture == NULL)
    {
        wxLogError(_("Can't load bitmap '%s' from resources! Check .rc file."), name);
        return wxNullBitmap;
    }
    return BitmapFromBmpData(picture->data, picture->size);
}
