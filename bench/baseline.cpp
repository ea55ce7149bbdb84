// The toolkit's floor for the benchmark: a frame of the launcher's size and
// style with five picture buttons of the launcher's sizes, plain colours, no
// resources and no handlers.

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

wxBitmap PlainBitmap(int width, int height, const wxColour& colour)
{
    wxBitmap bitmap(width, height, 24);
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
        wxFrame* frame = new wxFrame(NULL, wxID_ANY, "Baseline", wxDefaultPosition, wxSize(540, 250),
                                     wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN);
        wxPanel* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(540, 250));
        for (int i = 0; i < 4; ++i)
            new wxBitmapButton(panel, wxID_ANY, PlainBitmap(200, 40, *wxGREEN), wxPoint(10, 15 + 60 * i),
                               wxDefaultSize, wxBORDER_NONE);
        new wxBitmapButton(panel, wxID_ANY, PlainBitmap(300, 230, *wxBLUE), wxPoint(220, 10), wxDefaultSize,
                           wxBORDER_NONE);
        frame->Centre(wxBOTH);
        frame->SetBackgroundColour(*wxBLACK);
        frame->Show(true);
        return true;
    }
};

} // namespace

IMPLEMENT_APP(Baseline)
