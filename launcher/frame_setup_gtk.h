#ifndef FRAME_SETUP_GTK_H
#define FRAME_SETUP_GTK_H

class wxFrame;
class wxString;
class wxWindow;

// The parts of PrepareFrameForPlatform and SetUpFrameForPlatform on GTK, one
// file each.

// frame_style_gtk.cpp: the border line and the bare picture buttons, for
// PrepareFrameForPlatform. The style is installed for the screen once; the
// frame then takes it on.
void InstallFrameStyle();
void ApplyFrameStyle(wxFrame* frame);

// undecorated_frame_gtk.cpp: no frame from the window manager or GTK, and no
// say for them in the window's size.
void LeaveUndecorated(wxFrame* frame);

// window_placement_gtk.cpp: before the window is shown.
void CentreOnPointersMonitor(wxFrame* frame);

// error_boxes_gtk.cpp: from now on, the toolkit's error boxes carry the
// launcher's title, and one that has no window to stand over stands alone.
void WatchForErrorBoxes(const wxString& launcherTitle);

// space_bar_gtk.cpp: every button below the parent looks pressed while the
// space bar is held on it, and clicks when it is released.
void ClickButtonsOnSpaceRelease(wxWindow* parent);

#endif
