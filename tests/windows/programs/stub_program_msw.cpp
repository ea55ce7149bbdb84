// Stands in for the game, the setup program and the PDF viewer in the tests
// under Wine. It writes down how it was started, its command line as Windows
// passed it and its working directory, and when, by its own clock, in UTF-8
// to %QUILLBRAE_RECORDS%\<its file name>.<process id>, and ends.

#include "test_program_msw.h"

namespace
{

std::wstring OwnFileName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(NULL, path, MAX_PATH);
    const std::wstring full(path);
    return full.substr(full.find_last_of(L"\\/") + 1);
}

void WriteWhole(const std::wstring& file, const std::string& text)
{
    const HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, NULL);
    CloseHandle(out);
}

// The system time as Unix seconds to the millisecond: the clock that the
// tests move for the launcher and for what it starts.
std::string Now()
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks = {};
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    const unsigned long long sinceUnix = (ticks.QuadPart - 116444736000000000ull) / 10000; // ms
    const std::string ms = std::to_string(1000 + sinceUnix % 1000);
    return std::to_string(sinceUnix / 1000) + "." + ms.substr(1);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t folder[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"QUILLBRAE_RECORDS", folder, MAX_PATH) == 0)
        return 0;
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    const std::string record =
        "cmdline\t" + Utf8(GetCommandLineW()) + "\ncwd\t" + Utf8(cwd) + "\ntime\t" + Now() + "\n";

    // Written aside and renamed, so that a reader never sees half a record.
    const std::wstring file =
        std::wstring(folder) + L"\\" + OwnFileName() + L"." + std::to_wstring(GetCurrentProcessId());
    WriteWhole(file + L".part", record);
    MoveFileExW((file + L".part").c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
    return 0;
}
