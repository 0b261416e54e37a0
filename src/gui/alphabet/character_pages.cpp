/*
 * Builds the 256 character buttons, the two-page notebook that holds them, and the single keypad
 * target shared across the program. Each button is labelled with its byte decoded in the current
 * encoding. Hovering shows the character in the SymbolView, and clicking hands the code to the
 * callback given to CharacterPages. Boxes passed to RegisterKeyPadTarget become the target when
 * they take the focus, and InsertCharacter writes one encoded byte at a box's caret.
 */
#include "alphabet/character_pages.h"

#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <string>

#include "alphabet/alphabet_ids.h"
#include "alphabet/encodings.h"

namespace vrb::gui {

namespace {

// Buttons are 20 pixels square, 16 to a grid row, so each 128-code page has 8 rows.
constexpr int kButtonSide = 20;
constexpr int kButtonsPerRow = 16;

// The target box of the KeyPad and the editor's symbol buttons. A weak
// reference: a box that goes away leaves no dangling target.
wxWeakRef<wxTextCtrl>& TargetRef() {
    // A function-local static, created on first use and shared by every caller.
    static wxWeakRef<wxTextCtrl> target;
    return target;
}

// Our own "lock" picture: a padlock drawn once.
wxBitmap LockBitmap() {
    wxBitmap bitmap(24, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(*wxBLACK, 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawEllipticArc(6, 2, 12, 14, 0, 180);
    dc.DrawLine(6, 9, 6, 12);
    dc.DrawLine(18, 9, 18, 12);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(4, 11, 16, 11);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

// The code is cast to one byte and decoded with encoding, and the first decoded character picks
// the label. For example, code 10 decodes below 32 and shows as "0a". An empty conversion counts
// as character 0, so it also shows in hex.
wxString ButtonLabel(int code, wxFontEncoding encoding) {
    const wxString text = ToWx(std::string(1, static_cast<char>(code)), encoding);
    const wxUniChar ch = text.empty() ? wxUniChar(0) : text[0];
    const unsigned long u = ch.GetValue();
    // Control characters print nothing: their code in hex stands instead.
    if (u < 32 || (u >= 127 && u < 160)) return wxString::Format("%02x", code);
    if (ch == '&') return "&&";  // not a mnemonic
    return text;
}

MyButtonK::MyButtonK(wxWindow* parent, int code, wxFontEncoding encoding, SymbolView* view)
    : wxButton(parent, kIdSymbolButton, ButtonLabel(code, encoding), wxDefaultPosition,
               wxSize(kButtonSide, kButtonSide), wxBU_EXACTFIT),
      code_(code),
      encoding_(encoding),
      view_(view) {
    SetMinSize(wxSize(kButtonSide, kButtonSide));
    // Hovering shows this button's symbol in view_, and leaving calls Rest. Skip keeps the
    // button's default hover handling.
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        if (view_ != nullptr) view_->ShowSymbol(code_, encoding_);
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        if (view_ != nullptr) view_->Rest();
    });
}

void MyButtonK::SetEncoding(wxFontEncoding encoding) {
    encoding_ = encoding;
    SetLabel(ButtonLabel(code_, encoding));
}

// Codes 0 to 127 fill the first page and 128 to 255 the second. buttons_ is indexed by code and
// holds every button once construction ends. Each lambda captures its own code by value.
CharacterPages::CharacterPages(wxWindow* parent, wxFontEncoding encoding, SymbolView* view,
                               std::function<void(int)> pressed)
    : wxNotebook(parent, wxID_ANY), pressed_(std::move(pressed)) {
    for (int page = 0; page < 2; ++page) {
        auto* panel = new wxPanel(this, wxID_ANY);
        auto* grid = new wxGridSizer(kButtonsPerRow, 1, 1);
        for (int code = page * 128; code < page * 128 + 128; ++code) {
            auto* button = new MyButtonK(panel, code, encoding, view);
            button->Bind(wxEVT_BUTTON, [this, code](wxCommandEvent&) {
                if (pressed_) pressed_(code);
            });
            buttons_[static_cast<size_t>(code)] = button;
            grid->Add(button, 0, wxEXPAND);
        }
        panel->SetSizer(grid);
        AddPage(panel, page == 0 ? "Characters 0-127" : "Characters 128-255");
    }
}

// The font is applied only when valid, but every button always takes the new encoding and
// relabels.
void CharacterPages::SetCharacterFont(const wxFont& font, wxFontEncoding encoding) {
    for (MyButtonK* button : buttons_) {
        if (font.IsOk()) button->SetFont(font);
        button->SetEncoding(encoding);
    }
}

// Each time box gains the focus it becomes the target. Skip lets the box's other focus handlers
// run as well.
void RegisterKeyPadTarget(wxTextCtrl* box) {
    box->Bind(wxEVT_SET_FOCUS, [box](wxFocusEvent& event) {
        event.Skip();
        TargetRef() = box;
    });
}

wxTextCtrl* KeyPadTarget() {
    return TargetRef().get();
}

void SetKeyPadTarget(wxTextCtrl* box) {
    TargetRef() = box;
}

// A null box is ignored. Otherwise one byte, converted with encoding, is written at the insertion
// point.
void InsertCharacter(wxTextCtrl* box, int code, wxFontEncoding encoding) {
    if (box == nullptr) return;
    box->WriteText(ToWx(std::string(1, static_cast<char>(code)), encoding));
}

}  // namespace vrb::gui
