// What the Windows test programs share: text in UTF-8 for the tests that read
// their output, and waiting for something to happen on the desktop without
// hoping that a fixed pause is long enough.

#ifndef TESTS_WINDOWS_PROGRAMS_TEST_PROGRAM_MSW_H
#define TESTS_WINDOWS_PROGRAMS_TEST_PROGRAM_MSW_H

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, NULL, 0, NULL, NULL);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, NULL, NULL);
    return out;
}

// Straight to standard output, which the tests read through a pipe.
inline void Print(const std::string& text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, NULL);
}

inline bool HasClass(HWND window, const wchar_t* className)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return lstrcmpiW(name, className) == 0;
}

// The button windows below a window, left to right and top to bottom.
inline std::vector<HWND> ButtonsLeftThenTop(HWND window)
{
    std::vector<HWND> buttons;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) -> BOOL {
            if (HasClass(child, L"Button"))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttons));
    std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left != rb.left ? ra.left < rb.left : ra.top < rb.top;
    });
    return buttons;
}

// The time limit in milliseconds: the seconds of the first argument, 60
// without one.
inline DWORD TimeLimit(int argc, char** argv)
{
    return (argc > 1 ? std::atoi(argv[1]) : 60) * 1000;
}

// Asks done() every 50 ms until it is true, for at most limit milliseconds;
// false if it never was.
template <typename Condition>
bool WaitUntil(DWORD limit, Condition done)
{
    const DWORD start = GetTickCount();
    while (!done())
    {
        if (GetTickCount() - start > limit)
            return false;
        Sleep(50);
    }
    return true;
}

#endif
