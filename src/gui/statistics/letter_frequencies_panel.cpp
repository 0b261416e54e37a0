/*
 * Builds the Letter Frequencies sub-page: two read-only grids, each under a heading and a
 * SymbolView, filled from the pages model's letterGrids(). ShowGrids rebuilds both grids inside a
 * batch. It sizes each grid to the model's rows, or to 256 blank rows when the model has none, and
 * puts the views back at rest. Selecting a cell calls OnLetterCell or OnOtherCell, which look the
 * row up again in the model and pass its bytes (or none) to ShowCell; ShowCell draws the symbol
 * and its code text in the host's display encoding. SetFonts only stores the fonts, so the grids
 * take them at the next ShowGrids.
 */
#include "statistics/letter_frequencies_panel.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "alphabet/encodings.h"
#include "app/gui_host.h"
#include "pages/pages.h"
#include "statistics/letter_frequencies.h"
#include "statistics/statistics_ids.h"

namespace vrb::gui {

namespace {

// Rows of the empty grid shown when both lists of the model are empty, as before the first run.
constexpr int kBlankRows = 256;
// Width of every column in pixels, whatever the number of columns.
constexpr int kColumnWidth = 70;

// Creates a read-only grid with kBlankRows rows, one column per label and no row labels, where
// nothing can be resized by dragging. width sets only the starting width; the height is left to
// the sizer (-1).
wxGrid* MakeGrid(wxWindow* parent, int id, int width, const std::vector<const char*>& labels) {
    auto* grid = new wxGrid(parent, id, wxDefaultPosition, wxSize(width, -1), wxSUNKEN_BORDER);
    grid->CreateGrid(kBlankRows, static_cast<int>(labels.size()));
    grid->SetRowLabelSize(0);
    // "Frequency" in the toolkit's bold label font is wider than a column.
    wxFont labelFont = grid->GetLabelFont();
    labelFont.SetWeight(wxFONTWEIGHT_NORMAL);
    grid->SetLabelFont(labelFont);
    for (int c = 0; c < static_cast<int>(labels.size()); ++c) {
        grid->SetColLabelValue(c, labels[c]);
        grid->SetColSize(c, kColumnWidth);
    }
    // The cells are read-only; selecting a cell is used only to pick the symbol for the view
    // above.
    grid->EnableEditing(false);
    grid->DisableDragRowSize();
    grid->DisableDragColSize();
    grid->DisableDragGridSize();
    return grid;
}

// Replaces the grid's rows with `rows` rows of blank cells.
void SetRowCount(wxGrid& grid, int rows) {
    // Deleting every row first drops the old values, so a shorter result keeps no rows of the last
    // one.
    if (grid.GetNumberRows() > 0) grid.DeleteRows(0, grid.GetNumberRows());
    // The new rows are blank; ShowGrids fills them.
    if (rows > 0) grid.AppendRows(rows);
}

}  // namespace

// Lays out two columns side by side, each made of a heading, a view and a grid; the grid takes the
// spare height (proportion 1). The grids keep their kBlankRows blank rows until ShowGrids runs.
LetterFrequencies::LetterFrequencies(wxWindow* parent, vrb::Pages& pages, GuiHost& host)
    : wxPanel(parent, wxID_ANY), pages_(pages), host_(host) {
    auto* letterHeading = new wxStaticText(this, wxID_ANY, "Letter Usage");
    letterView_ = new SymbolView(this);
    letters_ = MakeGrid(this, kIdLetterGrid, 308, {"Capital", "Frequency", "Small", "Frequency"});
    auto* otherHeading = new wxStaticText(this, wxID_ANY, "Non-Letter Usage");
    otherView_ = new SymbolView(this);
    others_ = MakeGrid(this, kIdOtherGrid, 175, {"Symbol", "Frequency"});

    auto column = [](wxStaticText* heading, SymbolView* view, wxGrid* grid) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(heading, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 3);
        sizer->Add(view, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 3);
        sizer->Add(grid, 1, wxALIGN_CENTER_HORIZONTAL);
        return sizer;
    };
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(column(letterHeading, letterView_, letters_), 0, wxEXPAND | wxALL, 5);
    sizer->Add(column(otherHeading, otherView_, others_), 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);

    // Only selection is handled; both handlers call Skip so the grid still moves its cursor.
    letters_->Bind(wxEVT_GRID_SELECT_CELL, &LetterFrequencies::OnLetterCell, this);
    others_->Bind(wxEVT_GRID_SELECT_CELL, &LetterFrequencies::OnOtherCell, this);
}

