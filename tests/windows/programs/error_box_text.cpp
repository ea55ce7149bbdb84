// Waits for a message box (dialog class #32770) on the desktop, prints its
// title and its text in UTF-8, presses its OK button and ends with 0 once the
// box has gone; ends with 1 if none appears within the seconds given (default
// 60), with 2 if it does not go within as long.
// Under Wine, boxes over other windows may paint black on a virtual X server,
// so the tests read their text this way rather than from the screen.

#include <windows.h>

#include <cstdlib>
#include <string>

namespace
{

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, NULL, 0, NULL, NULL);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, NULL, NULL);
    return out;
}

std::wstring TextOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(length + 1, L'\0');
    text.resize(GetWindowTextW(window, &text[0], length + 1));
    return text;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM text)
{
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    const std::wstring line = TextOf(child);
    if (std::wstring(name) == L"Static" && !line.empty())
    {
        std::wstring& all = *reinterpret_cast<std::wstring*>(text);
        all += all.empty() ? line : L"\n" + line;
    }
    return TRUE;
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
    HWND box = NULL;
    while (EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box)), box == NULL)
    {
        if (GetTickCount() - start > limit)
            return 1;
        Sleep(50);
    }
    std::wstring text;
    EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
    Print(Utf8(TextOf(box)) + "\n" + Utf8(text) + "\n");
    // What its OK button sends when clicked; both kinds of box, the message box
    // and the task dialog, end on it.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    const DWORD dismissed = GetTickCount();
    while (IsWindow(box) && IsWindowVisible(box))
    {
        if (GetTickCount() - dismissed > limit)
            return 2;
        Sleep(50);
    }
    return 0;
}
