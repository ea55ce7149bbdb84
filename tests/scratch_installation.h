#ifndef TESTS_SCRATCH_INSTALLATION_H
#define TESTS_SCRATCH_INSTALLATION_H

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

#include "launcher_process.h"

// How a stub program was started, as it wrote it down.
struct StubRecord
{
    pid_t pid = 0;
    std::vector<std::string> args;
    std::string cwd;
    std::vector<int> fds;
};

// A game installation in a scratch folder whose name holds a space, double
// quotes, a non-ASCII letter, a dollar sign and a backslash: Data/Quillbrae.exe
// and Data/winsetup.exe are stubs, "User Guide.pdf" is there, and a desktop of
// its own (XDG folders) registers a stub PDF viewer and a stub web browser as
// the defaults. Stubs still running when the object goes are killed.
class ScratchInstallation
{
public:
    // Stub file names, as their records are kept.
    static constexpr const char* k_game = "Quillbrae.exe";
    static constexpr const char* k_setup = "winsetup.exe";
    static constexpr const char* k_viewer = "pdf-viewer";
    static constexpr const char* k_browser = "web-browser";

    ScratchInstallation();
    ~ScratchInstallation();

    const std::string& Path() const { return m_folder.Path(); }
    std::string GamePath() const { return Path() + "/Data/Quillbrae.exe"; }
    std::string SetupPath() const { return Path() + "/Data/winsetup.exe"; }
    std::string GuidePath() const { return Path() + "/User Guide.pdf"; }

    // The launcher's environment: the scratch desktop, where stubs write down
    // how they were started, and how long they stay.
    std::map<std::string, std::string> Environment(int stubLingerSeconds = 0) const;

    // Take the PDF viewer's or the browser's registration off the scratch desktop.
    void UnregisterViewer();
    void UnregisterBrowser();

    // The records of one stub (k_game, ...), oldest first.
    std::vector<StubRecord> Records(const std::string& stub) const;

private:
    ScratchFolder m_folder;
    ScratchFolder m_desktop;
    ScratchFolder m_records;
};

#endif
