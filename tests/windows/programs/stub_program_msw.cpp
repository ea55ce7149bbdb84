// Stands in for the game, the setup program and the PDF viewer in the tests
// under Wine. It writes down how it was started, its command line as Windows
// passed it and its working directory, in UTF-8 to
// %QUILLBRAE_RECORDS%\<its file name>.<process id>, and ends.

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

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t folder[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"QUILLBRAE_RECORDS", folder, MAX_PATH) == 0)
        return 0;
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    const std::string record = "cmdline\t" + Utf8(GetCommandLineW()) + "\ncwd\t" + Utf8(cwd) + "\n";

    // Written aside and renamed, so that a reader never sees half a record.
    const std::wstring file =
        std::wstring(folder) + L"\\" + OwnFileName() + L"." + std::to_wstring(GetCurrentProcessId());
    WriteWhole(file + L".part", record);
    MoveFileExW((file + L".part").c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
    return 0;
}
