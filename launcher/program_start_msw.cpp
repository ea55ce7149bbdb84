#include "program_start.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mimetype.h>
#include <wx/utils.h>

namespace
{

void ReportNoProgramFor(const wxString& extension)
{
    wxLogError(_("No program is registered to open %s documents."), extension.Upper());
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
    wxFileType* type = wxTheMimeTypesManager->GetFileTypeFromExtension(extension);
    if (type == NULL)
    {
        ReportNoProgramFor(extension);
        return;
    }
    const wxString command = type->GetOpenCommand(document);
    delete type;
    if (command.empty())
    {
        ReportNoProgramFor(extension);
        return;
    }
    wxExecute(command, wxEXEC_ASYNC);
}

void OpenInDefaultBrowser(const wxString& address)
{
    wxLaunchDefaultBrowser(address, 0);
}
