#include "picture_table.h"

namespace
{

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The names are ASCII, as resource names are; other bytes must match exactly.
bool SameNameNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && LowerAscii(*a) == LowerAscii(*b); ++a, ++b)
    {
    }
    return LowerAscii(*a) == LowerAscii(*b);
}

} // namespace

// The name is converted once and the table searched in its own bytes: a
// string made of every name in the table, for each of the 26 look-ups at
// start-up, cost 0.8 M instructions, more than decoding a picture.
const EmbeddedPicture* FindEmbeddedPicture(const wxString& name)
{
    const wxScopedCharBuffer wanted = name.utf8_str();
    for (size_t i = 0; i < g_embeddedPictureCount; ++i)
    {
        if (SameNameNoCase(wanted.data(), g_embeddedPictures[i].name))
            return &g_embeddedPictures[i];
    }
    return NULL;
}
