#include "app/script_actions.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "app/front_panel.h"
#include "app/my_frame.h"
#include "app/prompts.h"
#include "project/project_lifecycle.h"

namespace vrb::gui {

namespace {

constexpr const char* kScriptMessage = "Choose a script file";
constexpr const char* kScriptWildcard = "VRB Alphabet files (*.xrb)|*.xrb";

// A path from the runner (file-name bytes) as a wxString.
wxString PathToWx(const std::string& path) {
    return wxString(path.c_str(), *wxConvFileName);
}

std::string PathBytes(const wxString& path) {
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() != nullptr ? std::string(bytes.data()) : std::string();
}

// What a page's button does in this build, where the pages do not make
// results yet: a note in status field 0, as the main window's other
// commands without their windows leave.
void NotYet(MyFrame& main, const char* command) {
    main.SetStatusField(0, wxString::Format("%s is not available in this build yet", command));
}

}  // namespace

void SleepSeconds(int seconds) {
    if (seconds > 0) wxSleep(seconds);
}

GuiScriptActions::GuiScriptActions(MyFrame& main, ScriptSleeper sleeper)
    : main_(main), sleeper_(std::move(sleeper)) {}

void GuiScriptActions::openProjectFile(const std::string& path, const std::string& asWritten) {
    // Reads the file and refreshes the displays as File > Open does; the
    // title then shows the path as the script wrote it, not just its name.
    OpenProjectFile(main_, PathToWx(path));
    main_.SetTitle(wxString(kMainTitle) + " - [" + wxString::FromUTF8(asWritten) + "]");
}

void GuiScriptActions::openTextFile(const std::string& path) {
    // The project dialog "New Vrb Project" is shown modally and waits.
    OpenProjectFile(main_, PathToWx(path));
}

void GuiScriptActions::echo(const std::string& text) {
    main_.Host().UserPrompts().ShowMessage(&main_, wxString::FromUTF8(text));
}

void GuiScriptActions::selectPage(vrb::ScriptPage page) {
    int index = FrontPanel::kConcordancePage;
    switch (page) {
        case vrb::ScriptPage::Concordance:
            index = FrontPanel::kConcordancePage;
            break;
        case vrb::ScriptPage::WordList:
            index = FrontPanel::kWordlistPage;
            break;
        case vrb::ScriptPage::Statistics:
            index = FrontPanel::kStatisticsPage;
            break;
    }
    main_.Front()->Notebook()->SetSelection(index);
}

vrb::ScriptPage GuiScriptActions::currentPage() const {
    switch (main_.Front()->Notebook()->GetSelection()) {
        case FrontPanel::kWordlistPage:
            return vrb::ScriptPage::WordList;
        case FrontPanel::kStatisticsPage:
            return vrb::ScriptPage::Statistics;
        default:
            return vrb::ScriptPage::Concordance;
    }
}

// The Concordance page has no key choice in this build: there is nothing
// to select yet.
void GuiScriptActions::selectKeyWords() {}

void GuiScriptActions::makeConcordance(vrb::ScriptConcordance kind) {
    NotYet(main_, kind == vrb::ScriptConcordance::Kwic ? "Kwic" : "Line");
}

void GuiScriptActions::makeWordList() {
    NotYet(main_, "Word List");
}

void GuiScriptActions::makeStatistics() {
    NotYet(main_, "Statistics");
}

std::string GuiScriptActions::projectFolder() const {
    const wxString projectPath = main_.GetStatusBar()->GetStatusText(1);
    if (projectPath.empty()) return std::string();
    return PathBytes(wxFileName(projectPath).GetPath());
}

// The results saver writes only results that exist, and the pages of this
// build make none (no concordance, word list or statistics yet, and no
// Statistics sub-pages to select), so "save" writes no file; the runner has
// already chosen the file names the pages will be saved to.
void GuiScriptActions::saveResults(vrb::ScriptPage, vrb::StatisticsSubPage, const std::string&) {}

void GuiScriptActions::exit() {
    // As File > Exit: the window goes at the next idle time, so the rest of
    // the script still runs on it.
    main_.Close(true);
}

void GuiScriptActions::sleep(int seconds) {
    if (sleeper_) sleeper_(seconds);
}

vrb::ScriptResult RunScriptFile(MyFrame& main, const wxString& path, ScriptSleeper sleeper) {
    GuiScriptActions actions(main, std::move(sleeper));
    const vrb::ScriptResult result = vrb::runScript(PathBytes(path), actions);
    if (result.status == vrb::ScriptStatus::NotXml) {
        wxLogError("%s: %s", path, wxString::FromUTF8(result.error));
    }
    return result;
}

void ChooseAndRunScript(MyFrame& main, ScriptSleeper sleeper) {
    const wxString path =
        main.Host().UserPrompts().ChooseFile(&main, kScriptMessage, wxEmptyString, wxEmptyString,
                                             kScriptWildcard, wxFD_OPEN | wxFD_CHANGE_DIR);
    if (path.empty()) return;
    RunScriptFile(main, path, std::move(sleeper));
}

}  // namespace vrb::gui
