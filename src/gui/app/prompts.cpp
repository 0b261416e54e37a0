#include "app/prompts.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace vrb::gui {

int Prompts::ShowModal(wxDialog& dialog) {
    return dialog.ShowModal();
}

void Prompts::ShowMessage(wxWindow* parent, const wxString& text) {
    wxMessageBox(text, "Message", wxOK, parent);
}

bool Prompts::AskYesNo(wxWindow* parent, const wxString& text, const wxString& caption) {
    return wxMessageBox(text, caption, wxYES_NO, parent) == wxYES;
}

wxString Prompts::ChooseFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                             const wxString& defaultFile, const wxString& wildcard, long style) {
    wxFileDialog dialog(parent, message, defaultDir, defaultFile, wildcard, style);
    if (dialog.ShowModal() != wxID_OK) return wxEmptyString;
    return dialog.GetPath();
}

wxString Prompts::ChooseFolder(wxWindow* parent, const wxString& message, const wxString& start) {
    wxDirDialog dialog(parent, message, start);
    if (dialog.ShowModal() != wxID_OK) return wxEmptyString;
    return dialog.GetPath();
}

void FinishDialog(wxDialog& dialog, int code) {
    if (dialog.IsModal()) {
        dialog.EndModal(code);
    } else {
        dialog.SetReturnCode(code);
        dialog.Hide();
    }
}

}  // namespace vrb::gui
