#include "resource_bitmap.h"

#include <vector>

#include <windows.h>

namespace
{

// True if the mask leaves every pixel visible: every bit of its rows is set
// (a monochrome bitmap's set bits are white, and the toolkit's mask is black
// where the grey was).
bool HidesNothing(const wxMask& mask)
{
    const HBITMAP bitmap = static_cast<HBITMAP>(mask.GetMaskBitmap());
    BITMAP info;
    if (::GetObject(bitmap, sizeof info, &info) == 0 || info.bmBitsPixel != 1)
        return false;
    std::vector<unsigned char> bits(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight);
    if (::GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()) != static_cast<LONG>(bits.size()))
        return false;
    for (int y = 0; y < info.bmHeight; ++y)
    {
        const unsigned char* row = &bits[static_cast<size_t>(y) * info.bmWidthBytes];
        for (int x = 0; x < info.bmWidth; ++x)
            if ((row[x / 8] & (0x80 >> (x % 8))) == 0)
                return false;
    }
    return true;
}

} // namespace

wxBitmap LoadResourceBitmap(const wxString& name)
{
    wxBitmap bitmap(name, wxBITMAP_TYPE_BMP_RESOURCE);
    // The toolkit masks out the light grey of every bitmap it loads from
    // resources. A mask that hides nothing changes no pixel, yet makes every
    // drawing of the button a masked blit instead of a plain copy.
    if (bitmap.IsOk() && bitmap.GetMask() != NULL && HidesNothing(*bitmap.GetMask()))
        bitmap.SetMask(NULL);
    return bitmap;
}

// The program file carries the pictures at 100 % only: at other scales the
// toolkit enlarges them.
wxBitmapBundle LoadResourceBitmapBundle(const wxString& name)
{
    return wxBitmapBundle(LoadResourceBitmap(name));
}
