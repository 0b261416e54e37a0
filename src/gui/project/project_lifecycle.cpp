/*
 * Runs the project commands of the main window: new, open, view, save from the dialog and accept.
 * New projects and opened text files get a VrbProject dialog filled with defaults and shown
 * modally through the host's prompts; a .vrb file goes straight to the workbench. Accepting
 * validates the dialog, commits its description to the workbench with the dialog's progress
 * controls attached, shows the project's encoding, font and texts in the main window, then may ask
 * to save. Saving writes the project file and rewrites a keywords file beside it only when one
 * already exists.
 */
#include "project/project_lifecycle.h"

#include "select/keyword_selection.h"
#include "pages/project_keywords_file.h"

#include <filesystem>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "alphabet/encodings.h"
#include "app/my_frame.h"
#include "app/prompts.h"
#include "project/vrb_project.h"

namespace vrb::gui {

namespace {

constexpr const char* kProjectWildcard = "Vrb projects (*.vrb)|*.vrb";
constexpr const char* kOpenWildcard =
    "Vrb projects (*.vrb)|*.vrb|Text files (*.ans;*.asc;*.txt)|*.txt";

std::string PathBytes(const wxString& path) {
    // fn_str converts to the file-name encoding; a buffer without data gives an empty string
    // rather than a string built from null.
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() != nullptr ? std::string(bytes.data()) : std::string();
}

std::string OsDescription() {
    // The OS description goes into the project description as code page 1252 bytes.
    return FromWx(wxGetOsDescription(), wxFONTENCODING_CP1252);
}

// The project's code page, font and texts into the main window.
void ShowProject(MyFrame& main, const vrb::ProjectActivation& activation) {
    const vrb::ScanningRules& rules = main.Workbench().project().rules;
    // Every project text below is converted with this encoding, which also becomes the host's
    // display encoding.
    const wxFontEncoding encoding = WxEncodingForCodePage(rules.fontencoding);
    main.Host().SetDisplayEncoding(encoding);
    main.SetProjectFont(ProjectFont(ToWx(rules.fontname, encoding), encoding));
    main.EnableProjectCommands(true);
    main.RefreshProjectDisplays();
    main.ShowProjectTexts(ToWx(activation.keywordSummary, encoding),
                          ToWx(activation.referenceLetters, encoding));
}

// Fills a fresh dialog for a new project: defaults, the alphabet library
// with the default alphabet chosen, the default font.
void PrepareNewDialog(MyFrame& main, VrbProject& dialog) {
    dialog.SetDefaults();
    // The alphabet list is filled with the workbench's default alphabet chosen.
    dialog.FillAlphabets(main.Workbench().defaultProjectAlphabet().name);
}

// After a new-project dialog closed: the title from its project file path.
void FinishNewDialog(MyFrame& main, VrbProject& dialog, int result) {
    if (result == wxID_OK) {
        main.ResetPages();
        main.SetTitle(MainTitleFor(dialog.ProjectPath()));
    }
    // Runs after OK and Cancel alike.
    main.Host().yield();
}

}  // namespace

wxString MainTitleFor(const wxString& projectPath) {
    // An empty path gives an empty name in the brackets; a path ending in bible.vrb gives
    // "[bible.vrb]".
    const wxString name = projectPath.empty() ? wxString() : wxFileName(projectPath).GetFullName();
    return wxString(kMainTitle) + " - [" + name + "]";
}

wxFont ProjectFont(const wxString& face, wxFontEncoding encoding) {
    return wxFont(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face,
                  encoding);
}

void NewProject(MyFrame& main) {
    VrbProject dialog(&main, "New Vrb Project", true);
    PrepareNewDialog(main, dialog);
    dialog.Centre();
    dialog.EnableEditing(true);
    const int result = main.Host().UserPrompts().ShowModal(dialog);
    FinishNewDialog(main, dialog, result);
}

void OpenProject(MyFrame& main) {
    const wxString path = main.Host().UserPrompts().ChooseFile(
        &main, "Choose a file", main.LastFolder(), wxEmptyString, kOpenWildcard,
        wxFD_OPEN | wxFD_CHANGE_DIR);
    if (path.empty()) return;
    OpenProjectFile(main, path);
}

void OpenProjectFile(MyFrame& main, const wxString& path) {
    const wxFileName file(path);
    main.SetLastFolder(file.GetPath());
    // Lowered so that extensions such as TXT match as well.
    const wxString ext = file.GetExt().Lower();
    if (ext == "vrb") {
        vrb::ProjectActivation activation = main.Workbench().openProject(PathBytes(path));
        // A keyword selection kept beside the project (by vrb) is the
        // selection, as every command of vrb takes it.
        if (!activation.summary.empty() &&
            vrb::loadProjectKeywords(main.Workbench(), PathBytes(path)) ==
                vrb::ProjectKeywordsLoad::kApplied) {
            // The summary is rebuilt from the vocabulary after loading, so the main window shows
            // the loaded selection rather than the project file's.
            activation.keywordSummary =
                vrb::keywordSelectionSummary(main.Workbench().project().vocabulary);
        }
        // An activation without a summary means the file was not read in full.
        if (!activation.summary.empty()) {
            ShowProject(main, activation);
        } else {
            main.RefreshProjectDisplays();
        }
        // The title takes the path even when the file was not read in full.
        main.SetTitle(MainTitleFor(path));
        return;
    }
    // Files with any other extension are left unopened, with no message.
    if (ext != "txt" && ext != "ans" && ext != "asc") return;

    VrbProject dialog(&main, "New Vrb Project", true);
    PrepareNewDialog(main, dialog);
    dialog.AddProjectFile(file.GetFullPath());
    dialog.SetTitleText(file.GetName());
    // Proposes the text's folder and name with .vrb, e.g. gen.txt beside it becomes gen.vrb.
    dialog.SetProjectPath(file.GetPathWithSep() + file.GetName() + ".vrb");
    dialog.Centre();
    dialog.EnableEditing(true);
    const int result = main.Host().UserPrompts().ShowModal(dialog);
    FinishNewDialog(main, dialog, result);
}

void ViewProject(MyFrame& main) {
    VrbProject dialog(&main, "Vrb Project", false);
    vrb::ProjectDescription description = main.Workbench().describeProject();
    // The path comes from the second status field, which CommitProject clears for a project that
    // was not written.
    description.projectPath = PathBytes(main.GetStatusBar()->GetStatusText(1));
    dialog.FillFromProject(description);
    dialog.EnableEditing(false);
    dialog.Centre();
    main.Host().UserPrompts().ShowModal(dialog);
}

// Writes the project file; a keywords file beside it, which the next open
// reads over the file's selection, is brought in step with what was saved.
static bool SaveProjectFile(MyFrame& main, const wxString& path, const std::string& os) {
    const std::string bytes = PathBytes(path);
    if (!main.Workbench().saveProject(bytes, os)) return false;
    std::error_code ec;
    // With the error_code overload a failing check counts as no keywords file, and none is
    // written.
    if (std::filesystem::exists(vrb::projectKeywordsPath(bytes), ec) &&
        !vrb::saveProjectKeywords(main.Workbench(), bytes)) {
        // A keywords file that cannot be written is logged, but the result stays true since the
        // project file was written.
        wxLogError("Cannot write %s", wxString(vrb::projectKeywordsPath(bytes).c_str(), *wxConvFileName));
    }
    return true;
}

bool CommitProject(MyFrame& main, VrbProject& dialog, bool ask) {
    vrb::ProjectDescription description = dialog.Description();
    description.os = OsDescription();
    GuiHost& host = main.Host();
    // The encoding is switched before the commit, so it already holds while the commit runs.
    host.SetDisplayEncoding(dialog.Encoding());
    host.SetProgressControls(dialog.ProgressLabel(), dialog.ProgressGauge());
    const vrb::ProjectActivation activation = main.Workbench().commitProject(description);
    // The progress controls are detached whether or not the commit succeeded.
    host.ClearProgressControls();
    if (activation.summary.empty()) return false;  // another operation held the workbench
    ShowProject(main, activation);

    bool saved = false;
    // SaveFromDialog passes ask as false, since it has already chosen its own path.
    if (ask &&
        host.UserPrompts().AskYesNo(&dialog, "Do you want to save the project?", "Message")) {
        const wxFileName start(dialog.ProjectPath());
        const wxString path = host.UserPrompts().ChooseFile(
            &dialog, "Choose a file", start.GetPath(), start.GetFullName(), kProjectWildcard,
            wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
        if (!path.empty()) {
            saved = SaveProjectFile(main, path, description.os);
            if (saved) {
                // The dialog keeps the saved path, so the next save starts there and the title
                // after OK shows it.
                dialog.SetProjectPath(path);
            } else {
                wxLogError("Cannot write the project file %s", path);
            }
        }
    }
    // A project that was not written has no file: no path in the status
    // bar, the dialog or (after OK) the title.
    if (!saved) {
        host.setStatus(1, std::string());
        dialog.SetProjectPath(wxEmptyString);
    }
    return true;
}

void SaveFromDialog(MyFrame& main, VrbProject& dialog) {
    // A dialog that fails validation opens no file chooser and changes nothing.
    if (!dialog.Validate()) return;
    const wxFileName start(dialog.ProjectPath());
    const wxString path = main.Host().UserPrompts().ChooseFile(
        &dialog, "Choose a file", start.GetPath(), start.GetFullName(), kProjectWildcard,
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    // The path is chosen before the commit, so cancelling the chooser leaves the workbench as it
    // was.
    if (path.empty()) return;
    // CommitProject clears the dialog's path as unsaved; it is set again below once the file is
    // written.
    if (!CommitProject(main, dialog, false)) return;
    if (SaveProjectFile(main, path, OsDescription())) {
        dialog.SetProjectPath(path);
    } else {
        wxLogError("Cannot write the project file %s", path);
    }
}

void AcceptDialog(MyFrame& main, VrbProject& dialog) {
    if (!dialog.Validate()) return;
    if (!CommitProject(main, dialog, true)) return;
    // The dialog closes with wxID_OK only after a successful commit; otherwise it stays open.
    FinishDialog(dialog, wxID_OK);
}

}  // namespace vrb::gui
