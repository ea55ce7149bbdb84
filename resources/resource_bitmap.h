#ifndef RESOURCE_BITMAP_H
#define RESOURCE_BITMAP_H

#include <wx/bitmap.h>

// Loads one of the pictures the program carries, by its resource name and
// regardless of letter case, as wxBitmap(name, wxBITMAP_TYPE_BMP_RESOURCE) does
// on Windows: a 24-bit bitmap whose pixels of exactly (192, 192, 192) are masked
// out. A name that is not there is reported through the error log in the
// toolkit's words and gives an empty bitmap.
wxBitmap LoadResourceBitmap(const wxString& name);

#ifndef __WXMSW__
// The decoding half of the above, for a BMP file in memory: the bitmap with its
// grey mask, or an empty bitmap if the data is no picture.
wxBitmap BitmapFromBmpData(const unsigned char* data, size_t size);
#endif

#endif
