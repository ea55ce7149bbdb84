#ifndef POPUP_LOOK_H
#define POPUP_LOOK_H

class wxFrame;

// On Windows a frame without caption or sizing border is a pop-up window with a
// one-pixel border line, and picture buttons show nothing but their picture.
// GTK gives a bare window and themed buttons instead; this makes the launcher
// look and measure the same there: the line is drawn around a client area one
// pixel smaller on each side, and the frame's buttons lose every face, edge,
// padding, focus ring and hover effect of the theme. On Windows it does nothing.
void GivePopupLook(wxFrame* frame);

#endif
