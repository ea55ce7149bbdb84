#include "accessible_name.h"

// Left to the toolkit on Windows.
void NameForAssistiveTechnology(wxWindow*, const wxString&, const wxString&)
{
}
