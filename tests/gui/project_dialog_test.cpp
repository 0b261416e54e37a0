// The project dialog and the project's life in a real main window: New
// through the dialog with a small text (committed, vocabulary built, title
// and status fields), the save question answered both ways, Save then
// Cancel, validation messages, Open of the saved project in a fresh window,
// Open of a text file, View > Project read-only, the folder and file lists,
// the Font button and the reference letters.
#include <wx/defs.h>
#include <wx/fontmap.h>
#include <wx/statusbr.h>

#include <wx/dcclient.h>
#include <wx/grid.h>
#include <fstream>

#include "alphabet/encodings.h"
#include "alphabet/font_choice.h"
#include "app/front_panel.h"
#include "app/gui_ids.h"
#include "concordance/concordance_panel.h"
#include "concordance/letter_dialog.h"
#include "gui_test_support.h"
#include "concordance/keys_table_dialog.h"
#include "project/alpha_panel.h"
#include "project/project_lifecycle.h"
#include "project/vrb_project.h"
#include "scripted_prompts.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::Pump;
using testing::ScriptedPrompts;
using testing::SendCommand;

// Fixture over a real main window whose prompts are scripted: each test queues dialog steps,
// answers to yes/no questions and file or folder names on script_, drives the frame by menu and
// button commands, then checks what the script recorded (shown dialog titles, messages, questions,
// file requests) together with the frame's title, status fields and project.
class ProjectTest : public MainWindowTest {
  protected:
    // Opens the main window and hands its host a ScriptedPrompts before any command runs, so every
    // dialog, question and file request in the test is answered from the script instead of waiting
    // for a user; the alphabet library is loaded afterwards so the project dialog has alphabets to
    // list.
    MyFrame* OpenWithScript() {
        MyFrame* f = Open();
        auto prompts = std::make_unique<ScriptedPrompts>();
        // The raw pointer is taken before the move gives ownership to the host; it belongs to this
        // frame, so after a new window is opened this method must be called again to get a pointer
        // into the new script.
        script_ = prompts.get();
        f->Host().SetPrompts(std::move(prompts));
        f->LoadAlphabetLibrary();
        return f;
    }

    // A folder with two texts (one with its extension in capitals) and a
    // file that is no text.
    wxString MakeTexts() {
        // The texts go in a subfolder of the test's folder, so dir_ itself holds no text files;
        // the Browse check further down relies on that to see an empty list.
        const auto texts = dir_ / "texts";
        std::filesystem::create_directories(texts);
        std::ofstream(texts / "sonnet.txt") << "Shall I compare thee to a summer's day\n"
                                               "Thou art more lovely and more temperate\n";
        // The capital extension checks that the folder listing matches extensions regardless of
        // case, while notes.doc checks that other extensions are left out.
        std::ofstream(texts / "ROUGH.TXT") << "Rough winds do shake the darling buds of May\n";
        std::ofstream(texts / "notes.doc") << "not a text of the project\n";
        return wxString(texts.string());
    }

    // Sends a button command with the given id straight to the dialog's handlers, as a click
    // would, without the dialog having to be shown.
    static void Click(wxWindow* dialog, int id) { SendCommand(dialog, wxEVT_BUTTON, id); }

    // As the tests read them, field 1 holds the project file path, field 2 the title and field 3
    // the counts.
    static wxString Status(MyFrame* f, int field) {
        return f->GetStatusBar()->GetStatusText(field);
    }

    // The dialog filled with every text of the folder and a title.
    static void FillDialog(VrbProject& d, const wxString& folder, const wxString& title) {
        d.FolderField()->SetValue(folder);  // typed: the text event lists the folder
        // Select All then Add moves both texts of the listed folder into the project's file list;
        // the order matters, since Add takes only the selected rows.
        Click(&d, kIdSelectAll);
        Click(&d, kIdAddFiles);
        d.TitleField()->SetValue(title);
    }

    ScriptedPrompts* script_ = nullptr;  // owned by the frame's host
};

