#include "resource_bitmap.h"

#include <wx/image.h>
#include <wx/math.h>
#include <wx/msw/wrapwin.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

// True if a pixel of the bitmap may be the light grey (192, 192, 192) that
// the toolkit masks out; read straight from a 24-bit bitmap's pixels, and
// assumed of any other.
bool MayHoldMaskGrey(const DIBSECTION& dib)
{
    const BITMAP& bits = dib.dsBm;
    if (bits.bmBits == NULL || bits.bmBitsPixel != 24)
        return true;
    const unsigned char* row = static_cast<const unsigned char*>(bits.bmBits);
    for (int y = 0; y < bits.bmHeight; ++y, row += bits.bmWidthBytes)
        for (int x = 0; x < bits.bmWidth; ++x)
            if (row[3 * x] == 192 && row[3 * x + 1] == 192 && row[3 * x + 2] == 192)
                return true;
    return false;
}

// The pixels' size of a bitmap as the pictures are kept: 24 bits a pixel, no
// colour table, no compression, rows of a whole number of 32-bit words. 0 for
// a header of any other form. In 64 bits, where no width and height can make
// it wrap.
ULONGLONG PlainPixelBytes(const BITMAPINFOHEADER& header)
{
    if (header.biSize != sizeof header || header.biPlanes != 1 || header.biBitCount != 24 ||
        header.biCompression != BI_RGB || header.biClrUsed != 0 || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biHeight == INT_MIN)
        return 0;
    const ULONGLONG height = header.biHeight < 0 ? -static_cast<LONGLONG>(header.biHeight) : header.biHeight;
    return (static_cast<ULONGLONG>(header.biWidth) * 3 + 3) / 4 * 4 * height;
}

// A bitmap resource's data where they lie in the program's image, and their
// size; NULL if there is no such resource. The image's pages are the program
// file's own, mapped as they are first read: the system can drop them again
// at any time, and they take none of the program's own memory.
const void* FindBitmapResource(const wxString& name, size_t& size)
{
    const HMODULE module = ::GetModuleHandle(NULL);
    const HRSRC info = ::FindResource(module, name.t_str(), RT_BITMAP);
    const HGLOBAL loaded = info != NULL ? ::LoadResource(module, info) : NULL;
    size = info != NULL ? ::SizeofResource(module, info) : 0;
    return loaded != NULL ? ::LockResource(loaded) : NULL;
}

// The header of a bitmap resource as the pictures are kept; false for any
// other.
bool ReadPlainBitmapHeader(const void* data, size_t size, BITMAPINFOHEADER& header)
{
    if (data == NULL || size < sizeof header)
        return false;
    std::memcpy(&header, data, sizeof header);
    const ULONGLONG bytes = PlainPixelBytes(header);
    return bytes != 0 && bytes <= size - sizeof header;
}

} // namespace

WXHBITMAP BitmapFromResourceData(const void* data, size_t size)
{
    BITMAPINFOHEADER header;
    if (!ReadPlainBitmapHeader(data, size, header))
        return NULL;
    void* bits = NULL;
    const HBITMAP bitmap = ::CreateDIBSection(NULL, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                              &bits, NULL, 0);
    if (bitmap != NULL)
        std::memcpy(bits, static_cast<const BYTE*>(data) + sizeof header, PlainPixelBytes(header));
    return bitmap;
}

