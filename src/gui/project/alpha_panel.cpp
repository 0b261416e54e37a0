#include "project/alpha_panel.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "alphabet/alphabet.h"
#include "alphabet/encodings.h"

namespace vrb::gui {

namespace {

// A row never asks for more width than this; a longer alphabet goes on in
// further rows of the grid.
constexpr int kWidestRow = 600;
constexpr int kNarrowestRow = 300;
// Room on either side of a symbol inside its cell.
constexpr int kCellPadding = 3;

wxGrid* MakeRowGrid(wxWindow* parent) {
    auto* grid = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(kNarrowestRow, 24));
    grid->CreateGrid(1, 0);
    grid->SetRowLabelSize(0);
    grid->SetColLabelSize(0);
    grid->EnableEditing(false);
    grid->EnableDragGridSize(false);
    grid->DisableDragRowSize();
    grid->DisableDragColSize();
    grid->SetDefaultColSize(20);
    grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    // Every symbol always shows, so the grid never scrolls.
    grid->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
    grid->SetMinSize(wxSize(kNarrowestRow, 24));
    return grid;
}

// The narrowest cell that shows the widest of the texts whole.
int NarrowestCell(wxGrid* grid, const std::vector<wxString>& texts) {
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    int widest = dc.GetTextExtent("M").x;
    for (const wxString& text : texts) widest = std::max(widest, dc.GetTextExtent(text).x);
    return widest + 2 * kCellPadding;
}

std::vector<wxString> CellTexts(wxGrid* grid) {
    std::vector<wxString> texts;
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        for (int c = 0; c < grid->GetNumberCols(); ++c) texts.push_back(grid->GetCellValue(r, c));
    }
    return texts;
}

// Puts the symbols in the grid in reading order: all in one row when they
// fit in kWidestRow, else in as many rows of equal length as they need. The
// grid asks for the room that shows them all, one row of cells high each.
void FillGrid(wxGrid* grid, const std::vector<std::string>& forms, wxFontEncoding encoding) {
    std::vector<wxString> texts;
    for (const std::string& form : forms) texts.push_back(ToWx(form, encoding));
    const int narrowest = NarrowestCell(grid, texts);
    const int count = static_cast<int>(texts.size());
    const int perRow = std::max(1, (kWidestRow - 1) / narrowest);
    const int cols = std::min(count, perRow);
    const int rows = cols == 0 ? 1 : (count + cols - 1) / cols;

    const int haveCols = grid->GetNumberCols();
    if (haveCols < cols) grid->AppendCols(cols - haveCols);
    if (haveCols > cols) grid->DeleteCols(cols, haveCols - cols);
    const int haveRows = grid->GetNumberRows();
    if (haveRows < rows) grid->AppendRows(rows - haveRows);
    if (haveRows > rows) grid->DeleteRows(rows, haveRows - rows);
    grid->ClearGrid();
    for (int i = 0; i < count; ++i) {
        grid->SetCellValue(i / cols, i % cols, texts[static_cast<size_t>(i)]);
    }

    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    const int rowHeight = dc.GetCharHeight() + 6;
    grid->SetDefaultRowSize(rowHeight, true);
    const wxSize border = grid->GetSize() - grid->GetClientSize();
    // The grid counts one pixel past its last cell as part of its size.
    const int width = std::clamp(cols * narrowest + 1 + border.x, kNarrowestRow, kWidestRow);
    grid->SetMinSize(wxSize(width, rows * rowHeight + 1 + border.y));
}

// Shares the grid's width out among its cells, none narrower than a symbol
// needs, so that the rows fill the grid.
void SpreadCells(wxGrid* grid) {
    const int count = grid->GetNumberCols();
    if (count == 0) return;
    const int narrowest = NarrowestCell(grid, CellTexts(grid));
    const int room = grid->GetGridWindow()->GetClientSize().x - 1;
    const int each = std::max(narrowest, room / count);
    const int spare = each > narrowest ? std::max(0, room - each * count) : 0;
    grid->BeginBatch();
    for (int i = 0; i < count; ++i) grid->SetColSize(i, each + (i < spare ? 1 : 0));
    grid->EndBatch();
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

    for (wxGrid* row : {capitalGrid_, smallGrid_}) {
        row->Bind(wxEVT_SIZE, [row](wxSizeEvent& event) {
            event.Skip();
            SpreadCells(row);
        });
    }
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
    FitRows();
    for (wxGrid* row : {capitalGrid_, smallGrid_}) {
        SpreadCells(row);
        row->ForceRefresh();
    }
}

void AlphaPanel::FitRows() {
    wxWindow* top = wxGetTopLevelParent(this);
    if (top == nullptr || top->GetSizer() == nullptr) return;
    // A longer alphabet or a wider font may need a wider dialog than the
    // one on screen; it grows rather than cut the rows off.
    const wxSize wanted = top->GetSizer()->GetMinSize();
    const wxSize client = top->GetClientSize();
    if (wanted.x > client.x || wanted.y > client.y) {
        top->SetClientSize(wxSize(std::max(client.x, wanted.x), std::max(client.y, wanted.y)));
    }
    top->Layout();
}

wxString AlphaPanel::BoxProblem() const {
    return wxString::FromAscii(vrb::alphabetBoxProblem(capital_, smaller_, codings_).c_str());
}

}  // namespace vrb::gui
