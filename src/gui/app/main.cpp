// verbarium: the desktop program.
#include <wx/wx.h>

#include "version.h"

class MyApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY,
                                  wxString::Format("Verbarium %s (build %d)", vrb::kVersion,
                                                   vrb::kBuild));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(MyApp);
