#include "windows_popup.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>

#include <utility>
#include <vector>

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

void FixHoverAfterReleaseOutside(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (dynamic_cast<wxBitmapButton*>(child) != NULL)
            child->Bind(wxEVT_MOUSE_CAPTURE_CHANGED, RepaintOnCaptureChange);
        FixHoverAfterReleaseOutside(child);
    }
}

// Every window below the frame with its place and size in pixels at 100 %.
using Layout = std::vector<std::pair<wxWindow*, wxRect>>;

void AddLayoutOf(wxWindow* window, Layout& layout)
{
    for (wxWindow* child : window->GetChildren())
    {
        layout.emplace_back(child, wxRect(child->ToDIP(child->GetPosition()), child->ToDIP(child->GetSize())));
        AddLayoutOf(child, layout);
    }
}

// The frame is laid out in pixels at 100 % (FromDIP). When the scale changes
// under the open window (moved to a screen of another scale, or the setting
// changed), the toolkit gives each button its pictures for the new scale and
// then moves the window where Windows suggests, at a size that Windows scales
// from the old one; everything on it takes the places and sizes of the new
// scale here, and the frame its own size once it has been moved. Converted
// back from the screen's pixels, the places come out exact at every scale
// from 100 % up.
void KeepLayoutAtEveryScale(wxFrame* frame)
{
    Layout layout;
    AddLayoutOf(frame, layout);
    const wxSize size = frame->ToDIP(frame->GetSize());
    frame->Bind(wxEVT_DPI_CHANGED, [frame, size, layout](wxDPIChangedEvent& event) {
        for (const auto& [window, rect] : layout)
            window->SetSize(wxRect(window->FromDIP(rect.GetPosition()), window->FromDIP(rect.GetSize())));
        frame->CallAfter([frame, size] { frame->SetSize(frame->FromDIP(size)); });
        event.Skip();
    });
}

} // namespace

// A frame without caption or sizing border already is that pop-up on Windows,
// its line one pixel wide at every scale as Windows draws it for every
// program. The picture buttons need help, the layout must follow a change of
// scale, and the error boxes must take the launcher's title: the toolkit
// names them after the program file ("Quillbrae-launcher Error").
void ActLikeWindowsPopup(wxFrame* frame)
{
    FixHoverAfterReleaseOutside(frame);
    KeepLayoutAtEveryScale(frame);
    wxTheApp->SetAppDisplayName(frame->GetTitle());
}
