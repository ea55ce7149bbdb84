// Waits for a message box (dialog class #32770) on the desktop, prints its
// title and its text in UTF-8, presses its OK button and ends with 0 once the
// box has gone; ends with 1 if none appears within the seconds given (default
// 60), with 2 if it does not go within as long.
// Under Wine, boxes over other windows may paint black on a virtual X server,
// so the tests read their text this way rather than from the screen.

#include "test_program_msw.h"

namespace
{

std::wstring TextOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(length + 1, L'\0');
    text.resize(GetWindowTextW(window, &text[0], length + 1));
    return text;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    if (!HasClass(window, L"#32770") || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND VisibleBox()
{
    HWND box = NULL;
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
    return box;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM text)
{
    const std::wstring line = TextOf(child);
    if (HasClass(child, L"Static") && !line.empty())
    {
        std::wstring& all = *reinterpret_cast<std::wstring*>(text);
        all += all.empty() ? line : L"\n" + line;
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    const DWORD limit = TimeLimit(argc, argv);
    HWND box = NULL;
    if (!WaitUntil(limit, [&] { return (box = VisibleBox()) != NULL; }))
        return 1;
    std::wstring text;
    EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
    Print(Utf8(TextOf(box)) + "\n" + Utf8(text) + "\n");
    // What its OK button sends when clicked; both kinds of box, the message box
    // and the task dialog, end on it.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    return WaitUntil(limit, [&] { return !IsWindow(box) || !IsWindowVisible(box); }) ? 0 : 2;
}
