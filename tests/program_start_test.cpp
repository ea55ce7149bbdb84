// The layer that starts programs and opens documents, against the real
// system: real processes, the toolkit's real error log.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <glib.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include "launcher_process.h"
#include "log_collector.h"
#include "picture.h"
#include "program_start.h"
#include "website.h"
#include "x_session.h"

namespace
{

namespace fs = std::filesystem;

wxString FromFileName(const std::string& path)
{
    return wxString(path.c_str(), *wxConvFileName);
}

// The toolkit's message for a program that did not start, as the error box shows it.
wxString FailedStart(const std::string& path, int error)
{
    return wxString::Format("Execution of command '\"%s\"' failed (error %d: %s)", FromFileName(path), error,
                            wxString(std::strerror(error)));
}

// Runs the toolkit's main context for a moment, where finished children are reaped.
bool Reaped(pid_t pid)
{
    return WaitUntil([pid] {
        while (g_main_context_iteration(nullptr, FALSE))
        {
        }
        return !fs::exists("/proc/" + std::to_string(pid));
    });
}

class ProgramStart : public ::testing::Test
{
protected:
    ScratchFolder m_folder{"Quill \"brae\" Spiel ü $HOME \\x"};
    ScratchFolder m_records{"records"};

    std::string Program(const std::string& name) const { return m_folder.Path() + "/" + name; }
};

} // namespace

TEST_F(ProgramStart, ProgramThatCannotStartIsReportedWithTheSystemsError)
{
    const struct
    {
        const char* what;
        int error;
        void (*make)(const std::string& path);
    } cases[] = {
        {"missing", ENOENT, [](const std::string&) {}},
        {"not executable", EACCES, [](const std::string& p) { std::ofstream(p) << "#!/bin/sh\n"; }},
        {"a directory", EACCES, [](const std::string& p) { fs::create_directory(p); }},
        {"no program", ENOEXEC,
         [](const std::string& p) {
             std::ofstream(p) << "neither a program nor a script\n";
             fs::permissions(p, fs::perms::owner_all);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = Program(c.what);
        c.make(path);
        LogCollector log;
        StartProgram(FromFileName(path));
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0].first, wxLOG_Error);
        EXPECT_EQ(log.messages[0].second, FailedStart(path, c.error));
    }
}

TEST_F(ProgramStart, ProgramGetsItsExactPathOurFolderAndNoneOfOurDescriptors)
{
    const std::string path = Program("game.exe");
    fs::copy_file(QUILLBRAE_STUB_PROGRAM, path);
    setenv("RECORD_DIR", m_records.Path().c_str(), 1);
    // A descriptor the program must not get, left open on exec on purpose.
    const int stray = open("/dev/null", O_RDONLY);

    LogCollector log;
    StartProgram(FromFileName(path));
    close(stray);
    EXPECT_TRUE(log.messages.empty());

    std::string record;
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& entry : fs::directory_iterator(m_records.Path()))
            if (entry.path().extension() != ".part")
                record = entry.path().string();
        return !record.empty();
    }));
    const std::string text = ReadFileBytes(record);
    // The record opens with when the program started, by its own clock.
    ASSERT_EQ(text.rfind("started\t", 0), 0u) << text;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "arg\t" + path + "\ncwd\t" + cwd + "\nfd\t0\nfd\t1\nfd\t2\n");

    const pid_t pid = std::stoi(record.substr(record.rfind('.') + 1));
    EXPECT_TRUE(Reaped(pid)) << "the program that ended is left a zombie";
}

// An empty desktop: no program for anything.
class EmptyDesktop : public ::testing::Test
{
protected:
    EmptyDesktop()
    {
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
            setenv(variable, m_desktop.Path().c_str(), 1);
    }

    ScratchFolder m_desktop{"desktop"};
};

TEST_F(EmptyDesktop, GuideThatIsMissingOrHasNoProgramIsReportedInTheToolkitsWords)
{
    const std::string guide = m_desktop.Path() + "/User Guide.pdf";
    const struct
    {
        const char* what;
        bool present;
        wxString message;
    } cases[] = {
        {"missing", false,
         wxString::Format("can't open file '%s' (error 2: %s)", FromFileName(guide), wxString(std::strerror(ENOENT)))},
        {"no program", true, "No program is registered to open PDF documents."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.present)
            std::ofstream(guide) << "%PDF-1.4\n";
        LogCollector log;
        OpenWithRegisteredProgram(FromFileName(guide), "pdf");
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0].first, wxLOG_Error);
        EXPECT_EQ(log.messages[0].second, c.message);
    }
}

TEST_F(EmptyDesktop, WebSiteWithoutABrowserIsReportedWithTheAddressAndTheReason)
{
    LogCollector log;
    OpenInDefaultBrowser(k_website);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].first, wxLOG_Error);
    EXPECT_EQ(log.messages[0].second, std::string("Failed to open URL \"") + k_website +
                                          "\" in default browser. "
                                          "(No program is registered to open https addresses.)");
}

TEST(WorkingDirectory, PathLongerThanTheToolkitsBufferIsReadWhole)
{
    // Folder names of 200 bytes each, nested until the path passes 1,100 bytes.
    ScratchFolder top("long");
    std::string path = top.Path();
    while (path.size() <= 1100)
        path += "/" + std::string(200, 'q');
    fs::create_directories(path);
    const fs::path before = fs::current_path();
    fs::current_path(path);
    LogCollector log;
    const wxString read = WorkingDirectory();
    fs::current_path(before);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(read, FromFileName(path));
}

// A working directory that has been deleted: the same message, word for word,
// as the toolkit's own reader of it gives.
TEST(WorkingDirectory, DeletedFolderIsReportedInTheToolkitsOwnWords)
{
    const fs::path before = fs::current_path();
    {
        ScratchFolder doomed("doomed");
        fs::current_path(doomed.Path());
    }
    wxString read;
    std::vector<std::pair<wxLogLevel, wxString>> ours, toolkits;
    {
        LogCollector log;
        read = WorkingDirectory();
        ours = log.messages;
    }
    {
        LogCollector log;
        wxGetCwd();
        toolkits = log.messages;
    }
    fs::current_path(before);
    EXPECT_TRUE(read.empty());
    ASSERT_EQ(toolkits.size(), 1u) << "the toolkit no longer reports an unreadable working directory";
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_EQ(ours[0].first, toolkits[0].first);
    EXPECT_EQ(ours[0].second.ToStdString(), toolkits[0].second.ToStdString());
}

// A sentence the launcher writes in the toolkit's words, where it cannot have
// the toolkit write it: the toolkit's library still holds it, or a toolkit
// release has reworded it and the launcher's copy with it must change.
TEST(ToolkitsWords, BrowserFailureIsStillTheToolkitsSentence)
{
    Dl_info library;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&wxLaunchDefaultBrowser), &library), 0);
    ASSERT_NE(std::string(library.dli_fname).find("libwx_"), std::string::npos) << library.dli_fname;
    EXPECT_NE(ReadFileBytes(library.dli_fname).find("Failed to open URL \"%s\" in default browser."), std::string::npos)
        << library.dli_fname;
}
