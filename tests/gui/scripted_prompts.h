// Answers the program's questions from a script, so that tests drive modal
// dialogs, message boxes and file choosers without a modal loop: each modal
// dialog runs the next scripted step (which works the dialog's controls and
// returns its return code), each question takes the next answer, each file
// chooser the next path; messages are recorded.
#pragma once

#include <wx/filedlg.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/prompts.h"

namespace vrb::gui::testing {

class ScriptedPrompts : public Prompts {
  public:
    using Step = std::function<int(wxDialog&)>;

    int ShowModal(wxDialog& dialog) override {
        shownTitles.push_back(dialog.GetTitle());
        if (steps.empty()) return wxID_CANCEL;
        Step step = std::move(steps.front());
        steps.pop_front();
        return step(dialog);
    }
    void ShowMessage(wxWindow*, const wxString& text) override { messages.push_back(text); }
    bool AskYesNo(wxWindow*, const wxString& text, const wxString& caption) override {
        questions.push_back(caption + ": " + text);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    wxString ChooseFile(wxWindow*, const wxString& message, const wxString& defaultDir,
                        const wxString& defaultFile, const wxString& wildcard,
                        long style) override {
        fileRequests.push_back(message + "|" + defaultDir + "|" + defaultFile + "|" + wildcard +
                               "|" + ((style & wxFD_SAVE) ? "save" : "open"));
        if (files.empty()) return wxEmptyString;
        const wxString path = files.front();
        files.pop_front();
        return path;
    }
    wxString ChooseFolder(wxWindow*, const wxString&, const wxString&) override {
        if (folders.empty()) return wxEmptyString;
        const wxString path = folders.front();
        folders.pop_front();
        return path;
    }

    std::deque<Step> steps;
    std::deque<bool> answers;
    std::deque<wxString> files;
    std::deque<wxString> folders;
    std::vector<wxString> shownTitles;
    std::vector<wxString> messages;
    std::vector<wxString> questions;
    std::vector<wxString> fileRequests;
};

}  // namespace vrb::gui::testing