// The width a text needs in a window's font.
int TextWidth(wxWindow* w, const wxString& text) {
    // Measures in the window's own font and splits on line breaks, so a wrapped label is judged by
    // its widest line; for example, two lines of 80 and 120 pixels give 120.
    wxClientDC dc(w);
    dc.SetFont(w->GetFont());
    int width = 0;
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        width = std::max(width, dc.GetTextExtent(line).GetWidth());
    return width;
}

// Each field, label and heading must be at least as wide as its text in its own font, so nothing
// shown is clipped.
TEST_F(ProjectTest, TheDialogsShowTheirTextsWhole) {
    MyFrame* f = OpenWithScript();
    VrbProject d(f, "New Vrb Project", true);
    d.SetDefaults();
    // The alphabets are filled with the workbench's default project alphabet selected, so the hint
    // label below has text to wrap.
    d.FillAlphabets(f->Workbench().defaultProjectAlphabet().name);
    d.Show();
    Pump();
    // The code page's description ("Windows Western European (CP 1252)").
    wxTextCtrl* encoding = d.EncodingField();
    EXPECT_TRUE(encoding->GetValue().EndsWith(")")) << encoding->GetValue();
    EXPECT_GE(encoding->GetClientSize().GetWidth(), TextWidth(encoding, encoding->GetValue()))
        << encoding->GetValue();
    // The alphabet's hint, every word of it, on lines as wide as the label.
    const vrb::Alphabet* english = f->Workbench().alphabets().find("English");
    ASSERT_NE(english, nullptr);
    wxString shown = d.HintLabel()->GetLabel();
    // Wrapping only turns spaces into line breaks, so joining the lines again and trimming both
    // ends must give back the alphabet's hint word for word.
    shown.Replace("\n", " ");
    EXPECT_EQ(shown.Strip(wxString::both), wxString(english->hint).Strip(wxString::both));
    EXPECT_GE(d.HintLabel()->GetSize().GetWidth(), TextWidth(d.HintLabel(), d.HintLabel()->GetLabel()));
    // The Letter button holds its label.
    EXPECT_GE(d.LetterButton()->GetSize().GetWidth(), TextWidth(d.LetterButton(), "Letter"));
    d.Hide();

    // The keys table's headings, "Key Choice" among them.
    vrb::KeysTable table;
    // A keys table dialog for the key "love" in code page 1252; only its grid's column headings
    // are measured here.
    KeysTable keys(f, table, "love", wxFONTENCODING_CP1252);
    wxGrid* grid = keys.Grid();
    // Headings are measured in the grid's label font on its column-label window, where they are
    // drawn.
    wxClientDC dc(grid->GetGridColLabelWindow());
    dc.SetFont(grid->GetLabelFont());
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
        EXPECT_GE(grid->GetColSize(c), dc.GetTextExtent(grid->GetColLabelValue(c)).GetWidth())
            << grid->GetColLabelValue(c);
    }
}

