// "Font Choice": picks a face name and one of the 34 code pages, and refuses
// pairs the system cannot display. Opened by the project dialog and the
// alphabet editor, which apply the result to their text boxes and store it
// in the project's font description.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/fontenc.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <vector>

namespace vrb::gui {

class Prompts;

inline constexpr int kIdFixedWidth = 6037;
inline constexpr int kIdFaceList = 6038;
inline constexpr int kIdCodePageList = 6039;

class FontChoice : public wxDialog {
  public:
    // prompts shows the refusal message and must outlive the dialog.
    FontChoice(wxWindow* owner, Prompts& prompts, bool fixedWidth, const wxString& face,
               wxFontEncoding encoding);

    // The choice as the controls show it.
    bool FixedWidth() const { return fixedWidth_->GetValue(); }
    wxString FaceName() const { return faceSelected_->GetValue(); }
    wxString CodePageName() const { return codePageSelected_->GetValue(); }
    // The encoding of the row whose name is in "Codepage Selected"
    // (wxFONTENCODING_SYSTEM when none is).
    wxFontEncoding Encoding() const;
    // The Windows charset of that row, 0 when none.
    int Charset() const;

    // Selects the row of a face or of a code page name as a click would
    // (false when no row has it).
    bool SelectFace(const wxString& face);
    bool SelectCodePage(const wxString& name);
    // Fills the face list again (all faces, or fixed-width ones only).
    void SetFixedWidth(bool fixedOnly);
    // True when the code page row is drawn greyed.
    bool IsRowGreyed(int row) const;
    int FaceCount() const { return faces_->GetItemCount(); }

    // "OK": closes with wxID_OK when the pair can be shown, else shows the
    // refusal and stays open. Returns whether it closed.
    bool TryAccept();

  private:
    void FillFaces();
    void ColourRows();
    void OnFixedWidth(wxCommandEvent& event);
    void OnFaceSelected(wxListEvent& event);
    void OnCodePageSelected(wxListEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    Prompts& prompts_;
    wxCheckBox* fixedWidth_ = nullptr;
    wxListCtrl* faces_ = nullptr;
    wxTextCtrl* faceSelected_ = nullptr;
    wxListCtrl* codePages_ = nullptr;
    wxTextCtrl* codePageSelected_ = nullptr;
    std::vector<wxFontEncoding> rowEncodings_;
    std::vector<bool> greyed_;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace vrb::gui
