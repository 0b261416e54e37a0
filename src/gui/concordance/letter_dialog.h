// "Reference Letter Definition": the value and meaning of the 26 reference
// letters A to Z. It edits a copy of the two tables that its owner hands in;
// OK copies the grid back into that copy, Cancel leaves it alone.
#pragma once

#include <wx/dialog.h>
#include <wx/fontenc.h>
#include <wx/grid.h>

#include <array>
#include <string>

namespace vrb::gui {

class LetterDialog : public wxDialog {
  public:
    using Table = std::array<std::string, 256>;

    // values and meanings (indexed by byte value) must outlive the dialog;
    // their texts are bytes of the project's code page, shown in encoding.
    // Without editable the grid is disabled and there is no "OK".
    LetterDialog(wxWindow* parent, bool editable, Table& values, Table& meanings,
                 wxFontEncoding encoding);

    wxGrid* Grid() const { return grid_; }

    // "OK": the 26 rows into the tables; closes with wxID_OK.
    void Accept();

  private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    Table& values_;
    Table& meanings_;
    wxFontEncoding encoding_;
    wxGrid* grid_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace vrb::gui