TEST_F(ProjectTest, NewProjectCommitsBuildsAndSavesWhenAsked) {
    MyFrame* f = OpenWithScript();
    const wxString folder = MakeTexts();
    const wxString saveAs = folder + "/sonnets.vrb";
    int gaugeAfterBuild = -1;
    // Runs when the New command shows the project dialog: it checks the defaults, fills the
    // dialog, queues a yes to the save question and the save path, then presses OK. The value it
    // returns becomes the dialog's result.
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<VrbProject&>(dialog);
        EXPECT_EQ(d.GetTitle(), "New Vrb Project");
        EXPECT_EQ(d.TitleField()->GetValue(), "Project1");
        EXPECT_TRUE(d.PathField()->GetValue().EndsWith("/Project1.vrb"));
        EXPECT_EQ(d.EolField()->GetValue(), "/");
        EXPECT_EQ(d.FontNameField()->GetValue(), "Courier New");
        EXPECT_EQ(d.AlphabetChoice()->GetStringSelection(), "English");
        EXPECT_EQ(d.HintLabel()->GetLabel().Last(), ' ');
        EXPECT_TRUE(d.BuildVocabulary()->GetValue());
        EXPECT_TRUE(d.MergeCapitals()->GetValue());
        EXPECT_TRUE(d.CommentsNone()->GetValue());
        // With no comment style chosen the comment delimiter is greyed out, and so is the Letter
        // button under the default references.
        EXPECT_FALSE(d.BeginComment()->IsEnabled());
        EXPECT_FALSE(d.LetterButton()->IsEnabled());
        EXPECT_GT(d.Alphabet()->CapitalGrid()->GetNumberCols(), 20);

        FillDialog(d, folder, "Sonnets");
        EXPECT_EQ(d.SelectList()->GetCount(), 2u) << "sonnet.txt and ROUGH.TXT, not notes.doc";
        EXPECT_NE(d.SelectList()->FindString("ROUGH.TXT"), wxNOT_FOUND);
        EXPECT_EQ(d.FilesList()->GetCount(), 2u);
        // The answer and the path are queued before OK because OK asks the save question and then
        // the file name while this step is still running.
        script_->answers.push_back(true);
        script_->files.push_back(saveAs);
        Click(&d, kIdProjectOk);
        // The gauge is read right after OK, before the step returns, so it still shows what the
        // build reported into it.
        gaugeAfterBuild = d.ProgressGauge()->GetValue();
        return d.GetReturnCode();
    });
    SendCommand(f, wxEVT_MENU, wxID_NEW);

    ASSERT_EQ(script_->shownTitles.size(), 1u);
    // The streamed text is evaluated only when the check fails, so messages[0] is read only when
    // the list is not empty.
    EXPECT_TRUE(script_->messages.empty()) << script_->messages[0];
    ASSERT_EQ(script_->questions.size(), 1u);
    EXPECT_EQ(script_->questions[0], "Message: Do you want to save the project?");
    EXPECT_EQ(f->GetTitle(), "Verbarium 4.0.9 (build 110) - [sonnets.vrb]");
    EXPECT_EQ(Status(f, 1), saveAs);
    EXPECT_EQ(Status(f, 2), "Sonnets");
    // The three lines hold 8, 7 and 9 words, 24 in all; "more" appears twice, so the vocabulary
    // holds 23 distinct words.
    EXPECT_EQ(Status(f, 3), "2 files, 3 lines, 24 words, 23 word vocabulary");
    EXPECT_GT(gaugeAfterBuild, 0) << "the build reports into the dialog's gauge";
    EXPECT_TRUE(std::filesystem::exists(saveAs.ToStdString()));

    const vrb::Project& p = f->Workbench().project();
    EXPECT_EQ(p.title, "Sonnets");
    EXPECT_EQ(p.files.size(), 2u);
    EXPECT_EQ(p.vocabulary.words.size(), 23u);
    EXPECT_TRUE(f->ProjectCommandsEnabled());
    // Menu 1 is enabled once a project exists.
    EXPECT_TRUE(f->GetMenuBar()->IsEnabledTop(1));
    EXPECT_TRUE(f->KeywordSummary()->GetValue().StartsWith("23 words: "));
    EXPECT_EQ(f->Front()->Concordance()->ReferenceField(), "L");
}

TEST_F(ProjectTest, AnsweringNoLeavesTheProjectWithoutAFile) {
    MyFrame* f = OpenWithScript();
    const wxString folder = MakeTexts();
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<VrbProject&>(dialog);
        FillDialog(d, folder, "Sonnets");
        // Setting the box does not fire its event, so the checkbox command is sent by hand to let
        // the dialog grey out the capital options.
        d.BuildVocabulary()->SetValue(false);
        SendCommand(&d, wxEVT_CHECKBOX, kIdBuildVocabulary);
        EXPECT_FALSE(d.MergeCapitals()->IsEnabled());
        EXPECT_FALSE(d.SeparateCapitals()->IsEnabled());
        // No to the save question: no file is requested, the path field is cleared, and the
        // project lives only in the window.
        script_->answers.push_back(false);
        Click(&d, kIdProjectOk);
        EXPECT_EQ(d.PathField()->GetValue(), "");
        return d.GetReturnCode();
    });
    SendCommand(f, wxEVT_MENU, wxID_NEW);
    EXPECT_EQ(f->GetTitle(), "Verbarium 4.0.9 (build 110) - []");
    EXPECT_EQ(Status(f, 1), "");
    EXPECT_EQ(Status(f, 2), "Sonnets");
    // Without a built vocabulary the counts stop at the number of files.
    EXPECT_EQ(Status(f, 3), "2 files");
    EXPECT_TRUE(script_->fileRequests.empty());
    EXPECT_EQ(f->KeywordSummary()->GetValue(), "No words selected");
    EXPECT_TRUE(f->Workbench().project().rules.mergecapitals) << "the greyed choice is kept";
    EXPECT_TRUE(f->ProjectCommandsEnabled());
}

