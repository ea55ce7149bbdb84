#include "resource_bitmap.h"

wxBitmap LoadResourceBitmap(const wxString& name)
{
    return wxBitmap(name, wxBITMAP_TYPE_BMP_RESOURCE);
}

// The program file carries the pictures at 100 % only: at other scales the
// toolkit enlarges them.
wxBitmapBundle LoadResourceBitmapBundle(const wxString& name)
{
    return wxBitmapBundle(LoadResourceBitmap(name));
}
