// Reads the launcher's buttons as a screen reader does on Windows, through
// MSAA (oleacc): waits for the window titled "Quillbrae", then prints each of
// its buttons, left to right and top to bottom, as its name, a tab and its
// role number, one a line. Ends with 0, or 1 if no such window appears within
// the seconds given (default 60), 2 if a button gives no accessible object.

#include "test_program_msw.h"

#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <vector>

namespace
{

BOOL CALLBACK CollectButtons(HWND child, LPARAM buttons)
{
    if (HasClass(child, L"Button"))
        reinterpret_cast<std::vector<HWND>*>(buttons)->push_back(child);
    return TRUE;
}

bool LeftThenTop(HWND a, HWND b)
{
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left != rb.left ? ra.left < rb.left : ra.top < rb.top;
}

} // namespace

int main(int argc, char** argv)
{
    HWND window = NULL;
    if (!WaitUntil(TimeLimit(argc, argv), [&] { return (window = FindWindowW(NULL, L"Quillbrae")) != NULL; }))
        return 1;
    CoInitialize(NULL);
    std::vector<HWND> buttons;
    EnumChildWindows(window, CollectButtons, reinterpret_cast<LPARAM>(&buttons));
    std::sort(buttons.begin(), buttons.end(), LeftThenTop);
    for (HWND button : buttons)
    {
        IAccessible* accessible = NULL;
        if (FAILED(AccessibleObjectFromWindow(button, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                              reinterpret_cast<void**>(&accessible))))
            return 2;
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = NULL;
        VARIANT role;
        VariantInit(&role);
        std::string line = SUCCEEDED(accessible->get_accName(self, &name)) && name != NULL ? Utf8(name) : "";
        line += "\t";
        line += SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4 ? std::to_string(role.lVal) : "";
        Print(line + "\n");
        SysFreeString(name);
        VariantClear(&role);
        accessible->Release();
    }
    CoUninitialize();
    return 0;
}
