#include "windows_popup.h"

// A frame without caption or sizing border already is that pop-up on Windows.
void ActLikeWindowsPopup(wxFrame*)
{
}
