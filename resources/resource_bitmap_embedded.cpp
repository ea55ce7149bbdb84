#include "resource_bitmap.h"

#include <cstdint>

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cairo.h>

#include "little_endian.h"
#include "picture_table.h"

namespace
{

// The colour Windows leaves transparent in every bitmap it loads from resources.
const unsigned char k_maskGrey = 192;

// The same grey as one word 0x00RRGGBB, as the decoder compares it.
const uint32_t k_maskGreyRgb = k_maskGrey * 0x010101u;

bool IsMaskGrey(unsigned char r, unsigned char g, unsigned char b)
{
    return r == k_maskGrey && g == k_maskGrey && b == k_maskGrey;
}

// Where the rows of an uncompressed 24-bit bottom-up BMP file are, from its
// header; the launcher's own pictures are all of this kind.
struct PlainBmp
{
    int width = 0, height = 0;
    size_t offset = 0, stride = 0;
};

bool ReadPlainBmpHeader(const unsigned char* data, size_t size, PlainBmp& bmp)
{
    if (size < 54 || data[0] != 'B' || data[1] != 'M' || Le(data + 14, 4) < 40 ||
        Le(data + 28, 2) != 24 || Le(data + 30, 4) != 0)
        return false;
    const int32_t width = static_cast<int32_t>(Le(data + 18, 4));
    const int32_t height = static_cast<int32_t>(Le(data + 22, 4));
    if (width <= 0 || height <= 0)
        return false;
    // In 64 bits, where neither the row nor the whole can wrap, whatever the
    // header says (both sizes are below 2^31); size_t may have only 32.
    const uint64_t offset = Le(data + 10, 4);
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * 3 + 3) & ~static_cast<uint64_t>(3);
    if (offset > size || rowBytes * static_cast<uint64_t>(height) > size - offset)
        return false;
    bmp.width = width;
    bmp.height = height;
    bmp.offset = static_cast<size_t>(offset);
    bmp.stride = static_cast<size_t>(rowBytes);
    return true;
}

// wxGTK 3.2 keeps a new 24-bit bitmap in a cairo image surface of the
// bitmap's own size, one native 32-bit word 0x00RRGGBB a pixel, and that is
// how the rows are written. Nothing promises it: in a surface of another
// format, or of another size for another scale, they would come out as
// garbage or transparent, so the toolkit's own reader takes over there.
bool IsPlainRgb24Surface(cairo_surface_t* surface, const PlainBmp& bmp)
{
    return cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24 &&
           cairo_image_surface_get_width(surface) == bmp.width &&
           cairo_image_surface_get_height(surface) == bmp.height && cairo_image_surface_get_data(surface) != NULL;
}

// The rows are copied straight into the image surface that GTK draws the
// bitmap from, as a bitmap drawn with a memory DC keeps its pixels: no
// intermediate image, no second copy of the pixels in another format, nothing
// converted when the button is first drawn. Tells whether any pixel has the
// mask's grey. An empty bitmap if the surface is not as above.
wxBitmap DecodePlainBmp(const unsigned char* data, const PlainBmp& bmp, bool& hasMaskGrey)
{
    wxBitmap bitmap(bmp.width, bmp.height, 24);
    cairo_t* cr = bitmap.CairoCreate();
    cairo_surface_t* surface = cairo_get_target(cr);
    cairo_surface_flush(surface);
    if (!IsPlainRgb24Surface(surface, bmp))
    {
        wxLogDebug("The toolkit's bitmap surface is not a %d x %d RGB24 image (surface type %d, format %d): "
                   "the picture is read through wxImage instead.",
                   bmp.width, bmp.height, int(cairo_surface_get_type(surface)),
                   int(cairo_image_surface_get_format(surface)));
        cairo_destroy(cr);
        return wxNullBitmap;
    }
    unsigned char* const pixels = cairo_image_surface_get_data(surface);
    const size_t surfaceStride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    bool grey = false;
    for (int y = 0; y < bmp.height; ++y)
    {
        const unsigned char* in = data + bmp.offset + bmp.stride * static_cast<size_t>(bmp.height - 1 - y);
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels + surfaceStride * static_cast<size_t>(y));
        for (int x = 0; x < bmp.width; ++x, in += 3)
        {
            // Blue, green, red in the file; one native 32-bit word 0x00RRGGBB in the surface.
            const uint32_t rgb = static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[1]) << 8 | in[0];
            out[x] = rgb;
            grey |= rgb == k_maskGreyRgb;
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_destroy(cr);
    hasMaskGrey = grey;
    return bitmap;
}

