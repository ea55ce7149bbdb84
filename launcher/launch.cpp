#include "launch.h"

#include <wx/bmpbuttn.h>
#include <wx/panel.h>

#include "resource_bitmap.h"
#include "windows_popup.h"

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
