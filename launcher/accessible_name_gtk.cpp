#include "accessible_name.h"

#include <wx/window.h>

#include <gtk/gtk.h>

// The toolkit's SetLabel and SetName reach no accessible of a button that
// shows only a picture; ATK's own calls do.
void NameForAssistiveTechnology(wxWindow* window, const wxString& name, const wxString& description)
{
    AtkObject* accessible = gtk_widget_get_accessible(window->GetHandle());
    atk_object_set_name(accessible, name.utf8_str());
    if (!description.empty())
        atk_object_set_description(accessible, description.utf8_str());
}
