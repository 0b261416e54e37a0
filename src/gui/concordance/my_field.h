// The "Reference" field of the Concordance page: a text field for a
// citation template that takes only the template's characters. Small letters
// become capitals as they are typed; Backspace, Delete and the left and
// right arrows keep their effect; every other key is ignored. Text pasted in
// keeps only the characters the field would have taken.
#pragma once

#include <wx/textctrl.h>

namespace vrb::gui {

class MyField : public wxTextCtrl {
  public:
    explicit MyField(wxWindow* parent, wxWindowID id = wxID_ANY);

  private:
    void OnChar(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
};

}  // namespace vrb::gui
