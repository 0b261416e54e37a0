#include "concordance/my_field.h"

#include <algorithm>

#include "pages/pages.h"

namespace vrb::gui {

namespace {

// The filter's answer for one character; 0 when it is refused.
char FieldKey(wxUniChar c) {
    return c.IsAscii() ? vrb::referenceFieldKey(static_cast<char>(c.GetValue())) : 0;
}

}  // namespace

MyField::MyField(wxWindow* parent, wxWindowID id) : wxTextCtrl(parent, id) {
    Bind(wxEVT_CHAR, &MyField::OnChar, this);
    Bind(wxEVT_TEXT, &MyField::OnText, this);
}

void MyField::OnChar(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_BACK:
        case WXK_DELETE:
        case WXK_LEFT:
        case WXK_RIGHT:
        case WXK_NUMPAD_DELETE:
        case WXK_NUMPAD_LEFT:
        case WXK_NUMPAD_RIGHT:
            event.Skip();
            return;
        default:
            break;
    }
    const wxChar typed = event.GetUnicodeKey();
    if (typed == WXK_NONE) return;
    const char key = FieldKey(typed);
    // Written here rather than left to the native control, so that the
    // capital goes in where the small letter was typed.
    if (key != 0) WriteText(wxString(key));
}

void MyField::OnText(wxCommandEvent& event) {
    const wxString value = GetValue();
    wxString kept;
    for (wxUniChar c : value) {
        const char key = FieldKey(c);
        if (key != 0) kept += key;
    }
    if (kept != value) {
        const long at = std::min<long>(GetInsertionPoint(), static_cast<long>(kept.length()));
        ChangeValue(kept);
        SetInsertionPoint(at);
    }
    event.Skip();
}

}  // namespace vrb::gui
