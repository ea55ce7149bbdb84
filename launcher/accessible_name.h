#ifndef ACCESSIBLE_NAME_H
#define ACCESSIBLE_NAME_H

#include <wx/string.h>

class wxWindow;

// What screen readers and other assistive technology call a control, and what
// they say it does. A picture button has neither otherwise: its words are in
// its picture. Nothing on the screen changes.
void NameForAssistiveTechnology(wxWindow* window, const wxString& name,
                                const wxString& description = wxString());

#endif