bool DecodeOtherBmp(const unsigned char* data, size_t size, wxBitmap& bitmap, bool& hasMaskGrey)
{
    wxImage image;
    wxMemoryInputStream stream(data, size);
    if (!image.LoadFile(stream, wxBITMAP_TYPE_BMP))
        return false;
    const unsigned char* rgb = image.GetData();
    const size_t pixelCount = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    hasMaskGrey = false;
    for (size_t i = 0; i < pixelCount && !hasMaskGrey; ++i, rgb += 3)
        hasMaskGrey = IsMaskGrey(rgb[0], rgb[1], rgb[2]);
    bitmap = wxBitmap(image, 24);
    return true;
}

// A picture at 100 % and, where the program carries one, the same picture
// drawn at twice the size, each decoded when the toolkit first asks for it: a
// button's pictures for the pointer over it and for a press are not decoded
// before they are shown, nor the larger ones on a screen at 100 %.
class PictureOnDemand : public wxBitmapBundleImpl
{
public:
    // `decoded`, if given, is the picture at 100 % already decoded.
    PictureOnDemand(const EmbeddedPicture* normal, const wxSize& size, const EmbeddedPicture* doubled,
                    const wxBitmap& decoded = wxNullBitmap)
        : m_normalData(normal), m_size(size), m_doubledData(doubled), m_normal(decoded)
    {
    }

    wxSize GetDefaultSize() const wxOVERRIDE { return m_size; }

    wxSize GetPreferredBitmapSizeAtScale(double scale) const wxOVERRIDE
    {
        return DoGetPreferredSize(scale);
    }

    wxBitmap GetBitmap(const wxSize& size) wxOVERRIDE
    {
        if (size == m_size)
            return Normal();
        if (m_doubledData != NULL && size == 2 * m_size)
            return Doubled();
        // Any other scale (GTK has only whole ones: 3, 4...) is made by the
        // toolkit from whichever of the two suits it best.
        if (!m_others.IsOk())
            m_others = m_doubledData != NULL ? wxBitmapBundle::FromBitmaps(Normal(), Doubled())
                                             : wxBitmapBundle(Normal());
        return m_others.GetBitmap(size);
    }

protected:
    double GetNextAvailableScale(size_t& i) const wxOVERRIDE
    {
        static const double scales[] = {1.0, 2.0};
        return i < (m_doubledData != NULL ? 2u : 1u) ? scales[i++] : 0.0;
    }

private:
    const wxBitmap& Normal()
    {
        if (!m_normal.IsOk())
            m_normal = BitmapFromBmpData(m_normalData->data, m_normalData->size);
        return m_normal;
    }

    const wxBitmap& Doubled()
    {
        if (!m_doubled.IsOk())
        {
            m_doubled = BitmapFromBmpData(m_doubledData->data, m_doubledData->size);
            // Set once here: the toolkit sets it on every bitmap it hands out
            // for scale 2, and would copy a bitmap whose factor differs.
            if (m_doubled.IsOk())
                m_doubled.SetScaleFactor(2.0);
        }
        return m_doubled;
    }

    const EmbeddedPicture* const m_normalData;
    const wxSize m_size;
    const EmbeddedPicture* const m_doubledData;
    wxBitmap m_normal;
    wxBitmap m_doubled;
    wxBitmapBundle m_others;
};

} // namespace

wxBitmap BitmapFromBmpData(const unsigned char* data, size_t size)
{
    PlainBmp plain;
    wxBitmap bitmap;
    bool hasMaskGrey = false;
    if (ReadPlainBmpHeader(data, size, plain))
        bitmap = DecodePlainBmp(data, plain, hasMaskGrey);
    if (!bitmap.IsOk() && !DecodeOtherBmp(data, size, bitmap, hasMaskGrey))
        return wxNullBitmap;
    // A mask where nothing is masked out would change no pixel, yet every
    // drawing of the bitmap would upload it to the X server and blend through it.
    if (hasMaskGrey)
        bitmap.SetMask(new wxMask(bitmap, wxColour(k_maskGrey, k_maskGrey, k_maskGrey)));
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

wxBitmapBundle LoadResourceBitmapBundle(const wxString& name)
{
    const EmbeddedPicture* picture = FindEmbeddedPicture(name);
    const EmbeddedPicture* doubled = FindEmbeddedPicture(name + "_2x");
    // Only the header is read now. A picture of another kind is decoded at once,
    // so that one the toolkit cannot read gives an empty bundle, as a missing one does.
    PlainBmp plain;
    if (picture != NULL && ReadPlainBmpHeader(picture->data, picture->size, plain))
        return wxBitmapBundle::FromImpl(new PictureOnDemand(picture, wxSize(plain.width, plain.height), doubled));
    const wxBitmap normal = LoadResourceBitmap(name);
    if (!normal.IsOk() || doubled == NULL)
        return wxBitmapBundle(normal);
    return wxBitmapBundle::FromImpl(new PictureOnDemand(picture, normal.GetSize(), doubled, normal));
}
