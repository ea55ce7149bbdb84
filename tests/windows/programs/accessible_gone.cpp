// What a screen reader's objects of the launcher answer once their window has
// gone, asked inside the program that served them, as a screen reader's hook
// is and as the launcher's own process is while it closes (from another
// process the calls fail with the process). A frame holds a button named as
// the launcher names its buttons; the objects of both are kept, the button's
// window is destroyed, then the frame's, and each object is asked again.
// Prints one line a question: what it answered, then whether the kept
// button's press reached the frame.
//
// Usage: accessible_gone
// Ends with 0, 2 if an object cannot be had.

#include "accessible_name.h"
#include "test_program_msw.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

#include <initguid.h>
#include <oleacc.h>

#include <cstdio>
#include <functional>
#include <utility>

namespace
{

VARIANT Self()
{
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

std::string Hex(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

IAccessible* ClientObject(HWND window)
{
    IAccessible* object = NULL;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
        return NULL;
    return object;
}

// Every kind of question: the object's own, the tree's, and Windows' own.
void Ask(const std::string& whose, IAccessible* object)
{
    const std::pair<const char*, std::function<HRESULT()>> questions[] = {
        {"press", [&] { return object->accDoDefaultAction(Self()); }},
        {"name", [&] {
             BSTR name = NULL;
             const HRESULT result = object->get_accName(Self(), &name);
             SysFreeString(name);
             return result;
         }},
        {"children", [&] {
             long count = 0;
             return object->get_accChildCount(&count);
         }},
        {"parent", [&] {
             IDispatch* parent = NULL;
             const HRESULT result = object->get_accParent(&parent);
             if (parent != NULL)
                 parent->Release();
             return result;
         }},
        {"next", [&] {
             VARIANT end;
             VariantInit(&end);
             const HRESULT result = object->accNavigate(NAVDIR_NEXT, Self(), &end);
             VariantClear(&end);
             return result;
         }},
        {"focus", [&] {
             VARIANT focus;
             VariantInit(&focus);
             const HRESULT result = object->get_accFocus(&focus);
             VariantClear(&focus);
             return result;
         }},
        {"state", [&] {
             VARIANT state;
             VariantInit(&state);
             const HRESULT result = object->get_accState(Self(), &state);
             VariantClear(&state);
             return result;
         }},
    };
    for (const auto& question : questions)
        Print(whose + " " + question.first + ": " + Hex(question.second()) + "\n");
}

// Whatever a press posted is handled before the answer is printed.
void HandlePosted()
{
    MSG message;
    while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    wxTheApp->ProcessPendingEvents();
}

class AccessibleGone : public wxApp
{
public:
    bool OnInit() override
    {
        wxFrame* frame = new wxFrame(NULL, wxID_ANY, "accessible_gone");
        wxButton* button = new wxButton(frame, wxID_ANY, "button");
        NameForAssistiveTechnology(button, "Play");
        // The words are given when the toolkit is first idle.
        wxTheApp->ProcessIdle();
        bool clicked = false;
        frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { clicked = true; });
        IAccessible* frameObject = ClientObject(static_cast<HWND>(frame->GetHandle()));
        IAccessible* buttonObject = ClientObject(static_cast<HWND>(button->GetHandle()));
        if (frameObject == NULL || buttonObject == NULL)
        {
            m_status = 2;
            return true;
        }
        delete button;
        Ask("button", buttonObject);
        HandlePosted();
        Print(std::string("pressed: ") + (clicked ? "yes" : "no") + "\n");
        delete frame;
        Ask("frame", frameObject);
        buttonObject->Release();
        frameObject->Release();
        return true;
    }
    int OnRun() override { return m_status; }

private:
    int m_status = 0;
};

} // namespace

wxIMPLEMENT_APP_CONSOLE(AccessibleGone);
