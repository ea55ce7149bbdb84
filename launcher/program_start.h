#ifndef PROGRAM_START_H
#define PROGRAM_START_H

#include <wx/string.h>

// How the launcher hands work to the system. Both return at once, without
// waiting for what they start; a failure is reported through the toolkit's
// error log, which shows it to the user at the next idle time.

// Starts the program at this absolute path, with no arguments, in the
// launcher's working directory and environment. The path is taken as it
// stands: no shell, quoting rules or PATH search comes between it and the file.
// A program that cannot be started is reported as
// "Execution of command '"<path>"' failed (error <n>: <system message>)".
void StartProgram(const wxString& path);

// Opens the document with the program that the system registers for documents
// with this file extension (no dot: "pdf"). Where none is registered, says so.
void OpenWithRegisteredProgram(const wxString& document, const wxString& extension);

#endif