TEST_F(ProjectTest, ValidationStopsOkAndCancelCommitsNothing) {
    MyFrame* f = OpenWithScript();
    const wxString folder = MakeTexts();
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<VrbProject&>(dialog);
        // With an empty title OK and Save each give the title message and stop; once a title is
        // set, Save2 fails on the empty file list instead. None of these closes the dialog, so
        // only Cancel ends it.
        d.TitleField()->SetValue("");
        Click(&d, kIdProjectOk);
        Click(&d, kIdProjectSave);
        d.TitleField()->SetValue("Sonnets");
        Click(&d, kIdProjectSave2);
        EXPECT_NE(d.GetReturnCode(), wxID_OK);
        Click(&d, kIdProjectCancel);
        return d.GetReturnCode();
    });
    SendCommand(f, wxEVT_MENU, wxID_NEW);
    const std::vector<wxString> expected = {"Please supply a title for this project",
                                            "Please supply a title for this project",
                                            "No files in the project"};
    EXPECT_EQ(script_->messages, expected);
    EXPECT_TRUE(script_->fileRequests.empty()) << "nothing is asked after a failed check";
    EXPECT_FALSE(f->Workbench().hasProject());
    EXPECT_FALSE(f->ProjectCommandsEnabled());
    EXPECT_EQ(f->GetTitle(), "Verbarium 4.0.9 (build 110)");
}

TEST_F(ProjectTest, SaveThenCancelWritesButKeepsTheTitleAndOpenReadsItBack) {
    MyFrame* f = OpenWithScript();
    const wxString folder = MakeTexts();
    const wxString saveAs = folder + "/kept.vrb";
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<VrbProject&>(dialog);
        // Save writes the project while the dialog stays open; the Cancel that follows closes it
        // without committing, so the window title stays bare while status field 1 already shows
        // the written path.
        FillDialog(d, folder, "Kept");
        script_->files.push_back(saveAs);
        Click(&d, kIdProjectSave);
        EXPECT_TRUE(d.IsShown() || !d.IsModal()) << "Save leaves the dialog open";
        EXPECT_EQ(d.PathField()->GetValue(), saveAs);
        Click(&d, kIdProjectCancel);
        return d.GetReturnCode();
    });
    SendCommand(f, wxEVT_MENU, wxID_NEW);
    EXPECT_EQ(f->GetTitle(), "Verbarium 4.0.9 (build 110)");
    EXPECT_EQ(Status(f, 1), saveAs);
    ASSERT_EQ(script_->fileRequests.size(), 1u);
    // The save dialog starts from the dialog's project file path.
    EXPECT_TRUE(script_->fileRequests[0].StartsWith("Choose a file|"));
    EXPECT_TRUE(script_->fileRequests[0].EndsWith("|Project1.vrb|Vrb projects (*.vrb)|*.vrb|save"));
    // The vocabulary size written by the save is kept to compare after the reopen.
    const size_t words = f->Workbench().project().vocabulary.words.size();
    ASSERT_GT(words, 0u);

    // A fresh main window opens the file without reading the texts.
    frame_->Destroy();
    Pump();
    f = OpenWithScript();
    // Removing one text before Open shows the project is read from the .vrb file alone: the counts
    // and vocabulary below still match what was saved.
    std::filesystem::remove(dir_ / "texts" / "sonnet.txt");
    script_->files.push_back(saveAs);
    SendCommand(f, wxEVT_MENU, wxID_OPEN);
    ASSERT_EQ(script_->fileRequests.size(), 1u);
    // Open offers project files first and text files second.
    EXPECT_TRUE(script_->fileRequests[0].EndsWith(
        "Vrb projects (*.vrb)|*.vrb|Text files (*.ans;*.asc;*.txt)|*.txt|open"));
    EXPECT_EQ(f->GetTitle(), "Verbarium 4.0.9 (build 110) - [kept.vrb]");
    EXPECT_EQ(Status(f, 1), saveAs);
    EXPECT_EQ(Status(f, 2), "Kept");
    EXPECT_EQ(Status(f, 3), "2 files, 3 lines, 24 words, 23 word vocabulary");
    EXPECT_EQ(f->Workbench().project().vocabulary.words.size(), words);
    EXPECT_TRUE(f->ProjectCommandsEnabled());
    EXPECT_TRUE(f->GetMenuBar()->IsEnabled(wxID_SAVE));
    // Opening remembers the folder of the opened file as the last folder.
    EXPECT_EQ(f->LastFolder(), folder);
    EXPECT_TRUE(script_->messages.empty());
}

