// The 256 character buttons that the KeyPad and the alphabet editor share:
// `MyButtonK` (one byte of the code page), the `SymbolView` that shows the
// character under the mouse with its codes, and `CharacterPages`, the
// notebook of the two pages "Characters 0-127" and "Characters 128-255".
// Also the registry of keypad targets: the text boxes that take the
// characters, of which the one that last had the focus is the target.
#pragma once

#include "statistics/symbol_view.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/fontenc.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <functional>

namespace vrb::gui {

class MyButtonK : public wxButton {
  public:
    // A 20 x 20 button labelled with the character of code in encoding.
    MyButtonK(wxWindow* parent, int code, wxFontEncoding encoding, SymbolView* view);
    int Code() const { return code_; }
    void SetEncoding(wxFontEncoding encoding);

  private:
    int code_;
    wxFontEncoding encoding_;
    SymbolView* view_;
};

// The label of a character button: the character, or a short name for the
// codes that print nothing.
wxString ButtonLabel(int code, wxFontEncoding encoding);

class CharacterPages : public wxNotebook {
  public:
    // Every click calls pressed with the button's code. view may be null.
    CharacterPages(wxWindow* parent, wxFontEncoding encoding, SymbolView* view,
                   std::function<void(int)> pressed);
    // Relabels the buttons for another code page and font.
    void SetCharacterFont(const wxFont& font, wxFontEncoding encoding);
    MyButtonK* Button(int code) const { return buttons_[static_cast<size_t>(code)]; }

  private:
    std::array<MyButtonK*, 256> buttons_{};
    std::function<void(int)> pressed_;
};

// Makes box a keypad target: when it receives the focus it becomes the
// target that the KeyPad writes into. The box unregisters itself when it
// is destroyed.
void RegisterKeyPadTarget(wxTextCtrl* box);
// The target that last had the focus, or null when it is gone.
wxTextCtrl* KeyPadTarget();
// Makes box the target now (the KeyPad opened from the main window starts
// with the concordance page's key box).
void SetKeyPadTarget(wxTextCtrl* box);

// Writes the character of code at box's insertion point, in encoding.
void InsertCharacter(wxTextCtrl* box, int code, wxFontEncoding encoding);

}  // namespace vrb::gui
