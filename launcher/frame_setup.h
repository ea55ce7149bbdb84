#ifndef FRAME_SETUP_H
#define FRAME_SETUP_H

class wxFrame;

// The launcher was designed as a Windows pop-up: a frame without caption or
// sizing border, with a one-pixel border line, picture buttons that show
// nothing but their picture, and a focused button that looks pressed while
// the space bar is held and clicks when it is released. GTK gives a bare
// window, themed buttons, and a click a quarter of a second into a held space
// bar without any pressed picture.
//
// On GTK PrepareFrameForPlatform draws the line around a client area one
// pixel smaller on each side and takes every face, edge, padding, focus ring
// and hover effect of the theme off the frame's buttons; on Windows it does
// nothing. SetUpFrameForPlatform, on GTK, leaves the frame without a window
// manager's or GTK's frame and without their say in its size, stands it in
// the middle of the work area of the monitor with the pointer, gives it the
// program's icon, and has the space bar press and click the buttons; the
// toolkit's error boxes take the frame's title, and one that comes when no
// window is left stands on its own, centred and on top. On Windows it makes
// the picture buttons drop their hover picture after a press that is let go
// outside them, keeps the layout when the screen's scale changes under the
// open window, and gives the error boxes the frame's title.

// Call it once the frame exists, before anything is put on it, so that each
// window made on it takes the look once, as it is made: given afterwards, the
// look has every one of them styled again (docs/performance.md says what that
// costs).
void PrepareFrameForPlatform(wxFrame* frame);

// Call it once the frame's buttons exist.
void SetUpFrameForPlatform(wxFrame* frame);

#endif
