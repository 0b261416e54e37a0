#include "project/alpha_panel.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "alphabet/alphabet.h"
#include "alphabet/encodings.h"

namespace vrb::gui {

namespace {

wxGrid* MakeRowGrid(wxWindow* parent) {
    auto* grid = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 44));
    grid->CreateGrid(1, 0);
    grid->SetRowLabelSize(0);
    grid->SetColLabelSize(0);
    grid->EnableEditing(false);
    grid->EnableDragGridSize(false);
    grid->DisableDragRowSize();
    grid->SetDefaultColSize(20);
    grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid->ShowScrollbars(wxSHOW_SB_DEFAULT, wxSHOW_SB_NEVER);
    // Long alphabets scroll sideways instead of widening the dialog.
    grid->SetMinSize(wxSize(300, 44));
    return grid;
}

void FillGrid(wxGrid* grid, const std::vector<std::string>& forms, wxFontEncoding encoding) {
    const int have = grid->GetNumberCols();
    const int want = static_cast<int>(forms.size());
    if (have < want) grid->AppendCols(want - have);
    if (have > want) grid->DeleteCols(want, have - want);
    for (int i = 0; i < want; ++i) {
        grid->SetCellValue(0, i, ToWx(forms[static_cast<size_t>(i)], encoding));
    }
}

}  // namespace

AlphaPanel::AlphaPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    capitalGrid_ = MakeRowGrid(this);
    smallGrid_ = MakeRowGrid(this);
    codes_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_READONLY);

    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1);
    const int label = wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT;
    grid->Add(new wxStaticText(this, wxID_ANY, "Capital:"), 0, label);
    grid->Add(capitalGrid_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "  Small:"), 0, label);
    grid->Add(smallGrid_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Codes:"), 0, label);
    grid->Add(codes_, 1, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Alphabet:"), 0, wxBOTTOM, 3);
    sizer->Add(grid, 1, wxEXPAND);
    SetSizer(sizer);
}

void AlphaPanel::SetRows(const std::string& capital, const std::string& smaller,
                         const std::string& codings) {
    capital_ = capital;
    smaller_ = smaller;
    codings_ = codings;
    Redraw();
}

void AlphaPanel::SetAlphabetFont(const wxString& face, const wxFont& font,
                                 wxFontEncoding encoding) {
    face_ = face;
    encoding_ = encoding;
    if (font.IsOk()) {
        for (wxGrid* grid : {capitalGrid_, smallGrid_}) grid->SetDefaultCellFont(font);
        codes_->SetFont(font);
    }
    Redraw();
}

void AlphaPanel::Redraw() {
    codes_->ChangeValue(ToWx(codings_, encoding_));
    // Splitting never reads past a short row, so unchecked rows are safe here.
    const vrb::SymbolLists symbols = vrb::splitSymbols(capital_, smaller_, codings_);
    FillGrid(capitalGrid_, symbols.capitals, encoding_);
    FillGrid(smallGrid_, symbols.smalls, encoding_);
    capitalGrid_->ForceRefresh();
    smallGrid_->ForceRefresh();
}

wxString AlphaPanel::BoxProblem() const {
    return wxString::FromAscii(vrb::alphabetBoxProblem(capital_, smaller_, codings_).c_str());
}

}  // namespace vrb::gui