namespace
{

// A bitmap resource as the toolkit loads it, but with the program's own
// pixels kept as they are (no copy in the screen's format), and the toolkit's
// grey mask made only where the grey is: a mask that hides nothing changes no
// pixel, yet costs its making at start-up and makes every drawing of the
// button a masked blit instead of a plain copy. A bitmap kept in another form
// is left to the system's loader. An empty bitmap, and no report, if there
// is no such resource.
wxBitmap LoadBitmapIfPresent(const wxString& name)
{
    size_t size = 0;
    const void* const data = FindBitmapResource(name, size);
    HBITMAP handle = BitmapFromResourceData(data, size);
    if (handle == NULL)
        handle = static_cast<HBITMAP>(
            ::LoadImage(::GetModuleHandle(NULL), name.t_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    DIBSECTION dib;
    if (handle == NULL || ::GetObject(handle, sizeof dib, &dib) != sizeof dib)
    {
        if (handle != NULL)
            ::DeleteObject(handle);
        return wxBitmap();
    }
    wxBitmap bitmap;
    bitmap.InitFromHBITMAP(handle, dib.dsBm.bmWidth, dib.dsBm.bmHeight, dib.dsBm.bmBitsPixel);
    if (MayHoldMaskGrey(dib))
        bitmap.SetMask(new wxMask(bitmap, *wxLIGHT_GREY));
    return bitmap;
}

// The scales, in per cent, that every picture is drawn for besides 100 %,
// each carried as a bitmap resource named after the picture and the scale
// (PLAY1_150). Windows offers these up to 200 %.
const int k_drawnScales[] = {125, 150, 175, 200};

// Lengths at a scale rounded as the toolkit's layout rounds them (FromDIP):
// a picture is always exactly as large as its place.
wxSize ScaledSize(const wxSize& size, double scale)
{
    return wxSize(wxRound(size.x * scale), wxRound(size.y * scale));
}

// The size of a bitmap resource, read from its header without decoding it;
// an empty size if there is no such resource.
wxSize BitmapResourceSize(const wxString& name)
{
    size_t size = 0;
    const void* const data = FindBitmapResource(name, size);
    BITMAPINFOHEADER header;
    if (ReadPlainBitmapHeader(data, size, header))
        return wxSize(header.biWidth, std::abs(header.biHeight));
    // Kept in another form: the system's loader decides.
    const wxBitmap bitmap = LoadBitmapIfPresent(name);
    return bitmap.IsOk() ? bitmap.GetSize() : wxSize();
}

// One picture at every scale, each decoded the first time the toolkit asks for
// it: the bitmap at 100 %, and the pictures drawn for the larger scales. A
// button's hover and pressed pictures are not asked for until the pointer or
// the focus first reaches the button, so that those never seen cost nothing.
// The toolkit's own bundle would keep the 100 % picture up to 150 % and
// enlarge it at other scales; this one gives the picture drawn for the
// screen's exact scale, above 200 % the 200 % picture enlarged smoothly, and
// between the drawn scales the next larger picture made smaller.
class ResourcePictures : public wxBitmapBundleImpl
{
public:
    ResourcePictures(const wxString& name, const wxSize& size) : m_name(name), m_size(size) {}

    wxSize GetDefaultSize() const wxOVERRIDE { return m_size; }

    wxSize GetPreferredBitmapSizeAtScale(double scale) const wxOVERRIDE { return ScaledSize(m_size, scale); }

    wxBitmap GetBitmap(const wxSize& size) wxOVERRIDE
    {
        if (size == m_size)
            return Normal();
        for (const auto& made : m_made)
            if (made.first == size)
                return made.second;
        wxBitmap bitmap = Make(size);
        // The bundle hands each bitmap on with this scale set, and copies
        // whole a bitmap that has another to set it. A button asks twice and
        // keeps both answers: without it, each picture at 200 % would be in
        // memory three times instead of once.
        bitmap.SetScaleFactor(static_cast<double>(size.y) / m_size.y);
        m_made.emplace_back(size, bitmap);
        return m_made.back().second;
    }

private:
    const wxBitmap& Normal()
    {
        if (!m_normal.IsOk())
            m_normal = LoadResourceBitmap(m_name);
        return m_normal;
    }

    wxBitmap Make(const wxSize& size)
    {
        int percent = k_drawnScales[WXSIZEOF(k_drawnScales) - 1];
        for (int drawn : k_drawnScales)
        {
            const wxSize drawnSize = ScaledSize(m_size, drawn / 100.0);
            if (drawnSize.x >= size.x && drawnSize.y >= size.y)
            {
                percent = drawn;
                break;
            }
        }
        wxBitmap drawn = LoadBitmapIfPresent(wxString::Format("%s_%d", m_name, percent));
        // Should it be missing, the picture at 100 % rather than none.
        if (!drawn.IsOk())
            drawn = Normal();
        if (drawn.GetSize() == size)
            return drawn;
        return wxBitmap(drawn.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
    }

    wxString m_name;
    wxSize m_size;
    wxBitmap m_normal;
    std::vector<std::pair<wxSize, wxBitmap>> m_made;
};

} // namespace

wxBitmap LoadResourceBitmap(const wxString& name)
{
    const wxBitmap bitmap = LoadBitmapIfPresent(name);
    // The toolkit's own loader, which reports a name that is not there.
    return bitmap.IsOk() ? bitmap : wxBitmap(name, wxBITMAP_TYPE_BMP_RESOURCE);
}

wxBitmapBundle LoadResourceBitmapBundle(const wxString& name)
{
    const wxSize size = BitmapResourceSize(name);
    // A picture that is not there is reported now, in the toolkit's words.
    if (size.x <= 0 || size.y <= 0)
        return wxBitmapBundle(LoadResourceBitmap(name));
    return wxBitmapBundle::FromImpl(new ResourcePictures(name, size));
}
