#include "resource_bitmap.h"

wxBitmap LoadResourceBitmap(const wxString& name)
{
    return wxBitmap(name, wxBITMAP_TYPE_BMP_RESOURCE);
}