TEST_F(ProjectTest, DamagedProjectFileLeavesTheCommandsOff) {
    MyFrame* f = OpenWithScript();
    // The capital extension still counts as a project file: the reader runs and reports one
    // message, and the title shows the file name although the project commands stay off.
    std::ofstream(dir_ / "broken.VRB") << "this is no project file\n";
    script_->files.push_back(wxString((dir_ / "broken.VRB").string()));
    SendCommand(f, wxEVT_MENU, wxID_OPEN);
    EXPECT_EQ(script_->messages.size(), 1u) << "the reader names the damage";
    EXPECT_FALSE(f->ProjectCommandsEnabled());
    EXPECT_EQ(f->GetTitle(), "Verbarium 4.0.9 (build 110) - [broken.VRB]");
}

TEST_F(ProjectTest, OpeningATextFileProposesAProjectNamedAfterIt) {
    MyFrame* f = OpenWithScript();
    const wxString folder = MakeTexts();
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<VrbProject&>(dialog);
        EXPECT_EQ(d.GetTitle(), "New Vrb Project");
        // Title and path come from the text's name without its extension: ROUGH.TXT gives the
        // title ROUGH and ROUGH.vrb in the same folder, with the extension in lower case.
        EXPECT_EQ(d.TitleField()->GetValue(), "ROUGH");
        EXPECT_EQ(d.PathField()->GetValue(), folder + "/ROUGH.vrb");
        EXPECT_EQ(d.FilesList()->GetStrings(), wxArrayString(1, folder + "/ROUGH.TXT"));
        // Cancelling leaves the window with no project.
        return int(wxID_CANCEL);
    });
    OpenProjectFile(*f, folder + "/ROUGH.TXT");
    // The dialog appears once in total, for the text file only.
    OpenProjectFile(*f, folder + "/notes.doc");  // no project dialog for other files
    EXPECT_EQ(script_->shownTitles.size(), 1u);
    EXPECT_FALSE(f->Workbench().hasProject());
    EXPECT_EQ(f->GetTitle(), "Verbarium 4.0.9 (build 110)");
}

