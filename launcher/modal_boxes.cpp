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

// Made on the first call, which comes before any box can open. The toolkit
// keeps its hooks in a list of its own: a hook made during static
// initialisation could come before that list, where a static toolkit is
// linked into the program, and be lost.
ModalBoxes& Boxes()
{
    static ModalBoxes boxes;
    return boxes;
}

} // namespace

void CountModalBoxes()
{
    Boxes();
}

void CloseWhenNoBoxIsOpen(wxWindow* window)
{
    if (Boxes().AnyOpen())
        Boxes().CloseWhenAllGone(window);
    else
        window->Close(false);
}
