#ifndef QUILLBRAE_LAUNCHER_H
#define QUILLBRAE_LAUNCHER_H

#include <wx/app.h>

// Builds and shows the launcher window; the toolkit ends the program once that
// window is gone.
class QuillbraeLauncher : public wxApp
{
public:
    // Deliberately does not call wxApp::OnInit: the launcher takes any command
    // line and ignores it, so the toolkit's option parser must never run.
    bool OnInit() wxOVERRIDE;
};

#endif
