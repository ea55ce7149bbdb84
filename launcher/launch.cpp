#include "launch.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/panel.h>

#include <functional>
#include <memory>

#include "accessible_name.h"
#include "frame_setup.h"
#include "modal_boxes.h"
#include "program_start.h"
#include "resource_bitmap.h"
#include "website.h"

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

// What only matters once the player points at the window: on Windows done
// when the toolkit is first idle, once the window has been drawn. There
// composited painting makes the first painting of the whole window a fifth
// slower under Wine at 200 %. Elsewhere it is done at once.
static void WhenDrawn(wxWindow* window, const std::function<void()>& what)
{
#ifdef __WXMSW__
    window->Bind(wxEVT_IDLE, [what, done = false](wxIdleEvent& event) mutable {
        if (!done)
        {
            done = true;
            what();
        }
        event.Skip();
    });
#else
    wxUnusedVar(window);
    what();
#endif
}

// What only matters once the player reaches a button, done before the toolkit
// draws it hovered or pressed: on Windows when the pointer first enters it or
// it first takes the focus. There the toolkit converts a picture the moment a
// button is given it: given at start-up, the eight hover and pressed pictures,
// which nobody may ever see, would take 768 KB at 200 %. GTK decodes a picture
// only when it first draws it: there it is done at once.
static void WhenReached(wxWindow* window, const std::function<void()>& what)
{
#ifdef __WXMSW__
    const auto pending = std::make_shared<std::function<void()>>(what);
    const auto once = [pending](wxEvent& event) {
        if (*pending)
        {
            (*pending)();
            *pending = nullptr;
        }
        event.Skip();
    };
    window->Bind(wxEVT_ENTER_WINDOW, once);
    window->Bind(wxEVT_SET_FOCUS, once);
#else
    wxUnusedVar(window);
    what();
#endif
}

// A menu button shows its hover picture under the pointer and its pressed
// picture while held down, each in the size for the screen's scale. Screen
// readers know it by its word.
static void AddMenuButton(wxPanel* panel, wxWindowID id, const wxPoint& pos, const wxString& word,
                          const wxBitmapBundle& normal, const wxBitmapBundle& hover,
                          const wxBitmapBundle& pressed)
{
    wxBitmapButton* button = new wxBitmapButton(panel, id, normal, pos, wxDefaultSize,
                                                wxBORDER_NONE, wxDefaultValidator, "button");
    WhenReached(button, [button, hover, pressed] {
        button->SetBitmapCurrent(hover);
        button->SetBitmapPressed(pressed);
    });
    NameForAssistiveTechnology(button, word);
}

// Sizes and places are in pixels at 100 %, which FromDIP turns into the
// screen's own where the toolkit does not scale the window itself. The frame
// is sized once it exists, at the scale of its own monitor, as its panel and
// buttons are; before, FromDIP knows only the main monitor's.
Launch::Launch(const wxString& title)
    : wxFrame(NULL, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN, "frame")
{
    // Error boxes can come from here on (a missing picture).
    CountModalBoxes();
    SetSize(FromDIP(wxSize(540, 250)));
    PrepareFrameForPlatform(this);
    m_timer = new wxTimer(this, ID_TIMER);

    wxPanel* panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), FromDIP(wxSize(540, 250)),
                                 wxTAB_TRAVERSAL | wxNO_BORDER, "panel");

    const wxBitmapBundle play1 = LoadResourceBitmapBundle("Play1");
    const wxBitmapBundle play2 = LoadResourceBitmapBundle("Play2");
    const wxBitmapBundle play3 = LoadResourceBitmapBundle("Play3");
    const wxBitmapBundle manual1 = LoadResourceBitmapBundle("Manual1");
    const wxBitmapBundle manual2 = LoadResourceBitmapBundle("Manual2");
    const wxBitmapBundle manual3 = LoadResourceBitmapBundle("Manual3");
    const wxBitmapBundle setup1 = LoadResourceBitmapBundle("Setup1");
    const wxBitmapBundle setup2 = LoadResourceBitmapBundle("Setup2");
    const wxBitmapBundle setup3 = LoadResourceBitmapBundle("Setup3");
    const wxBitmapBundle quit1 = LoadResourceBitmapBundle("Quit1");
    const wxBitmapBundle quit2 = LoadResourceBitmapBundle("Quit2");
    const wxBitmapBundle quit3 = LoadResourceBitmapBundle("Quit3");
    const wxBitmapBundle website1 = LoadResourceBitmapBundle("website1");

    AddMenuButton(panel, ID_PLAY, FromDIP(wxPoint(10, 15)), "Play", play1, play2, play3);
    AddMenuButton(panel, ID_MANUAL, FromDIP(wxPoint(10, 75)), "User Guide", manual1, manual2, manual3);
    AddMenuButton(panel, ID_SETUP, FromDIP(wxPoint(10, 135)), "Setup", setup1, setup2, setup3);
    AddMenuButton(panel, ID_QUIT, FromDIP(wxPoint(10, 195)), "Quit", quit1, quit2, quit3);
    wxBitmapButton* website = new wxBitmapButton(panel, ID_WEBSITE, website1,
                                                 FromDIP(wxPoint(220, 10)), wxDefaultSize, wxBORDER_NONE,
                                                 wxDefaultValidator, "button");
    NameForAssistiveTechnology(website, "Quillbrae web site",
                               "Opens the maker's web site in the web browser");

    // Composited painting keeps the repaints on hover and press from flickering.
    WhenDrawn(panel, [website, panel] {
        website->SetDoubleBuffered(true);
        panel->SetDoubleBuffered(true);
    });
    Centre(wxBOTH);

    SetUpFrameForPlatform(this);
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
    // The window goes at the next idle time, and a click that came from an
    // assistive tool over D-Bus, not from the display, brings none.
    wxWakeUpIdle();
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
