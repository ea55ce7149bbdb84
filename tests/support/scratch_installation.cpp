/*
 * Builds a throwaway game installation and a small desktop around it, in which copies of one stub
 * program play the game, the setup program, the PDF viewer and the browser. The constructor lays
 * out the files, and Environment points a launcher at them through the XDG variables, PATH and
 * RECORD_DIR. A stub started that way leaves a record file in the records folder, which RecordsIn
 * parses back for the tests. The destructor uses the same records to find the processes to kill.
 */
#include "scratch_installation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <signal.h>

#include "picture.h"

namespace fs = std::filesystem;

namespace
{

void Install(const std::string& to)
{
    fs::create_directories(fs::path(to).parent_path());
    // A copy, not a link: the stub names its record after the file /proc/self/exe leads to, which
    // for a link would be the shared original.
    fs::copy_file(QUILLBRAE_STUB_PROGRAM, to, fs::copy_options::overwrite_existing);
}

void WriteFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// A program's path is quoted in the Exec line; it holds none of the
// characters that would need escaping inside the quotes. Like the viewers and
// browsers of the common desktops, it asks for startup notification, which
// brings the activation token a Wayland compositor wants.
void WriteEntry(const std::string& file, const std::string& name, const std::string& exec, const std::string& types)
{
    WriteFile(file, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\nMimeType=" + types +
                        "\nStartupNotify=true\n");
}

} // namespace

ScratchInstallation::ScratchInstallation(size_t minimumPathLength)
    : m_folder("Quill \"brae\" Spiel ü $HOME \\x"), m_path(m_folder.Path()), m_desktop("desktop"),
      m_records("records")
{
    // Grows by 201 characters a round, a slash and a 200-letter folder name, short enough for the
    // usual 255-byte limit on one name. A path of 80 with a minimum of 300 goes to 281, then 482.
    // The folders themselves are made by Install below.
    while (m_path.size() < minimumPathLength)
        m_path += "/" + std::string(200, 'q');

    Install(GamePath());
    Install(SetupPath());
    WriteFile(GuidePath(), "%PDF-1.4\n% stands in for the user guide\n");

    Install(DesktopProgramPath(k_viewer));
    Install(DesktopProgramPath(k_browser));
    const std::string applications = m_desktop.Path() + "/data/applications/";
    SetViewerExec("\"" + DesktopProgramPath(k_viewer) + "\" %f");
    WriteEntry(applications + "test-browser.desktop", "Test browser", "\"" + DesktopProgramPath(k_browser) + "\" %u",
               "x-scheme-handler/http;x-scheme-handler/https;");
    WriteFile(m_desktop.Path() + "/config/mimeapps.list",
              "[Default Applications]\napplication/pdf=test-viewer.desktop\n"
              "x-scheme-handler/http=test-browser.desktop\nx-scheme-handler/https=test-browser.desktop\n");
    // The system's MIME database, but none of the system's programs.
    fs::create_directories(m_desktop.Path() + "/system");
    // Environment names this folder as XDG_DATA_DIRS, so file types are still recognised while the
    // machine's own desktop entries stay out of sight.
    fs::create_directory_symlink("/usr/share/mime", m_desktop.Path() + "/system/mime");
    fs::create_directories(PathFolder());
    fs::create_directories(m_desktop.Path() + "/home");
}

// This body runs before the member folders are destroyed, so the records can still be read here.
ScratchInstallation::~ScratchInstallation()
{
    for (const char* stub : k_stubs)
        for (const StubRecord& r : Records(stub))
            kill(r.pid, SIGKILL);
}

std::map<std::string, std::string> ScratchInstallation::Environment(int stubLingerSeconds) const
{
    const std::string& d = m_desktop.Path();
    std::map<std::string, std::string> env{
        {"RECORD_DIR", m_records.Path()},
        {"HOME", d + "/home"},
        {"XDG_DATA_HOME", d + "/data"},
        {"XDG_CONFIG_HOME", d + "/config"},
        {"XDG_DATA_DIRS", d + "/system"},
        {"XDG_CONFIG_DIRS", d + "/system"},
        // None of this machine's programs found by name (no xdg-open, no
        // desktop helpers), only what a test puts there.
        {"PATH", PathFolder()},
    };
    // Without the variable a stub ends as soon as it has written its record.
    if (stubLingerSeconds > 0)
        env["STUB_LINGER"] = std::to_string(stubLingerSeconds);
    return env;
}

