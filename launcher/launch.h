#ifndef LAUNCH_H
#define LAUNCH_H

#include <wx/frame.h>
#include <wx/timer.h>

enum
{
    ID_QUIT = 1,
    ID_PLAY,
    ID_SETUP,
    ID_MANUAL,
    ID_WEBSITE,
    ID_TIMER
};

// The launcher's one window: four menu buttons in a column, the title picture
// beside them, and the countdown timer that Setup starts.
class Launch : public wxFrame
{
public:
    explicit Launch(const wxString& title);
    ~Launch() wxOVERRIDE;

private:
    void OnQuit(wxCommandEvent& event);
    void OnPlay(wxCommandEvent& event);
    void OnManual(wxCommandEvent& event);
    void OnSetup(wxCommandEvent& event);
    void OnWebsite(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxTimer* m_timer;

    DECLARE_EVENT_TABLE()
};

#endif
