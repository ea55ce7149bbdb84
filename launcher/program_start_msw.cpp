#include "program_start.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mimetype.h>
#include <wx/utils.h>
#include <wx/msw/wrapwin.h>

#include <shellapi.h>

#include <memory>

namespace
{

void ReportNoProgramFor(const wxString& extension)
{
    wxLogError(_("No program is registered to open %s documents."), extension.Upper());
}

// A viewer that the shell reaches through a DelegateExecute handler, as
// store-installed ones are, is registered with no open command for the
// toolkit to find, yet the shell opens the document with it as Explorer does.
// The shell's own boxes are kept out: a failure is told the launcher's way.
void OpenThroughTheShell(const wxString& document, const wxString& extension)
{
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = document.wc_str();
    info.nShow = SW_SHOWNORMAL;
    if (::ShellExecuteExW(&info))
        return;
    const DWORD error = ::GetLastError();
    if (error == ERROR_NO_ASSOCIATION || info.hInstApp == reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC))
        ReportNoProgramFor(extension);
    else
        wxLogSysError(error, _("can't open file '%s'"), document);
}

} // namespace

// A Windows working directory is held to MAX_PATH, which the toolkit's buffer takes.
wxString WorkingDirectory()
{
    return wxGetCwd();
}

void StartProgram(const wxString& path)
{
    wxExecute("\"" + path + "\"", wxEXEC_ASYNC);
}

void OpenWithRegisteredProgram(const wxString& document, const wxString& extension)
{
    // Told here, in the toolkit's words for it: a viewer given a missing file
    // may say nothing, or show an empty window.
    wxFile file;
    if (!file.Open(document))
        return;
    file.Close();

    const std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension(extension));
    if (!type)
    {
        ReportNoProgramFor(extension);
        return;
    }
    const wxString command = type->GetOpenCommand(document);
    if (command.empty())
        OpenThroughTheShell(document, extension);
    else
        wxExecute(command, wxEXEC_ASYNC);
}

void OpenInDefaultBrowser(const wxString& address)
{
    wxLaunchDefaultBrowser(address, 0);
}
