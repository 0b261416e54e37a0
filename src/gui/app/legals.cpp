/*
 * Modal dialog that shows the program name above a read-only multi-line text box; the caller fills
 * the box from a file with LoadText.
 */
#include "app/legals.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vrb::gui {

Legals::Legals(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Copyright and Legals", wxDefaultPosition, wxSize(500, 420)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "VRB - Verbarium 4.0.9"), 0, wxALL, 8);
    text_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY);
    sizer->Add(text_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);
}

bool Legals::LoadText(const wxString& path) {
    // Returns the text control's own load result; false leaves the box empty.
    return text_->LoadFile(path);
}

}  // namespace vrb::gui
