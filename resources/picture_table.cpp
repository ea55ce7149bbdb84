#include "picture_table.h"

const EmbeddedPicture* FindEmbeddedPicture(const wxString& name)
{
    for (size_t i = 0; i < g_embeddedPictureCount; ++i)
    {
        if (name.CmpNoCase(g_embeddedPictures[i].name) == 0)
            return &g_embeddedPictures[i];
    }
    return NULL;
}
