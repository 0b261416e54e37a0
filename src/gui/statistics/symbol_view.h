// SymbolView: one symbol shown large with its codes beneath ("%d  %x" of its
// first byte), or the "lock" picture when no symbol is to be shown. The
// Letter Frequencies sub-page has one above each grid.
#pragma once

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace vrb::gui {

class SymbolView : public wxPanel {
  public:
    explicit SymbolView(wxWindow* parent, wxWindowID id = wxID_ANY);

    // The symbol (already in the display encoding) and its code text; the
    // lock is hidden.
    void ShowSymbol(const wxString& symbol, const wxString& codes);
    // No symbol: the lock picture stands in its place.
    void ShowLock();
    // The resting state: no symbol, the codes field names what it shows, no lock.
    void Rest();
    // The symbol is drawn in this face and encoding, enlarged.
    void SetSymbolFont(const wxFont& font);

    wxString Symbol() const { return symbol_->GetLabelText(); }
    wxString Codes() const { return codes_->GetLabelText(); }
    bool LockShown() const { return lock_->IsShown(); }

  private:
    wxStaticText* symbol_ = nullptr;
    wxStaticText* codes_ = nullptr;
    wxStaticBitmap* lock_ = nullptr;
};

}  // namespace vrb::gui
