#ifndef RESOURCE_BITMAP_H
#define RESOURCE_BITMAP_H

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>

// Loads one of the pictures the program carries, by its resource name and
// regardless of letter case, as wxBitmap(name, wxBITMAP_TYPE_BMP_RESOURCE) does
// on Windows: a 24-bit bitmap whose pixels of exactly (192, 192, 192) are masked
// out. A name that is not there is reported through the error log in the
// toolkit's words and gives an empty bitmap.
wxBitmap LoadResourceBitmap(const wxString& name);

// The same picture for every screen scale, each size decoded only when the
// toolkit first asks for it, so that a picture never shown costs nothing: the
// bitmap above at 100 %, and the pictures the program carries drawn for larger
// scales (on Linux the one at twice the size, under the name with "_2x"
// added; on Windows those for 125 to 200 %). A name that is not there is
// reported at once, as above, and gives an empty bundle.
wxBitmapBundle LoadResourceBitmapBundle(const wxString& name);

#ifndef __WXMSW__
// The decoding half of the above, for a BMP file in memory: the bitmap with its
// grey mask, or an empty bitmap if the data is no picture.
wxBitmap BitmapFromBmpData(const unsigned char* data, size_t size);
#else
// The decoding half of the above on Windows, for a bitmap resource's data as
// they lie in the program's image: a DIB section with a copy of its pixels, or
// NULL if the data are no 24-bit bitmap without colour table or compression,
// or are shorter than their pixels. Nothing beyond size bytes is read.
WXHBITMAP BitmapFromResourceData(const void* data, size_t size);
#endif

#endif
