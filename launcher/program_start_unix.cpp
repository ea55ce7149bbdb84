#include "program_start.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <spawn.h>
#include <unistd.h>

#include <gdk/gdk.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

extern char** environ;

namespace
{

void ReportNoProgramFor(const wxString& extension)
{
    wxLogError(_("No program is registered to open %s documents."), extension.Upper());
}

// The command as the error message shows it: the path in double quotes, as a
// Windows command line would carry it.
void ReportFailedStart(const wxString& path, int error)
{
    wxLogSysError(error, _("Execution of command '%s' failed"), "\"" + path + "\"");
}

// The toolkit's words for what failed, then GIO's reason; GIO has no error number.
void ReportFailure(const wxString& what, const GError* error)
{
    wxLogError("%s (%s)", what, wxString::FromUTF8(error->message));
}

// Reaps a started program when it ends, so that none is left a zombie.
void ForgetProgram(GPid pid, gint, gpointer)
{
    g_spawn_close_pid(pid);
}

// posix_spawn tells us at once when the program cannot be executed. The
// program gets none of our descriptors beyond 0, 1 and 2; every signal back at
// its default, as the toolkit leaves SIGPIPE ignored here; and a session of
// its own, so that a Ctrl+C in the launcher's terminal, or the terminal's
// closing, does not reach it.
void Spawn(const wxString& path)
{
    const std::string file(path.fn_str());
    char* const argv[] = {const_cast<char*>(file.c_str()), NULL};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    pid_t pid;
    const int error = posix_spawn(&pid, file.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        ReportFailedStart(path, error);
    else
        g_child_watch_add(pid, ForgetProgram, NULL);
}

// Runs in the new process before the program does: GIO closes our descriptors
// beyond 0, 1 and 2 itself, and this gives the program a session of its own,
// as Spawn does.
void LeaveOurSession(gpointer)
{
    setsid();
}

// Starts the desktop's program for this address the way the desktop itself
// does (its command line, terminal, folder, D-Bus activation), with a launch
// context from the display for startup notification and the activation token
// a Wayland compositor wants before it raises the new window. On this platform
// GIO's programs are desktop entries. GIO answers for the start of its own
// launch helper, which then executes the program: a program that exists but
// cannot be executed is not reported here.
bool LaunchDesktopProgram(GAppInfo* program, const char* address, GError** error)
{
    GdkAppLaunchContext* context = gdk_display_get_app_launch_context(gdk_display_get_default());
    GList addresses = {const_cast<char*>(address), NULL, NULL};
    const bool launched = g_desktop_app_info_launch_uris_as_manager(
        G_DESKTOP_APP_INFO(program), &addresses, G_APP_LAUNCH_CONTEXT(context), G_SPAWN_SEARCH_PATH,
        LeaveOurSession, NULL, NULL, NULL, error);
    g_object_unref(context);
    return launched;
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

// getcwd without a buffer takes as much room as the path needs; the toolkit's
// reader stops at 1,024 bytes, and a path here may be up to 4,095.
wxString WorkingDirectory()
{
    char* folder = getcwd(NULL, 0);
    if (folder == NULL)
    {
        const int error = errno;
        wxLogSysError(error, _("Failed to get the working directory"));
        return wxString();
    }
    const wxString path(folder, *wxConvFileName);
    free(folder);
    return path;
}

void StartProgram(const wxString& path)
{
    Spawn(path);
}

void OpenWithRegisteredProgram(const wxString& document, const wxString& extension)
{
    // Told here, in the toolkit's words for it: a viewer given a missing file
    // may say so only on a terminal the user never sees, or show an empty window.
    wxFile file;
    if (!file.Open(document))
        return;
    file.Close();

    GAppInfo* program = DefaultProgramFor(extension);
    if (program == NULL)
    {
        ReportNoProgramFor(extension);
        return;
    }
    GError* error = NULL;
    gchar* address = g_filename_to_uri(document.fn_str(), NULL, &error);
    if (address == NULL || !LaunchDesktopProgram(program, address, &error))
    {
        const wxString command = wxString::FromUTF8(g_app_info_get_commandline(program));
        ReportFailure(wxString::Format(_("Execution of command '%s' failed"), command), error);
        g_error_free(error);
    }
    g_free(address);
    g_object_unref(program);
}

void OpenInDefaultBrowser(const wxString& address)
{
    const wxString failed = wxString::Format(_("Failed to open URL \"%s\" in default browser."), address);
    gchar* scheme = g_uri_parse_scheme(address.utf8_str());
    GAppInfo* browser = scheme != NULL ? g_app_info_get_default_for_uri_scheme(scheme) : NULL;
    if (browser == NULL)
    {
        wxLogError("%s (%s)", failed,
                   wxString::Format(_("No program is registered to open %s addresses."), wxString(scheme)));
        g_free(scheme);
        return;
    }
    g_free(scheme);
    GError* error = NULL;
    if (!LaunchDesktopProgram(browser, address.utf8_str(), &error))
    {
        ReportFailure(failed, error);
        g_error_free(error);
    }
    g_object_unref(browser);
}
