#include "launch.h"

#include <wx/bmpbuttn.h>
#include <wx/panel.h>

#include "modal_boxes.h"
#include "program_start.h"
#include "resource_bitmap.h"
#include "windows_popup.h"

// ----------------------------------------------------------------------------
// What the buttons start and open
// ----------------------------------------------------------------------------

namespace
{

// Below the working directory, which is the game's installation folder.
#ifdef __WXMSW__
const char* const k_gameProgram = "\\Data\\Quillbrae.exe";
const char* const k_setupProgram = "\\Data\\winsetup.exe";
const char* const k_userGuide = "\\User Guide.pdf";
#else
const char* const k_gameProgram = "/Data/Quillbrae.exe";
const char* const k_setupProgram = "/Data/winsetup.exe";
const char* const k_userGuide = "/User Guide.pdf";
#endif

// The extension whose registered program opens the user guide.
const char* const k_guideExtension = "pdf";

// The launcher closes itself this long after the latest Setup click: 15 minutes.
const int k_setupCountdownMs = 900000;

// The maker's web site. A placeholder under a reserved domain until the maker's
// real address is supplied.
const char* const k_website = "https://www.quillbrae.example";

// The working directory and a relative path joined as plain text, nothing
// normalised. Empty if the directory cannot be read (the toolkit has said so):
// the relative path alone would name a place the user never pointed at.
wxString BelowWorkingDirectory(const char* relative)
{
    const wxString folder = WorkingDirectory();
    return folder.empty() ? wxString() : folder + relative;
}

} // namespace

// ----------------------------------------------------------------------------
// Construction
// ----------------------------------------------------------------------------

// A menu button shows its hover picture under the pointer and its pressed
// picture while held down.
static void AddMenuButton(wxPanel* panel, wxWindowID id, const wxPoint& pos,
                          const wxBitmap& normal, const wxBitmap& hover, const wxBitmap& pressed)
{
    wxBitmapButton* button = new wxBitmapButton(panel, id, normal, pos, wxDefaultSize,
                                                wxBORDER_NONE, wxDefaultValidator, "button");
    button->SetBitmapHover(hover);
    button->SetBitmapSelected(pressed);
}

Launch::Launch(const wxString& title)
    : wxFrame(NULL, wxID_ANY, title, wxDefaultPosition, wxSize(540, 250),
              wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN, "frame")
{
    m_timer = new wxTimer(this, ID_TIMER);

    wxPanel* panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(540, 250),
                                 wxTAB_TRAVERSAL | wxNO_BORDER, "panel");

    const wxBitmap play1 = LoadResourceBitmap("Play1");
    const wxBitmap play2 = LoadResourceBitmap("Play2");
    const wxBitmap play3 = LoadResourceBitmap("Play3");
    const wxBitmap manual1 = LoadResourceBitmap("Manual1");
    const wxBitmap manual2 = LoadResourceBitmap("Manual2");
    const wxBitmap manual3 = LoadResourceBitmap("Manual3");
    const wxBitmap setup1 = LoadResourceBitmap("Setup1");
    const wxBitmap setup2 = LoadResourceBitmap("Setup2");
    const wxBitmap setup3 = LoadResourceBitmap("Setup3");
    const wxBitmap quit1 = LoadResourceBitmap("Quit1");
    const wxBitmap quit2 = LoadResourceBitmap("Quit2");
    const wxBitmap quit3 = LoadResourceBitmap("Quit3");
    const wxBitmap website1 = LoadResourceBitmap("website1");

    AddMenuButton(panel, ID_PLAY, wxPoint(10, 15), play1, play2, play3);
    AddMenuButton(panel, ID_MANUAL, wxPoint(10, 75), manual1, manual2, manual3);
    AddMenuButton(panel, ID_SETUP, wxPoint(10, 135), setup1, setup2, setup3);
    AddMenuButton(panel, ID_QUIT, wxPoint(10, 195), quit1, quit2, quit3);
    wxBitmapButton* website = new wxBitmapButton(panel, ID_WEBSITE, website1, wxPoint(220, 10),
                                                 wxDefaultSize, wxBORDER_NONE,
                                                 wxDefaultValidator, "button");

    // Composited painting keeps the repaints on hover and press from flickering.
    website->SetDoubleBuffered(true);
    Centre(wxBOTH);
    panel->SetDoubleBuffered(true);

    ActLikeWindowsPopup(this);
}

Launch::~Launch()
{
    delete m_timer;
}

// ----------------------------------------------------------------------------
// Commands
// ----------------------------------------------------------------------------

BEGIN_EVENT_TABLE(Launch, wxFrame)
    EVT_BUTTON(ID_QUIT, Launch::OnQuit)
    EVT_BUTTON(ID_PLAY, Launch::OnPlay)
    EVT_BUTTON(ID_MANUAL, Launch::OnManual)
    EVT_BUTTON(ID_SETUP, Launch::OnSetup)
    EVT_BUTTON(ID_WEBSITE, Launch::OnWebsite)
    EVT_TIMER(ID_TIMER, Launch::OnTimer)
END_EVENT_TABLE()

void Launch::OnQuit(wxCommandEvent& WXUNUSED(event))
{
    Close(true);
}

void Launch::OnPlay(wxCommandEvent& WXUNUSED(event))
{
    const wxString game = BelowWorkingDirectory(k_gameProgram);
    if (!game.empty())
        StartProgram(game);
    // Destroy leaves the last window on screen until the next idle time, and
    // there the error box of a failed start comes first: the window would stay
    // up behind the box until the box is dismissed.
    Hide();
    Destroy();
}

void Launch::OnManual(wxCommandEvent& WXUNUSED(event))
{
    const wxString guide = BelowWorkingDirectory(k_userGuide);
    if (!guide.empty())
        OpenWithRegisteredProgram(guide, k_guideExtension);
}

void Launch::OnSetup(wxCommandEvent& WXUNUSED(event))
{
    const wxString setup = BelowWorkingDirectory(k_setupProgram);
    if (!setup.empty())
        StartProgram(setup);
    // Restarting a running timer counts from now: the latest click decides.
    m_timer->Start(k_setupCountdownMs, false);
}

void Launch::OnWebsite(wxCommandEvent& WXUNUSED(event))
{
    OpenInDefaultBrowser(k_website);
}

void Launch::OnTimer(wxTimerEvent& WXUNUSED(event))
{
    CloseWhenNoBoxIsOpen(this);
}
