#include "resource_bitmap.h"

#include <cstdint>

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "little_endian.h"
#include "picture_table.h"

namespace
{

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

// A picture at 100 % and the same picture drawn at twice the size, the latter
// decoded on first use.
class DoubleSizeOnDemand : public wxBitmapBundleImpl
{
public:
    DoubleSizeOnDemand(const wxBitmap& normal, const EmbeddedPicture* doubled)
        : m_normal(normal), m_doubledData(doubled)
    {
    }

    wxSize GetDefaultSize() const wxOVERRIDE { return m_normal.GetSize(); }

    wxSize GetPreferredBitmapSizeAtScale(double scale) const wxOVERRIDE
    {
        return DoGetPreferredSize(scale);
    }

    wxBitmap GetBitmap(const wxSize& size) wxOVERRIDE
    {
        if (size == m_normal.GetSize())
            return m_normal;
        if (size == 2 * m_normal.GetSize())
            return Doubled();
        // Any other scale (GTK has only whole ones: 3, 4...) is made by the
        // toolkit from whichever of the two suits it best.
        if (!m_others.IsOk())
            m_others = wxBitmapBundle::FromBitmaps(m_normal, Doubled());
        return m_others.GetBitmap(size);
    }

protected:
    double GetNextAvailableScale(size_t& i) const wxOVERRIDE
    {
        static const double scales[] = {1.0, 2.0};
        return i < 2 ? scales[i++] : 0.0;
    }

private:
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

    const wxBitmap m_normal;
    const EmbeddedPicture* const m_doubledData;
    wxBitmap m_doubled;
    wxBitmapBundle m_others;
};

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

wxBitmapBundle LoadResourceBitmapBundle(const wxString& name)
{
    const wxBitmap normal = LoadResourceBitmap(name);
    const EmbeddedPicture* doubled = FindEmbeddedPicture(name + "_2x");
    if (!normal.IsOk() || doubled == NULL)
        return wxBitmapBundle(normal);
    return wxBitmapBundle::FromImpl(new DoubleSizeOnDemand(normal, doubled));
}
