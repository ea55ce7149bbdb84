// Reads the launcher's buttons as a screen reader does on Windows, through
// MSAA (oleacc): waits for the window titled "Quillbrae", then prints each of
// its buttons, left to right and top to bottom, as its name, a tab and its
// role number, one a line. Ends with 0, or 1 if no such window appears within
// the seconds given (default 60), 2 if a button gives no accessible object.

#include <windows.h>

#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

std::string Utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, NULL, NULL);
    return out;
}

BOOL CALLBACK CollectButtons(HWND child, LPARAM buttons)
{
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (lstrcmpiW(name, L"Button") == 0)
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

void Print(const std::string& text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, NULL);
}

} // namespace

int main(int argc, char** argv)
{
    const DWORD limit = (argc > 1 ? std::atoi(argv[1]) : 60) * 1000;
    const DWORD start = GetTickCount();
    HWND window = NULL;
    while ((window = FindWindowW(NULL, L"Quillbrae")) == NULL)
    {
        if (GetTickCount() - start > limit)
            return 1;
        Sleep(50);
    }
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
