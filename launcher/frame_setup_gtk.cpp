#include "frame_setup.h"

#include <wx/frame.h>

#include "frame_setup_gtk.h"
#include "program_icon.h"

void PrepareFrameForPlatform(wxFrame* frame)
{
    InstallFrameStyle();
    ApplyFrameStyle(frame);
}

void SetUpFrameForPlatform(wxFrame* frame)
{
    LeaveUndecorated(frame);
    // The program's icon, which Windows takes from the program file.
    frame->SetIcon(LoadProgramIcon());
    WatchForErrorBoxes(frame->GetTitle());
    CentreOnPointersMonitor(frame);
    ClickButtonsOnSpaceRelease(frame);
}
