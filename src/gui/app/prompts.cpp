/*
 * Carries out the prompts with real wx dialogs and message boxes, and answers them without a
 * person for a batch run. BatchPrompts writes messages to stderr and echoes to stdout, answers
 * every question No, cancels every chooser, and presses OK on a VrbProject dialog by sending it a
 * button event. WithFilterExtension adds the chosen filter's extension to a save name.
 * FinishDialog closes a dialog whether or not its modal loop runs.
 */
#include "app/prompts.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <cstdio>

#include "project/vrb_project.h"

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
    // Only a save dialog's path gets the filter's extension; an opened file's path is returned as
    // chosen.
    if (style & wxFD_SAVE) return WithFilterExtension(dialog.GetPath(), wildcard, dialog.GetFilterIndex());
    return dialog.GetPath();
}

wxString WithFilterExtension(const wxString& path, const wxString& wildcard, int filterIndex) {
    // An empty path, a negative filter index or a name that already has an extension comes back
    // unchanged.
    if (path.empty() || filterIndex < 0 || !wxFileName(path).GetExt().empty()) return path;
    const wxArrayString parts = wxSplit(wildcard, '|', '\0');
    // The wildcard alternates description and pattern, split at '|' with no escape character, so
    // filter i's pattern sits at 2i+1; with kRowsWildcard after "RTF files (*.rtf)|*.rtf", index 1
    // gives parts[3], "*.csv".
    const std::size_t pattern = static_cast<std::size_t>(filterIndex) * 2 + 1;
    if (pattern >= parts.size()) return path;
    // The first pattern of the filter: "*.rtf" or "*.rtf;*.RTF".
    const wxString first = parts[pattern].BeforeFirst(';');
    // Only a literal extension is added: the pattern must be "*." plus at least one character with
    // no further '*' or '?', so "*.*" and "*" leave the path alone.
    if (!first.StartsWith("*.") || first.length() < 3 || first.find_first_of("*?", 2) != wxString::npos) {
        return path;
    }
    // Mid(1) drops the star, so "report" with "*.rtf" becomes "report.rtf".
    return path + first.Mid(1);
}

wxString Prompts::ChooseFolder(wxWindow* parent, const wxString& message, const wxString& start) {
    wxDirDialog dialog(parent, message, start);
    if (dialog.ShowModal() != wxID_OK) return wxEmptyString;
    return dialog.GetPath();
}

int BatchPrompts::ShowModal(wxDialog& dialog) {
    // The project dialog proposed for a text file: its OK, as a person who
    // takes the proposal would press it.
    if (auto* project = dynamic_cast<VrbProject*>(&dialog)) {
        wxCommandEvent ok(wxEVT_BUTTON, kIdProjectOk);
        ok.SetEventObject(project);
        // ProcessEvent runs the dialog's OK handler at once, and the return code read next is
        // whatever that handler left set.
        project->GetEventHandler()->ProcessEvent(ok);
        return project->GetReturnCode();
    }
    return wxID_CANCEL;
}

void BatchPrompts::ShowMessage(wxWindow*, const wxString& text) {
    ++messages_;
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    std::fflush(stderr);
}

bool BatchPrompts::AskYesNo(wxWindow*, const wxString& text, const wxString&) {
    std::fprintf(stderr, "%s No\n", static_cast<const char*>(text.utf8_str()));
    return false;
}

wxString BatchPrompts::ChooseFile(wxWindow*, const wxString&, const wxString&, const wxString&,
                                  const wxString&, long) {
    return wxEmptyString;
}

wxString BatchPrompts::ChooseFolder(wxWindow*, const wxString&, const wxString&) {
    return wxEmptyString;
}

void BatchPrompts::Echo(wxWindow*, const wxString& text) {
    std::fprintf(stdout, "%s\n", static_cast<const char*>(text.utf8_str()));
    std::fflush(stdout);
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
