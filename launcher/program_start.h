#ifndef PROGRAM_START_H
#define PROGRAM_START_H

#include <wx/string.h>

// How the launcher meets the system: where it stands and what it hands over.
// The functions that start something return at once, without waiting for it;
// a failure is reported through the toolkit's error log, which shows it to the
// user at the next idle time.

// The launcher's working directory, however long its path. Empty if it cannot
// be read, after the toolkit's "Failed to get the working directory" with the
// system's error.
wxString WorkingDirectory();

// Starts the program at this absolute path, with no arguments, in the
// launcher's working directory and environment. The path is taken as it
// stands: no shell, quoting rules or PATH search comes between it and the file.
// A program that cannot be started is reported as
// "Execution of command '"<path>"' failed (error <n>: <system message>)".
void StartProgram(const wxString& path);

// Opens the document with the program that the system registers for documents
// with this file extension (no dot: "pdf"). Where none is registered, says so.
void OpenWithRegisteredProgram(const wxString& document, const wxString& extension);

// Opens the web address in the desktop's default browser.
void OpenInDefaultBrowser(const wxString& address);

#endif
