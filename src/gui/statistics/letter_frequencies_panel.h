// The "Letter Frequencies" sub-page of the Statistics page: the letter grid
// (capital and small forms with their counts) and the other grid (the
// non-letters that occurred), each under a symbol view that shows the
// symbol of the selected cell. A view of the pages model's letterGrids().
#pragma once

#include <wx/font.h>
#include <wx/grid.h>
#include <wx/panel.h>

#include "statistics/symbol_view.h"

namespace vrb {
class Pages;
}

namespace vrb::gui {

class GuiHost;

class LetterFrequencies : public wxPanel {
  public:
    // pages and host must outlive the panel.
    LetterFrequencies(wxWindow* parent, vrb::Pages& pages, GuiHost& host);

    // Symbols in the display font, counts in the small font; takes effect
    // with the next ShowGrids.
    void SetFonts(const wxFont& display, const wxFont& small);
    // The grids from the model: one row per letter and per other symbol;
    // without rows in the model, the empty grids of the start (256 blank
    // rows). The symbol views return to rest.
    void ShowGrids();

    wxGrid* LetterGrid() const { return letters_; }
    wxGrid* OtherGrid() const { return others_; }
    SymbolView* LetterView() const { return letterView_; }
    SymbolView* OtherView() const { return otherView_; }

  private:
    void OnLetterCell(wxGridEvent& event);
    void OnOtherCell(wxGridEvent& event);
    // Shows a symbol's bytes in view, or the lock when there is no symbol cell.
    void ShowCell(SymbolView& view, const std::string* bytes);

    vrb::Pages& pages_;
    GuiHost& host_;
    wxFont display_;
    wxFont small_;
    wxGrid* letters_ = nullptr;
    wxGrid* others_ = nullptr;
    SymbolView* letterView_ = nullptr;
    SymbolView* otherView_ = nullptr;
};

}  // namespace vrb::gui
