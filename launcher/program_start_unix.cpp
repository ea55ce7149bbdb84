#include "program_start.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>

#include <gio/gio.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "exec_line.h"

extern char** environ;

namespace
{

void ReportNoProgramFor(const wxString& extension)
{
    wxLogError(_("No program is registered to open %s documents."), extension.Upper());
}

// The command as the error message shows it: every argument in double quotes,
// as a Windows command line would carry the program's path.
wxString CommandForMessage(const std::vector<std::string>& argv)
{
    wxString command;
    for (const std::string& argument : argv)
        command << (command.empty() ? "" : " ") << "\"" << wxString(argument.c_str(), *wxConvFileName) << "\"";
    return command;
}

void ReportFailedStart(const std::vector<std::string>& argv, int error)
{
    wxLogSysError(error, _("Execution of command '%s' failed"), CommandForMessage(argv));
}

// Reaps a started program when it ends, so that none is left a zombie.
void ForgetProgram(GPid pid, gint, gpointer)
{
    g_spawn_close_pid(pid);
}

// posix_spawn reports a failed exec to the caller (unlike a bare fork), gives
// the program none of our descriptors beyond 0, 1 and 2, restores the signal
// dispositions and mask the toolkit changed, and puts the program in a
// session of its own so that it outlives the launcher.
void Spawn(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& argument : argv)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(NULL);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

    pid_t pid;
    const int error = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        ReportFailedStart(argv, error);
    else
        g_child_watch_add(pid, ForgetProgram, NULL);
}

// The desktop's default program for the type that files with this extension
// have, the way a file manager asks for it; NULL if there is none.
GAppInfo* DefaultProgramFor(const wxString& extension)
{
    gchar* type = g_content_type_guess(("document." + extension).utf8_str(), NULL, 0, NULL);
    GAppInfo* program = g_app_info_get_default_for_type(type, FALSE);
    g_free(type);
    return program;
}

} // namespace

void StartProgram(const wxString& path)
{
    Spawn(std::vector<std::string>{std::string(path.fn_str())});
}

void OpenWithRegisteredProgram(const wxString& document, const wxString& extension)
{
    GAppInfo* program = DefaultProgramFor(extension);
    const char* exec = program != NULL ? g_app_info_get_commandline(program) : NULL;
    std::vector<std::string> argv;
    if (exec != NULL)
        argv = ExpandExecLine(exec, std::string(document.fn_str()));
    if (program != NULL)
        g_object_unref(program);
    if (argv.empty())
    {
        ReportNoProgramFor(extension);
        return;
    }

    // Desktop entries usually name their program without a folder.
    if (!g_path_is_absolute(argv[0].c_str()))
    {
        gchar* found = g_find_program_in_path(argv[0].c_str());
        if (found == NULL)
        {
            ReportFailedStart(argv, ENOENT);
            return;
        }
        argv[0] = found;
        g_free(found);
    }
    Spawn(argv);
}
