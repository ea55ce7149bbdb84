#ifndef PICTURE_TABLE_H
#define PICTURE_TABLE_H

#include <cstddef>

#include <wx/string.h>

// A BMP file compiled into the program, under the name the Windows resource
// script gives it (in capitals).
struct EmbeddedPicture
{
    const char* name;
    const unsigned char* data;
    size_t size;
};

// Generated at build time from the BMP files in resources/.
extern const EmbeddedPicture g_embeddedPictures[];
extern const size_t g_embeddedPictureCount;

// The picture stored under this name, regardless of letter case as Windows
// looks resources up; NULL if there is none.
const EmbeddedPicture* FindEmbeddedPicture(const wxString& name);

#endif
