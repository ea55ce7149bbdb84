// Reads the launcher as a screen reader does on Windows, through MSAA
// (oleacc): waits for the window titled "Quillbrae", then prints
//
//   - the objects reached from the window's client area through
//     AccessibleChildren, as a screen reader walks a window, one a line,
//     indented two spaces a level;
//   - each button's object asked for by its window, as a screen reader gets
//     it when the button takes the focus, left to right and top to bottom;
//
// each line as: name | role | description | default action, "-" for none.
// With "press NAME" after the seconds, it then does the default action of the
// button of that name and prints "pressed NAME: " and the result.
//
// Usage: accessible_names [seconds, default 60] [press NAME]
// Ends with 0, 1 if no such window appears in time, 2 if an object cannot be
// had, 3 if there is no button of the name to press.

#include "test_program_msw.h"

#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

std::string Text(HRESULT result, BSTR text)
{
    std::string out = SUCCEEDED(result) && text != NULL && *text != 0 ? Utf8(text) : "-";
    SysFreeString(text);
    return out;
}

std::string NameOf(IAccessible* object)
{
    BSTR name = NULL;
    const HRESULT result = object->get_accName(Self(), &name);
    return Text(result, name);
}

std::string Describe(IAccessible* object)
{
    BSTR description = NULL, action = NULL;
    VARIANT role;
    VariantInit(&role);
    std::string roleText = "-";
    if (SUCCEEDED(object->get_accRole(Self(), &role)) && role.vt == VT_I4)
    {
        wchar_t words[64] = {};
        GetRoleTextW(static_cast<DWORD>(role.lVal), words, 64);
        roleText = Utf8(words);
    }
    const HRESULT described = object->get_accDescription(Self(), &description);
    const HRESULT acted = object->get_accDefaultAction(Self(), &action);
    return NameOf(object) + " | " + roleText + " | " + Text(described, description) + " | " + Text(acted, action);
}

// Prints the object and every object below it; remembers each one whose
// role is a push button, by name, for a press.
void Walk(IAccessible* object, int depth, std::vector<std::pair<std::string, IAccessible*>>& buttons)
{
    Print(std::string(depth * 2, ' ') + Describe(object) + "\n");
    long count = 0;
    if (FAILED(object->get_accChildCount(&count)) || count <= 0)
        return;
    std::vector<VARIANT> children(count);
    long got = 0;
    if (FAILED(AccessibleChildren(object, 0, count, children.data(), &got)))
        return;
    for (long i = 0; i < got; ++i)
    {
        IAccessible* child = NULL;
        if (children[i].vt == VT_DISPATCH && children[i].pdispVal != NULL &&
            SUCCEEDED(children[i].pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&child))))
        {
            Walk(child, depth + 1, buttons);
            VARIANT role;
            VariantInit(&role);
            if (SUCCEEDED(child->get_accRole(Self(), &role)) && role.vt == VT_I4 &&
                role.lVal == ROLE_SYSTEM_PUSHBUTTON)
                buttons.emplace_back(NameOf(child), child);
            else
                child->Release();
        }
        VariantClear(&children[i]);
    }
}

IAccessible* ClientObject(HWND window)
{
    IAccessible* object = NULL;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
        return NULL;
    return object;
}

} // namespace

int main(int argc, char** argv)
{
    HWND window = NULL;
    if (!WaitUntil(TimeLimit(argc, argv), [&] { return (window = FindWindowW(NULL, L"Quillbrae")) != NULL; }))
        return 1;
    CoInitialize(NULL);

    Print("from the window:\n");
    IAccessible* top = ClientObject(window);
    if (top == NULL)
        return 2;
    std::vector<std::pair<std::string, IAccessible*>> reached;
    Walk(top, 1, reached);
    top->Release();

    Print("by each button's window:\n");
    for (HWND button : ButtonsLeftThenTop(window))
    {
        IAccessible* object = ClientObject(button);
        if (object == NULL)
            return 2;
        Print("  " + Describe(object) + "\n");
        if (argc > 3 && std::string(argv[2]) == "press" && NameOf(object) == argv[3])
            reached.emplace(reached.begin(), NameOf(object), object);
        else
            object->Release();
    }

    int status = 0;
    if (argc > 3 && std::string(argv[2]) == "press")
    {
        // The button asked for by its window when there is one, as a screen
        // reader presses the focused control; else the one reached by walking.
        const auto found = std::find_if(reached.begin(), reached.end(),
                                        [&](const auto& button) { return button.first == argv[3]; });
        if (found == reached.end())
            status = 3;
        else
        {
            char result[16];
            std::snprintf(result, sizeof result, "0x%08lx", static_cast<unsigned long>(
                                                                 found->second->accDoDefaultAction(Self())));
            Print("pressed " + found->first + ": " + result + "\n");
        }
    }
    for (auto& button : reached)
        button.second->Release();
    CoUninitialize();
    return status;
}
