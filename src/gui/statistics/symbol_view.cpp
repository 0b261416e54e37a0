/*
 * Implements SymbolView: a fixed 60x40 symbol label beside a lock bitmap, above a line of code
 * text. Each of the state methods (ShowSymbol, ShowLock, Rest) sets both labels, shows either the
 * symbol or the lock, and calls Layout so the panel refits.
 */
#include "statistics/symbol_view.h"

#include <wx/sizer.h>

#include "alphabet/encodings.h"
#include "app/resource_files.h"

#include <string>

namespace vrb::gui {

namespace {

// The code text of the resting state, naming what the line shows.
constexpr const char* kRestingCodes = "The decimal and hexadecimal values";
// The point size of the symbol label, whatever size the given font has.
constexpr int kSymbolPoints = 24;

}  // namespace

SymbolView::SymbolView(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {
    symbol_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(60, 40),
                               wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    lock_ = new wxStaticBitmap(this, wxID_ANY, ArtBitmap("lock-large"));
    codes_ = new wxStaticText(this, wxID_ANY, kRestingCodes);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(symbol_, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(lock_, 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->Add(codes_, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 2);
    SetSizer(sizer);
    Rest();
}

void SymbolView::ShowSymbol(const wxString& symbol, const wxString& codes) {
    symbol_->SetLabelText(symbol);
    codes_->SetLabelText(codes);
    symbol_->Show();
    lock_->Hide();
    Layout();
}

// code is cast to a single char and converted in encoding; the code text gives decimal then
// hexadecimal, so 65 gives "65  41".
void SymbolView::ShowSymbol(int code, wxFontEncoding encoding) {
    ShowSymbol(ToWx(std::string(1, static_cast<char>(code)), encoding),
               wxString::Format("%d  %x", code, code));
}

void SymbolView::ShowLock() {
    symbol_->SetLabelText(wxEmptyString);
    codes_->SetLabelText(wxEmptyString);
    symbol_->Hide();
    lock_->Show();
    Layout();
}

void SymbolView::Rest() {
    symbol_->SetLabelText(wxEmptyString);
    codes_->SetLabelText(kRestingCodes);
    symbol_->Show();
    lock_->Hide();
    Layout();
}

// A font that is not Ok leaves the current font in place; the given font is copied before its size
// changes.
void SymbolView::SetSymbolFont(const wxFont& font) {
    if (!font.IsOk()) return;
    wxFont large = font;
    large.SetPointSize(kSymbolPoints);
    symbol_->SetFont(large);
}

}  // namespace vrb::gui
