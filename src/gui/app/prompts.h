// Every place where the desktop program waits for the user: modal dialogs,
// message boxes, yes/no questions and file or folder choosers. The program
// uses this class as it is; the GUI tests put a subclass in its place that
// answers from a script, so that no modal loop ever runs under test.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/window.h>

namespace vrb::gui {

class Prompts {
  public:
    virtual ~Prompts() = default;

    // Shows the dialog modally; its return code (wxID_OK, wxID_CANCEL, ...).
    virtual int ShowModal(wxDialog& dialog);
    // A message box with the caption "Message" and an OK button.
    virtual void ShowMessage(wxWindow* parent, const wxString& text);
    // A question with the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(wxWindow* parent, const wxString& text, const wxString& caption);
    // A file dialog (style: wxFD_OPEN or wxFD_SAVE with their flags); the
    // chosen full path, empty when cancelled.
    virtual wxString ChooseFile(wxWindow* parent, const wxString& message,
                                const wxString& defaultDir, const wxString& defaultFile,
                                const wxString& wildcard, long style);
    // A folder dialog; the chosen folder, empty when cancelled.
    virtual wxString ChooseFolder(wxWindow* parent, const wxString& message, const wxString& start);
};

// Closes a dialog with a return code whether or not it runs modally (a test
// drives dialogs without their modal loop).
void FinishDialog(wxDialog& dialog, int code);

}  // namespace vrb::gui
