// SymbolView: one symbol shown large with its codes beneath ("%d  %x" of its
// first byte), or the "lock" picture when no symbol is to be shown. The
// Letter Frequencies sub-page has one above each grid; the KeyPad and the
// alphabet editor one beside their character buttons.
#pragma once

#include <wx/font.h>
#include <wx/fontenc.h>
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
    // The character of a code (0-255) in a code page, with "%d  %x".
    void ShowSymbol(int code, wxFontEncoding encoding);
    // The lock picture, or the resting state.
    void ShowLock(bool show) { show ? ShowLock() : Rest(); }
    // The symbol is drawn in this face and encoding, enlarged.
    void SetSymbolFont(const wxFont& font);

    wxString Symbol() const { return symbol_->GetLabelText(); }
    wxString Codes() const { return codes_->GetLabelText(); }
    wxString SymbolText() const { return Symbol(); }
    wxString CodesText() const { return Codes(); }
    bool LockShown() const { return lock_->IsShown(); }

  private:
    wxStaticText* symbol_ = nullptr;
    wxStaticText* codes_ = nullptr;
    wxStaticBitmap* lock_ = nullptr;
};

}  // namespace vrb::gui