TEST_F(ProjectTest, ViewProjectShowsTheProjectReadOnly) {
    MyFrame* f = OpenWithScript();
    const wxString folder = MakeTexts();
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<VrbProject&>(dialog);
        FillDialog(d, folder, "Sonnets");
        // Setting the radio button does not send its event; the command is sent so the dialog
        // reacts to the reference type before "[" is typed into RefBegin.
        d.ReferencesType1()->SetValue(true);
        SendCommand(&d, wxEVT_RADIOBUTTON, kIdReferencesType1);
        d.RefBegin()->SetValue("[");
        script_->answers.push_back(false);
        Click(&d, kIdProjectOk);
        return d.GetReturnCode();
    });
    SendCommand(f, wxEVT_MENU, wxID_NEW);
    ASSERT_TRUE(f->Workbench().hasProject());
    // The read-only view takes its path field from status field 1, so a made-up path is set there
    // to check that.
    f->SetStatusText("/somewhere/sonnets.vrb", 1);

    // Second step, for View > Project: the title drops "New", the committed settings are shown,
    // and only Cancel and the Letter button stay usable.
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<VrbProject&>(dialog);
        EXPECT_EQ(d.GetTitle(), "Vrb Project");
        EXPECT_EQ(d.TitleField()->GetValue(), "Sonnets");
        EXPECT_EQ(d.PathField()->GetValue(), "/somewhere/sonnets.vrb");
        EXPECT_EQ(d.FilesList()->GetCount(), 2u);
        EXPECT_EQ(d.AlphabetChoice()->GetStringSelection(), "English");
        EXPECT_TRUE(d.ReferencesType1()->GetValue());
        EXPECT_EQ(d.RefBegin()->GetValue(), "[");
        for (int id : {int(kIdProjectSave), int(kIdProjectSave2), int(kIdProjectOk)}) {
            EXPECT_FALSE(d.Button(id)->IsEnabled()) << id;
        }
        EXPECT_TRUE(d.Button(kIdProjectCancel)->IsEnabled());
        EXPECT_FALSE(d.TitleField()->IsEnabled());
        EXPECT_FALSE(d.FilesList()->IsEnabled());
        EXPECT_FALSE(d.BuildVocabulary()->IsEnabled());
        EXPECT_TRUE(d.LetterButton()->IsEnabled()) << "type1: the letters can be looked at";
        return int(wxID_CANCEL);
    });
    SendCommand(f, wxEVT_MENU, kIdViewProject);
    EXPECT_EQ(script_->shownTitles.size(), 2u);
    // Cancelling the view leaves the project's rules as they were committed.
    EXPECT_EQ(f->Workbench().project().rules.refbegin, "[");
}

TEST_F(ProjectTest, FileListsAddOnceRemoveOnDoubleClickAndFollowTheFolder) {
    MyFrame* f = OpenWithScript();
    const wxString folder = MakeTexts();
    VrbProject d(f, "New Vrb Project", true);
    d.SetDefaults();
    // A typed path that names no folder, whole or partial, leaves the list as it was; only an
    // existing folder refills it and moves the tree to it.
    d.FolderField()->SetValue(folder + "/nowhere");  // no such folder: the list stays
    const unsigned before = d.SelectList()->GetCount();
    d.FolderField()->SetValue(folder + "/no");
    EXPECT_EQ(d.SelectList()->GetCount(), before);
    d.FolderField()->SetValue(folder);
    ASSERT_EQ(d.SelectList()->GetCount(), 2u);
    EXPECT_EQ(d.FolderTree()->GetPath(), folder);

    const int sonnet = d.SelectList()->FindString("sonnet.txt");
    // A double click on a listed text adds it to the project; sending it twice and then adding the
    // same text by selection still leaves one entry, so each file is added once.
    wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, kIdSelectList);
    dclick.SetInt(sonnet);
    d.GetEventHandler()->ProcessEvent(dclick);
    d.GetEventHandler()->ProcessEvent(dclick);
    d.SelectList()->SetSelection(sonnet);
    Click(&d, kIdAddFiles);
    EXPECT_EQ(d.FilesList()->GetStrings(), wxArrayString(1, folder + "/sonnet.txt"));

    Click(&d, kIdSelectAll);
    wxArrayInt chosen;
    // GetSelections returns how many rows are selected: both after Select All, none after Select
    // None.
    EXPECT_EQ(d.SelectList()->GetSelections(chosen), 2);
    Click(&d, kIdSelectNone);
    EXPECT_EQ(d.SelectList()->GetSelections(chosen), 0);

    // A double click on the project list removes that row, here the only one.
    wxCommandEvent remove(wxEVT_LISTBOX_DCLICK, kIdProjectFiles);
    remove.SetInt(0);
    d.GetEventHandler()->ProcessEvent(remove);
    EXPECT_EQ(d.FilesList()->GetCount(), 0u);

    // Browse takes its folder from the script; the test folder has no text of its own, so the list
    // empties.
    script_->folders.push_back(wxString(dir_.string()));
    Click(&d, kIdBrowse);
    EXPECT_EQ(d.FolderField()->GetValue(), wxString(dir_.string()));
    EXPECT_EQ(d.SelectList()->GetCount(), 0u);
}

