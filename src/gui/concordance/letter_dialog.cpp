/*
 * Shows the value and meaning of each letter A to Z in a 26-row grid, read from the two tables it
 * holds by reference. OK saves any open cell editor, writes every row back into those tables and
 * closes the dialog; Cancel closes it and leaves them untouched. When not editable the grid is
 * disabled and only Cancel is offered.
 */
#include "concordance/letter_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "alphabet/encodings.h"
#include "app/prompts.h"

namespace vrb::gui {

// clang-format off
wxBEGIN_EVENT_TABLE(LetterDialog, wxDialog)
    EVT_BUTTON(wxID_OK, LetterDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, LetterDialog::OnCancel)
wxEND_EVENT_TABLE()
    // clang-format on

    LetterDialog::LetterDialog(wxWindow* parent, bool editable, Table& values, Table& meanings,
                               wxFontEncoding encoding)
    : wxDialog(parent, wxID_ANY, "Reference Letter Definition"),
      values_(values),
      meanings_(meanings),
      encoding_(encoding) {
    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(350, 200));
    grid_->CreateGrid(26, 2);
    grid_->SetRowLabelSize(50);
    grid_->SetColLabelSize(20);
    grid_->SetColLabelValue(0, "Value");
    grid_->SetColLabelValue(1, "Meaning");
    grid_->SetColSize(0, 80);
    grid_->SetColSize(1, 80);
    for (int row = 0; row < 26; ++row) {
        // Row 0 is 'A' and row 25 is 'Z'; the tables are indexed by the letter itself.
        const unsigned char letter = static_cast<unsigned char>('A' + row);
        grid_->SetRowLabelValue(row, wxString(static_cast<char>(letter)));
        grid_->SetCellValue(row, 0, ToWx(values_[letter], encoding_));
        grid_->SetCellValue(row, 1, ToWx(meanings_[letter], encoding_));
    }
    // A read-only dialog disables the grid and offers no OK, so Accept never runs.
    grid_->Enable(editable);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    if (editable) buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizerAndFit(sizer);
    Centre();
}

void LetterDialog::Accept() {
    // Without saving, text still in an open cell editor would not be written back.
    if (grid_->IsCellEditControlEnabled()) grid_->SaveEditControlValue();
    for (int row = 0; row < 26; ++row) {
        const unsigned char letter = static_cast<unsigned char>('A' + row);
        values_[letter] = FromWx(grid_->GetCellValue(row, 0), encoding_);
        meanings_[letter] = FromWx(grid_->GetCellValue(row, 1), encoding_);
    }
    FinishDialog(*this, wxID_OK);
}

void LetterDialog::OnOk(wxCommandEvent&) {
    Accept();
}

void LetterDialog::OnCancel(wxCommandEvent&) {
    FinishDialog(*this, wxID_CANCEL);
}

}  // namespace vrb::gui
