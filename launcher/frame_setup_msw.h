#ifndef FRAME_SETUP_MSW_H
#define FRAME_SETUP_MSW_H

class wxFrame;
class wxWindow;

// The parts of SetUpFrameForPlatform on Windows, one file each.

// hover_picture_msw.cpp: every picture button below the window shows its
// normal picture again once a press let go outside it has ended.
void FixHoverAfterReleaseOutside(wxWindow* window);

// scale_layout_msw.cpp: the frame and everything on it keep their places and
// sizes at 100 % when the screen's scale changes under the open window.
void KeepLayoutAtEveryScale(wxFrame* frame);

#endif
