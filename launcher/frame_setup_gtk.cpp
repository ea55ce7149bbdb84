#include "frame_setup.h"

#include <wx/frame.h>

#include "frame_setup_gtk.h"
#include "program_icon.h"

void SetUpFrameForPlatform(wxFrame* frame)
{
    InstallFrameStyle();
    LeaveUndecorated(frame);
    // The program's icon, which Windows takes from the program file.
    frame->SetIcon(LoadProgramIcon());
    WatchForErrorBoxes(frame->GetTitle());
    CentreOnPointersMonitor(frame);
    ApplyFrameStyle(frame);
    ClickButtonsOnSpaceRelease(frame);
}
