/*
 * Provides the program's entry point and opens its window.
 */
#include "quillbrae_launcher.h"

#include <wx/colour.h>

#include "launch.h"

IMPLEMENT_APP(QuillbraeLauncher)

bool QuillbraeLauncher::OnInit()
{
    Launch* frame = new Launch("Quillbrae");
    frame->SetBackgroundColour(wxColour(0, 0, 0, 255));
    frame->Show(true);
    // False would end the program before its event loop.
    return true;
}
