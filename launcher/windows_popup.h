#ifndef WINDOWS_POPUP_H
#define WINDOWS_POPUP_H

class wxFrame;

// On Windows a frame without caption or sizing border is a pop-up window with a
// one-pixel border line, its picture buttons show nothing but their picture,
// and a focused button looks pressed while the space bar is held and clicks
// when it is released. GTK gives a bare window, themed buttons, and a click a
// quarter of a second into a held space bar without any pressed picture.
//
// This makes the frame act as on Windows: no window manager or GTK puts a
// frame around it or changes its size, it stands in the middle of the work
// area of the monitor with the pointer, it carries the program's icon, the
// line is drawn around a client area one pixel smaller on each side, the
// frame's buttons lose every face, edge, padding, focus ring and hover effect
// of the theme, and the space bar presses and clicks them as Windows does.
// The toolkit's error boxes take the frame's title, and one that comes when
// no window is left stands on its own, centred and on top. Call it once the
// frame's buttons exist. On Windows it makes the picture buttons drop their
// hover picture after a press that is let go outside them, keeps the layout
// when the screen's scale changes under the open window, and gives the error
// boxes the frame's title.
void ActLikeWindowsPopup(wxFrame* frame);

#endif
