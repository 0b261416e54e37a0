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
    // A script's "echo": a message box as any other message.
    virtual void Echo(wxWindow* parent, const wxString& text) { ShowMessage(parent, text); }
};

// The answers of a run without a person (verbarium --batch): the project
// dialog of a text file is accepted as it is proposed, every question gets
// No, every file or folder chooser is cancelled, other dialogs are
// cancelled; messages go to stderr and are counted, a script's echo goes to
// stdout.
class BatchPrompts : public Prompts {
  public:
    int ShowModal(wxDialog& dialog) override;
    void ShowMessage(wxWindow* parent, const wxString& text) override;
    bool AskYesNo(wxWindow* parent, const wxString& text, const wxString& caption) override;
    wxString ChooseFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                        const wxString& defaultFile, const wxString& wildcard,
                        long style) override;
    wxString ChooseFolder(wxWindow* parent, const wxString& message,
                          const wxString& start) override;
    void Echo(wxWindow* parent, const wxString& text) override;

    // Messages shown so far (the echoes not counted).
    int Messages() const { return messages_; }

  private:
    int messages_ = 0;
};

// A save name as the file dialog's filter means it: a name without an
// extension gets the extension of the filter chosen (filterIndex counts the
// wildcard's "description|pattern" pairs from 0; "*.rtf" gives ".rtf"). A
// name with an extension, or a filter without one, leaves the path as it is.
wxString WithFilterExtension(const wxString& path, const wxString& wildcard, int filterIndex);

// Closes a dialog with a return code whether or not it runs modally (a test
// drives dialogs without their modal loop).
void FinishDialog(wxDialog& dialog, int code);

}  // namespace vrb::gui
