#include "modal_boxes.h"

#include <wx/modalhook.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace
{

// Counts the modal boxes open now: the toolkit tells its hooks of every one,
// its own error boxes included.
class ModalBoxes : public wxModalDialogHook
{
public:
    ModalBoxes() { Register(); }

    bool AnyOpen() const { return m_open > 0; }
    void CloseWhenAllGone(wxWindow* window) { m_toClose = window; }

protected:
    int Enter(wxDialog*) wxOVERRIDE
    {
        ++m_open;
        return wxID_NONE;
    }

    // The box still exists here; the request waits for the event loop.
    void Exit(wxDialog*) wxOVERRIDE
    {
        if (--m_open > 0 || !m_toClose)
            return;
        wxWindow* window = m_toClose;
        m_toClose = NULL;
        window->CallAfter([window] { CloseWhenNoBoxIsOpen(window); });
    }

private:
    int m_open = 0;
    wxWeakRef<wxWindow> m_toClose;
};

// From static initialisation on, so that no box is missed.
ModalBoxes s_boxes;

} // namespace

void CloseWhenNoBoxIsOpen(wxWindow* window)
{
    if (s_boxes.AnyOpen())
        s_boxes.CloseWhenAllGone(window);
    else
        window->Close(false);
}
