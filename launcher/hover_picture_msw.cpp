#include "frame_setup_msw.h"

#include <wx/bmpbuttn.h>

namespace
{

// The toolkit draws a picture button's hover picture for as long as the
// button holds the mouse capture, wherever the pointer is, and repaints it
// only when the pointer enters or leaves. Dragged off a pressed button, the
// pointer leaves while the button still holds the capture, so the hover
// picture is drawn then, and nothing repaints the button when the release
// ends the capture: the hover picture would stay until the pointer passed
// over the button again. A repaint once the capture has gone shows the normal
// picture, as everywhere else.
void RepaintOnCaptureChange(wxMouseCaptureChangedEvent& event)
{
    static_cast<wxWindow*>(event.GetEventObject())->Refresh();
    event.Skip();
}

} // namespace

void FixHoverAfterReleaseOutside(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (dynamic_cast<wxBitmapButton*>(child) != NULL)
            child->Bind(wxEVT_MOUSE_CAPTURE_CHANGED, RepaintOnCaptureChange);
        FixHoverAfterReleaseOutside(child);
    }
}
