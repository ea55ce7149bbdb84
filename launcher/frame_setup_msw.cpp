#include "frame_setup.h"

#include <wx/app.h>
#include <wx/frame.h>

#include "frame_setup_msw.h"

// Windows draws the line itself, and the toolkit's picture buttons show only
// their pictures: the frame needs no look of its own.
void PrepareFrameForPlatform(wxFrame* frame)
{
    wxUnusedVar(frame);
}

// A frame without caption or sizing border already is that pop-up on Windows,
// its line one pixel wide at every scale as Windows draws it for every
// program. The picture buttons need help, the layout must follow a change of
// scale, and the error boxes must take the launcher's title: the toolkit
// names them after the program file ("Quillbrae-launcher Error").
void SetUpFrameForPlatform(wxFrame* frame)
{
    FixHoverAfterReleaseOutside(frame);
    KeepLayoutAtEveryScale(frame);
    wxTheApp->SetAppDisplayName(frame->GetTitle());
}
