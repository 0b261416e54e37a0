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
#include "concordance/concordance_panel.h"
#include "statistics/statistics_panel.h"
#include "wordlist/wordlist_panel.h"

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

}  // namespace

void SleepSeconds(int seconds) {
    if (seconds > 0) wxSleep(seconds);
}

GuiScriptActions::GuiScriptActions(MyFrame& main, ScriptSleeper sleeper)
    : vrb::PagesScriptActions(main.Pages()), main_(main), sleeper_(std::move(sleeper)) {}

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
    main_.Host().UserPrompts().Echo(&main_, wxString::FromUTF8(text));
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
    return main_.ShownPage();
}

// The pages' buttons are pressed through their views, so that the window
// shows what the model made.
void GuiScriptActions::selectKeyWords() {
    pages().selectKeyWords();
    main_.Front()->Concordance()->ShowModel();
}

void GuiScriptActions::makeConcordance(vrb::ScriptConcordance kind) {
    // Without a project the page and its buttons are disabled.
    if (!pages().bench().hasProject()) return;
    main_.Front()->Concordance()->RunConcordance(kind == vrb::ScriptConcordance::Kwic
                                                     ? vrb::ConcordanceKind::Kwic
                                                     : vrb::ConcordanceKind::Line);
}

void GuiScriptActions::makeWordList() {
    main_.Front()->Wordlist()->BuildWordList();
}

void GuiScriptActions::makeStatistics() {
    main_.Front()->Statistics()->BuildStatistics();
}

std::string GuiScriptActions::projectFolder() const {
    const wxString projectPath = main_.GetStatusBar()->GetStatusText(1);
    if (projectPath.empty()) return std::string();
    return PathBytes(wxFileName(projectPath).GetPath());
}

void GuiScriptActions::saveResults(vrb::ScriptPage page, vrb::StatisticsSubPage subPage,
                                   const std::string& path) {
    // The Statistics page shows each sub-page as it is saved.
    if (page == vrb::ScriptPage::Statistics) main_.Front()->Statistics()->SelectSubPage(subPage);
    vrb::PagesScriptActions::saveResults(page, subPage, path);
}


void GuiScriptActions::saveRefused(const std::string& path) {
    main_.Host().UserPrompts().ShowMessage(
        &main_, PathToWx(path) + " is one of the project's files; it is not written over");
}

void GuiScriptActions::sleep(int seconds) {
    if (sleeper_) sleeper_(seconds);
}

vrb::ScriptResult RunScriptFile(MyFrame& main, const wxString& path, ScriptSleeper sleeper) {
    GuiScriptActions actions(main, std::move(sleeper));
    const vrb::ScriptResult result = vrb::runScript(PathBytes(path), actions);
    // As File > Exit: the window goes at the next idle time.
    if (actions.exitRequested()) main.Close(true);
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