TEST_F(ProjectTest, FontButtonTakesTheChosenCodePageIntoTheProject) {
    MyFrame* f = OpenWithScript();
    const wxString folder = MakeTexts();
    // The encoding's name as the font dialog lists it, used below to pick the code page.
    const wxString cp1251 = wxFontMapper::GetEncodingName(wxFONTENCODING_CP1251);
    script_->steps.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<VrbProject&>(dialog);
        FillDialog(d, folder, "Cyrillic");
        // Queued from inside the first step, so it answers the font dialog that the Font button
        // opens rather than a later command.
        script_->steps.push_back([&](wxDialog& font) {
            auto& choice = dynamic_cast<FontChoice&>(font);
            EXPECT_TRUE(choice.FixedWidth());
            EXPECT_TRUE(choice.SelectFace("Liberation Mono"));
            EXPECT_TRUE(choice.SelectCodePage(cp1251));
            EXPECT_TRUE(choice.TryAccept());
            return choice.GetReturnCode();
        });
        Click(&d, kIdFont);
        // The face, the encoding's description and the encoding chosen in the font dialog come
        // back into the project dialog's fields.
        EXPECT_EQ(d.FontNameField()->GetValue(), "Liberation Mono");
        EXPECT_EQ(d.EncodingField()->GetValue(),
                  wxFontMapper::GetEncodingDescription(wxFONTENCODING_CP1251));
        EXPECT_EQ(d.Encoding(), wxFONTENCODING_CP1251);
        script_->answers.push_back(false);
        Click(&d, kIdProjectOk);
        return d.GetReturnCode();
    });
    SendCommand(f, wxEVT_MENU, wxID_NEW);
    // On OK the chosen face and code page reach the project's rules, the host's display encoding
    // and the project font.
    const vrb::ScanningRules& r = f->Workbench().project().rules;
    EXPECT_EQ(r.charset, 204);
    EXPECT_EQ(r.fontencoding, 1251);
    EXPECT_EQ(r.fontname, "Liberation Mono");
    EXPECT_EQ(f->Host().DisplayEncoding(), wxFONTENCODING_CP1251);
    EXPECT_EQ(f->ProjectFont().GetFaceName(), "Liberation Mono");
}

TEST_F(ProjectTest, LetterDialogEditsTheDialogsCopyOfTheLetters) {
    MyFrame* f = OpenWithScript();
    // Both tables are indexed by letter, and grid rows follow the alphabet from A at row 0, so 'B'
    // is row 1 and 'C' row 2.
    LetterDialog::Table values, meanings;
    values['B'] = "Gen";
    {
        // true makes the dialog editable; it works on the two tables given and writes the grid
        // back into them on OK.
        LetterDialog d(f, true, values, meanings, wxFONTENCODING_CP1251);
        EXPECT_EQ(d.GetTitle(), "Reference Letter Definition");
        ASSERT_EQ(d.Grid()->GetNumberRows(), 26);
        EXPECT_EQ(d.Grid()->GetRowLabelValue(25), "Z");
        EXPECT_EQ(d.Grid()->GetColLabelValue(0), "Value");
        EXPECT_EQ(d.Grid()->GetColLabelValue(1), "Meaning");
        EXPECT_EQ(d.Grid()->GetCellValue(1, 0), "Gen");
        d.Grid()->SetCellValue(2, 0, wxString::FromUTF8("\xd0\x96"));  // Cyrillic Zhe
        d.Grid()->SetCellValue(2, 1, "Chapter");
        SendCommand(&d, wxEVT_BUTTON, wxID_OK);
        EXPECT_EQ(d.GetReturnCode(), wxID_OK);
    }
    EXPECT_EQ(values['C'], "\xC6") << "stored as the byte of code page 1251";
    EXPECT_EQ(meanings['C'], "Chapter");
    {
        // false gives a read-only dialog with a disabled grid and no OK button; after Cancel the
        // tables are unchanged even though a cell was set.
        LetterDialog d(f, false, values, meanings, wxFONTENCODING_CP1251);
        EXPECT_FALSE(d.Grid()->IsEnabled());
        EXPECT_EQ(d.FindWindow(wxID_OK), nullptr);
        d.Grid()->SetCellValue(1, 0, "changed");
        SendCommand(&d, wxEVT_BUTTON, wxID_CANCEL);
    }
    EXPECT_EQ(values['B'], "Gen");
}

}  // namespace
}  // namespace vrb::gui