void ScratchInstallation::UnregisterViewer()
{
    fs::remove(m_desktop.Path() + "/data/applications/test-viewer.desktop");
    // The whole list is written anew, so that the PDF default goes along with the entry it named
    // while the browser's lines stay.
    WriteFile(m_desktop.Path() + "/config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n"
              "x-scheme-handler/https=test-browser.desktop\n");
}

// Under a folder with capitals and a space, which a sloppy reading of the
// entry would break.
std::string ScratchInstallation::DesktopProgramPath(const std::string& stub) const
{
    return m_desktop.Path() + "/Viewer Apps/" + stub;
}

// Replaces the entry as a whole, so the last call wins; the constructor makes the first one, with
// the stub's quoted path and %f.
void ScratchInstallation::SetViewerExec(const std::string& exec)
{
    WriteEntry(ViewerEntry(), "Test viewer", exec, "application/pdf;");
}

std::string ScratchInstallation::ViewerEntry() const
{
    return m_desktop.Path() + "/data/applications/test-viewer.desktop";
}

void ScratchInstallation::PutOnPath(const std::string& name, const std::string& script)
{
    const std::string path = PathFolder() + "/" + name;
    // An installed stub records itself under `name`, so its records are found by that name.
    if (script.empty())
        Install(path);
    else
        WriteFile(path, script);
    // A script written as a plain file is not executable until this.
    fs::permissions(path, fs::perms::owner_all);
}

std::string ScratchInstallation::PathFolder() const
{
    return m_desktop.Path() + "/path";
}

void ScratchInstallation::UnregisterBrowser()
{
    fs::remove(m_desktop.Path() + "/data/applications/test-browser.desktop");
    WriteFile(m_desktop.Path() + "/config/mimeapps.list",
              "[Default Applications]\napplication/pdf=test-viewer.desktop\n");
}

void ScratchInstallation::OpenToEveryone() const
{
    for (const ScratchFolder* folder : {&m_folder, &m_desktop, &m_records})
    {
        fs::permissions(folder->Path(), fs::perms::all, fs::perm_options::add);
        // Links are passed over because changing permissions follows them, and the one to
        // /usr/share/mime leads out of the scratch folders. Folders get full access so that stubs
        // of another user can create records in them.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder->Path()))
            if (!entry.is_symlink())
                fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms::others_read,
                                fs::perm_options::add);
    }
}

std::vector<StubRecord> ScratchInstallation::RecordsIn(const std::string& folder, const std::string& stub)
{
    std::vector<std::pair<fs::file_time_type, StubRecord>> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        // A stub writes to a .part file and renames it when complete, so skipping those leaves out
        // half-written records. The dot after the stub's name keeps a longer name with the same
        // start from matching.
        if (name.rfind(stub + ".", 0) != 0 || name.find(".part") != std::string::npos)
            continue;
        StubRecord r;
        // What follows the name and its dot is the process id: "pdf-viewer.4711" is cut at 10 + 1
        // and gives 4711.
        r.pid = std::stoi(name.substr(stub.size() + 1));
        std::istringstream lines(ReadFileBytes(entry.path().string()));
        for (std::string line; std::getline(lines, line);)
        {
            // Split at the first tab, so a value may hold tabs of its own. A line without a tab
            // becomes its own key and matches none below.
            const std::string key = line.substr(0, line.find('\t')), value = line.substr(line.find('\t') + 1);
            if (key == "arg")
                r.args.push_back(value);
            else if (key == "cwd")
                r.cwd = value;
            else if (key == "started")
                r.started = std::stod(value);
            else if (key == "startup-id")
                r.startupId = value;
            else if (key == "fd")
                r.fds.push_back(std::stoi(value));
        }
        // The stub lists descriptors in the order the folder gives them; sorted, they can be
        // compared with a fixed list.
        std::sort(r.fds.begin(), r.fds.end());
        found.emplace_back(entry.last_write_time(), r);
    }
    // Directory order means nothing, so the files' last write times decide; renaming a finished
    // record does not change its time. Only the times are compared, as StubRecord has no ordering.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<StubRecord> records;
    for (const auto& f : found)
        records.push_back(f.second);
    return records;
}
