// "KeyPad" (`KeyPadView1`): types any of the 256 byte characters of the
// project's code page into the text box that last had the focus among the
// keypad targets (the concordance page's key box, the alphabet editor's row
// boxes, a pattern field), for characters the keyboard cannot produce.
#pragma once

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/fontenc.h>
#include <wx/textctrl.h>

namespace vrb::gui {

class CharacterPages;
class SymbolView;

class KeyPadView1 : public wxDialog {
  public:
    // A modeless window over parent, its buttons in font and encoding.
    KeyPadView1(wxWindow* parent, const wxFont& font, wxFontEncoding encoding);

    // Takes another code page and font for the buttons.
    void SetCodePage(const wxFont& font, wxFontEncoding encoding);
    // Writes the character of code into the target box and into the
    // window's own box of the characters typed so far.
    void Press(int code);

    CharacterPages* Pages() const { return pages_; }
    SymbolView* View() const { return view_; }
    wxTextCtrl* Typed() const { return typed_; }
    wxFontEncoding Encoding() const { return encoding_; }

  private:
    wxFontEncoding encoding_;
    CharacterPages* pages_ = nullptr;
    SymbolView* view_ = nullptr;
    wxTextCtrl* typed_ = nullptr;
};

// Opens the KeyPad (or brings the open one forward) horizontally centred over
// parent at a height of 180 pixels, in the project's font and code page.
// target, when given, becomes the box the characters go to (the main window
// passes the concordance page's key box). Returns the window, owned by the
// toolkit; it stays open until "Close".
KeyPadView1* ShowKeyPad(wxWindow* parent, const wxFont& font, wxFontEncoding encoding,
                        wxTextCtrl* target = nullptr);

// The KeyPad that is open, or null.
KeyPadView1* OpenKeyPad();

}  // namespace vrb::gui
