// "Copyright and Legals": the program's name and the legal text shipped
// beside the program in "copyrigh.txt".
#pragma once

#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace vrb::gui {

class Legals : public wxDialog {
  public:
    explicit Legals(wxWindow* parent);

    // Loads the text file into the text box. A missing file leaves the box
    // empty; the toolkit reports the failed load.
    bool LoadText(const wxString& path);
    wxTextCtrl* Text() const { return text_; }

  private:
    wxTextCtrl* text_ = nullptr;
};

}  // namespace vrb::gui
