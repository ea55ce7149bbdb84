/*
 * On Windows the toolkit reads the picture from the program's resources; elsewhere the name is
 * looked up in the embedded table and the BMP bytes found there are decoded through wxImage.
 */
#include "resource_bitmap.h"

#ifdef __WXMSW__

wxBitmap LoadResourceBitmap(const wxString& name)
{
    return wxBitmap(name, wxBITMAP_TYPE_BMP_RESOURCE);
}

#else

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "picture_table.h"

wxBitmap BitmapFromBmpData(const unsigned char* data, size_t size)
{
    // The stream reads the caller's bytes in place, without a copy.
    wxMemoryInputStream stream(data, size);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_BMP))
        return wxNullBitmap;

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
    // Bytes that do not decode also give an empty bitmap, but without the message above.
    return BitmapFromBmpData(picture->data, picture->size);
}

#endif
