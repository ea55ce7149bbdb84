// The toolkit's floor for the benchmark: a frame of the launcher's size and
// style with five picture buttons of the launcher's sizes, plain colours, no
// resources and no handlers. Laid out in pixels at 100 % like the launcher,
// so that on Windows, which is told it is aware of the screen's scale as the
// launcher is, it is as large as the launcher at every scale.

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace
{

// A bitmap of the given size in pixels at 100 %. Windows leaves the screen's
// scale to the program, so there it is made for that scale as the launcher's
// pictures are (at 200 % twice as many pixels each way), rather than one that
// the toolkit would enlarge picture by picture; GTK scales the whole window
// itself, so there it stays the size at 100 %.
wxBitmap PlainBitmap(const wxWindow* window, const wxSize& size, const wxColour& colour)
{
#ifdef __WXMSW__
    const double scale = window->GetDPIScaleFactor();
#else
    const double scale = 1.0;
    wxUnusedVar(window);
#endif
    wxBitmap bitmap;
    bitmap.CreateWithDIPSize(size, scale, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

class Baseline : public wxApp
{
public:
    bool OnInit() wxOVERRIDE
    {
        wxFrame* frame = new wxFrame(NULL, wxID_ANY, "Baseline", wxDefaultPosition,
                                     wxWindow::FromDIP(wxSize(540, 250), NULL),
                                     wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN);
        wxPanel* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), frame->FromDIP(wxSize(540, 250)));
        for (int i = 0; i < 4; ++i)
            new wxBitmapButton(panel, wxID_ANY, PlainBitmap(frame, wxSize(200, 40), *wxGREEN),
                               frame->FromDIP(wxPoint(10, 15 + 60 * i)), wxDefaultSize, wxBORDER_NONE);
        new wxBitmapButton(panel, wxID_ANY, PlainBitmap(frame, wxSize(300, 230), *wxBLUE),
                           frame->FromDIP(wxPoint(220, 10)), wxDefaultSize, wxBORDER_NONE);
        frame->Centre(wxBOTH);
        frame->SetBackgroundColour(*wxBLACK);
        frame->Show(true);
        return true;
    }
};

} // namespace

IMPLEMENT_APP(Baseline)
