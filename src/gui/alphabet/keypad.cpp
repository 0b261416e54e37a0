/*
 * ShowKeyPad keeps a single KeyPad through a weak reference that the toolkit clears when the
 * window is destroyed, reusing the open one or making a new one. A button press reaches Press
 * through the CharacterPages callback. Press inserts the character into the current keypad target
 * and into the window's own read-only box, in the stored encoding.
 */
#include "alphabet/keypad.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "alphabet/alphabet_ids.h"
#include "alphabet/character_pages.h"

namespace vrb::gui {

namespace {

// A fixed screen y for the KeyPad, whatever the parent's position.
constexpr int kKeyPadTop = 180;

wxWeakRef<KeyPadView1>& OpenRef() {
    // wxWeakRef turns null when the dialog is destroyed, so get() tells whether one is open.
    static wxWeakRef<KeyPadView1> open;
    return open;
}

}  // namespace

KeyPadView1::KeyPadView1(wxWindow* parent, const wxFont& font, wxFontEncoding encoding)
    : wxDialog(parent, wxID_ANY, "KeyPad", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      encoding_(encoding) {
    view_ = new SymbolView(this);
    // The callback captures this; pages_ is a child window and is destroyed with the dialog, so
    // the pointer never outlives it.
    pages_ = new CharacterPages(this, encoding, view_, [this](int code) { Press(code); });
    typed_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, -1),
                            wxTE_READONLY);
    auto* close = new wxButton(this, kIdKeyPadClose, "Close");
    // Destroy rather than Hide: the window goes away, the weak reference clears, and the next
    // ShowKeyPad builds a fresh one.
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); });

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(pages_, 1, wxEXPAND | wxALL, 6);
    sizer->Add(view_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(typed_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    bottom->Add(close, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(bottom, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(sizer);
    SetCodePage(font, encoding);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

void KeyPadView1::SetCodePage(const wxFont& font, wxFontEncoding encoding) {
    // Stored first, since Press uses encoding_ for every later insertion.
    encoding_ = encoding;
    pages_->SetCharacterFont(font, encoding);
    view_->SetSymbolFont(font);
    if (font.IsOk()) typed_->SetFont(font);
    view_->Rest();
}

void KeyPadView1::Press(int code) {
    InsertCharacter(KeyPadTarget(), code, encoding_);
    // Moves the caret to the end, so characters append even after the user clicks inside the box.
    typed_->SetInsertionPointEnd();
    InsertCharacter(typed_, code, encoding_);
}

KeyPadView1* ShowKeyPad(wxWindow* parent, const wxFont& font, wxFontEncoding encoding,
                        wxTextCtrl* target) {
    if (target != nullptr) SetKeyPadTarget(target);
    KeyPadView1* pad = OpenRef().get();
    if (pad == nullptr) {
        pad = new KeyPadView1(parent, font, encoding);
        OpenRef() = pad;
    } else {
        pad->SetCodePage(font, encoding);
    }
    const wxRect over = parent != nullptr ? parent->GetScreenRect() : wxRect();
    // Centres horizontally on the parent: a 600-wide parent at x 100 and a 300-wide pad give x
    // 250.
    pad->Move(over.x + (over.width - pad->GetSize().x) / 2, kKeyPadTop);
    pad->Show();
    pad->Raise();
    return pad;
}

KeyPadView1* OpenKeyPad() {
    return OpenRef().get();
}

}  // namespace vrb::gui
