#include "frame_setup_msw.h"

#include <wx/frame.h>

#include <utility>
#include <vector>

namespace
{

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

} // namespace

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