// Stores both fonts for the next ShowGrids; only the symbol views change at once, and they ignore
// a font that is not Ok.
void LetterFrequencies::SetFonts(const wxFont& display, const wxFont& small) {
    display_ = display;
    small_ = small;
    letterView_->SetSymbolFont(display);
    otherView_->SetSymbolFont(display);
}

// BeginBatch and EndBatch hold back repainting while rows and values change; every value is
// converted with the host's current display encoding.
void LetterFrequencies::ShowGrids() {
    const vrb::LetterGrids& grids = pages_.letterGrids();
    const wxFontEncoding enc = host_.DisplayEncoding();
    // Blank rows are used only when both lists are empty; if just one list is empty, its grid gets
    // zero rows while the other shows its rows.
    const bool empty = grids.letters.empty() && grids.others.empty();
    for (wxGrid* grid : {letters_, others_}) {
        grid->BeginBatch();
        // The default font covers every cell, blank rows included; it is skipped while no display
        // font has been set.
        if (display_.IsOk()) grid->SetDefaultCellFont(display_);
    }
    SetRowCount(*letters_, empty ? kBlankRows : static_cast<int>(grids.letters.size()));
    SetRowCount(*others_, empty ? kBlankRows : static_cast<int>(grids.others.size()));
    // One byte a cell: the symbols in the display font, the counts in the small one.
    for (int r = 0; r < static_cast<int>(grids.letters.size()); ++r) {
        const vrb::LetterRow& row = grids.letters[r];
        letters_->SetCellValue(r, 0, ToWx(row.capital, enc));
        letters_->SetCellValue(r, 1, ToWx(row.capitalCount, enc));
        letters_->SetCellValue(r, 2, ToWx(row.small, enc));
        letters_->SetCellValue(r, 3, ToWx(row.smallCount, enc));
        // Without a small font, the counts stay in the grid's default font.
        if (small_.IsOk()) {
            letters_->SetCellFont(r, 1, small_);
            letters_->SetCellFont(r, 3, small_);
        }
    }
    for (int r = 0; r < static_cast<int>(grids.others.size()); ++r) {
        others_->SetCellValue(r, 0, ToWx(grids.others[r].symbol, enc));
        others_->SetCellValue(r, 1, ToWx(grids.others[r].count, enc));
        if (small_.IsOk()) others_->SetCellFont(r, 1, small_);
    }
    // EndBatch closes the BeginBatch above, and ForceRefresh repaints the whole grid once.
    for (wxGrid* grid : {letters_, others_}) {
        grid->EndBatch();
        grid->ForceRefresh();
    }
    // The views return to rest because a symbol shown earlier may belong to a row that has just
    // been replaced.
    letterView_->Rest();
    otherView_->Rest();
    Layout();
}

// A negative row or a count column (1 or 3) shows the lock. Otherwise column 0 gives the capital
// and column 2 the small form of that model row. With an empty model, every one of the 256 blank
// rows gives kBlank.
void LetterFrequencies::OnLetterCell(wxGridEvent& event) {
    event.Skip();
    const auto& rows = pages_.letterGrids().letters;
    const int r = event.GetRow();
    const int c = event.GetCol();
    if (r < 0 || (c != 0 && c != 2)) {
        ShowCell(*letterView_, nullptr);
        return;
    }
    // A blank row (before the first run) shows an empty symbol.
    static const std::string kBlank;
    // kBlank is static so that its address can stand beside the row strings in the one choice
    // below.
    const bool filled = r < static_cast<int>(rows.size());
    ShowCell(*letterView_, !filled ? &kBlank : c == 0 ? &rows[r].capital : &rows[r].small);
}

// Works like OnLetterCell with a single symbol column: column 1 (the count) or a negative row
// shows the lock.
void LetterFrequencies::OnOtherCell(wxGridEvent& event) {
    event.Skip();
    const auto& rows = pages_.letterGrids().others;
    const int r = event.GetRow();
    if (r < 0 || event.GetCol() != 0) {
        ShowCell(*otherView_, nullptr);
        return;
    }
    static const std::string kBlank;
    ShowCell(*otherView_, r < static_cast<int>(rows.size()) ? &rows[r].symbol : &kBlank);
}

// A null pointer means the selected cell holds no symbol, so the lock is shown. Otherwise the
// bytes and their symbolCodeText text both go through the display encoding.
void LetterFrequencies::ShowCell(SymbolView& view, const std::string* bytes) {
    if (bytes == nullptr) {
        view.ShowLock();
        return;
    }
    const wxFontEncoding enc = host_.DisplayEncoding();
    view.ShowSymbol(ToWx(*bytes, enc), ToWx(vrb::symbolCodeText(*bytes), enc));
}

}  // namespace vrb::gui
