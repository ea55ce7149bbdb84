#ifndef TESTS_SUPPORT_SCRATCH_INSTALLATION_H
#define TESTS_SUPPORT_SCRATCH_INSTALLATION_H

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

#include "launcher_process.h"

// How a stub program was started, as it wrote it down.
struct StubRecord
{
    pid_t pid = 0;
    double started = 0; // by its clock, in seconds since the epoch
    std::string startupId; // DESKTOP_STARTUP_ID, the launch's activation token
    std::vector<std::string> args;
    std::string cwd;
    std::vector<int> fds;
};

// A game installation in a scratch folder whose name holds a space, double
// quotes, a non-ASCII letter, a dollar sign and a backslash (or in folders
// below it, to make its path at least as long as asked): Data/Quillbrae.exe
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

    explicit ScratchInstallation(size_t minimumPathLength = 0);
    ~ScratchInstallation();

    const std::string& Path() const { return m_path; }
    std::string GamePath() const { return Path() + "/Data/Quillbrae.exe"; }
    std::string SetupPath() const { return Path() + "/Data/winsetup.exe"; }
    std::string GuidePath() const { return Path() + "/User Guide.pdf"; }
    // Where the registered viewer (k_viewer) or browser (k_browser) lives.
    std::string DesktopProgramPath(const std::string& stub) const;

    // The launcher's environment: the scratch desktop, where stubs write down
    // how they were started, and how long they stay.
    std::map<std::string, std::string> Environment(int stubLingerSeconds = 0) const;

    // Take the PDF viewer's or the browser's registration off the scratch desktop.
    void UnregisterViewer();
    void UnregisterBrowser();
    // Gives the registered PDF viewer's desktop entry this Exec line.
    void SetViewerExec(const std::string& exec);
    std::string ViewerEntry() const;
    // A program of the scratch desktop's PATH, which holds nothing else; the
    // stub under this name unless a script is given.
    void PutOnPath(const std::string& name, const std::string& script = "");
    std::string PathFolder() const;
    std::string RecordsFolder() const { return m_records.Path(); }
    // Lets a launcher run as another user (sway's) read the installation and
    // its desktop, and its stubs write their records.
    void OpenToEveryone() const;

    // The records of one stub (k_game, ...), oldest first.
    std::vector<StubRecord> Records(const std::string& stub) const { return RecordsIn(RecordsFolder(), stub); }
    // The same from the records folder of any installation (its RECORD_DIR).
    static std::vector<StubRecord> RecordsIn(const std::string& folder, const std::string& stub);
    static constexpr const char* k_stubs[] = {k_game, k_setup, k_viewer, k_browser};

private:
    ScratchFolder m_folder;
    std::string m_path;
    ScratchFolder m_desktop;
    ScratchFolder m_records;
};

#endif
