#ifndef MODAL_BOXES_H
#define MODAL_BOXES_H

class wxWindow;

// Starts counting the modal boxes that open: called once the toolkit is up,
// before the first box can open.
void CountModalBoxes();

// Sends the window an ordinary close request at once if no modal box (an
// error box) is open; otherwise once the last one has been dismissed. A box
// runs its own event loop with the window as its parent, and the toolkit
// crashes when the box goes if the window was deleted under it.
void CloseWhenNoBoxIsOpen(wxWindow* window);

#endif
