// "New Vrb Project" / "Vrb Project": the modal dialog that defines a
// project: title and project file path, text files picked from folders,
// scanning rules, alphabet, font, comment and reference options, and the
// progress of the vocabulary build that its buttons start. What Save, Save2
// and OK commit is in project_lifecycle.h; this class keeps the controls and
// turns them into a vrb::ProjectDescription for the core.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <string>

#include "workbench.h"

namespace vrb::gui {

class AlphaPanel;
class MyFrame;

enum ProjectDialogId : int {
    kIdFolderField = 6074,
    kIdBrowse = 6075,
    kIdFont = 6076,
    kIdSelectAll = 6077,
    kIdSelectNone = 6078,
    kIdProjectOk = 6079,
    kIdProjectSave = 6080,
    kIdProjectSave2 = 6081,
    kIdProjectCancel = 6082,
    kIdAddFiles = 6083,
    kIdProjectFiles = 6084,
    kIdSelectList = 6085,
    kIdAlphabetChoice = 6086,
    kIdBuildVocabulary = 6087,
    kIdFolderTree = 6088,
    kIdReferencesNone = 6099,
    kIdReferencesType1 = 6100,
    kIdCommentsNone = 6101,
    kIdCommentsOn = 6103,
    kIdEditAlphabet = 6119,
    kIdLetter = 6131,
};

class VrbProject : public wxDialog {
  public:
    // main must outlive the dialog. In new-project mode the defaults empty
    // the dialog's reference letters; otherwise they are the project's.
    VrbProject(MyFrame* main, const wxString& caption, bool newProject);
    ~VrbProject() override;

    // The defaults of a new project (title "Project1", the documents folder,
    // Courier New in code page 1252, eol "/", ...).
    void SetDefaults();
    // Fills the alphabet choice with the library's names and selects the
    // named one (the first when absent), with its letters and hint.
    void FillAlphabets(const std::string& selected);
    // Every field from a description of the current project.
    void FillFromProject(const vrb::ProjectDescription& description);
    // Enables or disables the editing controls together (View > Project
    // shows the project with them disabled).
    void EnableEditing(bool enable);
    // A title, at least one file, boxes without blanks and a valid alphabet;
    // shows the message of the first failure.
    bool Validate() override;
    // Lists the text files (.txt, .ans, .asc in any letter case) of the
    // folder field's folder in "Select", when the folder exists.
    void RefreshFileChoices();
    // What the controls say, in the core's terms.
    vrb::ProjectDescription Description() const;

    // The font chosen for the project (face, toolkit encoding, charset).
    void SetProjectFont(const wxString& face, wxFontEncoding encoding, int charset);
    wxFontEncoding Encoding() const { return encoding_; }
    int Charset() const { return charset_; }

    wxString ProjectPath() const { return projectPath_->GetValue(); }
    void SetProjectPath(const wxString& path) { projectPath_->ChangeValue(path); }
    void SetTitleText(const wxString& title) { title_->ChangeValue(title); }
    // Appends a full path to "Files in the project" unless it is there.
    void AddProjectFile(const wxString& path);
    void SetFolder(const wxString& folder);
    bool NewProjectMode() const { return newProject_; }
    MyFrame* Main() const { return main_; }

    // Controls, for the lifecycle and for tests.
    wxTextCtrl* TitleField() const { return title_; }
    wxTextCtrl* PathField() const { return projectPath_; }
    wxListBox* SelectList() const { return select_; }
    wxListBox* FilesList() const { return files_; }
    wxTextCtrl* FolderField() const { return folder_; }
    wxGenericDirCtrl* FolderTree() const { return tree_; }
    wxTextCtrl* EolField() const { return eol_; }
    wxTextCtrl* JoinField() const { return join_; }
    wxTextCtrl* EndHyphenField() const { return endHyphen_; }
    wxTextCtrl* FontNameField() const { return fontName_; }
    wxTextCtrl* EncodingField() const { return encodingText_; }
    wxStaticText* HintLabel() const { return hint_; }
    wxComboBox* AlphabetChoice() const { return alphabet_; }
    wxRadioButton* CommentsNone() const { return commentsNone_; }
    wxRadioButton* CommentsOn() const { return commentsOn_; }
    wxTextCtrl* BeginComment() const { return beginComment_; }
    wxTextCtrl* EndComment() const { return endComment_; }
    wxRadioButton* ReferencesNone() const { return refsNone_; }
    wxRadioButton* ReferencesType1() const { return refsType1_; }
    wxTextCtrl* RefBegin() const { return refBegin_; }
    wxTextCtrl* RefEnd() const { return refEnd_; }
    wxButton* LetterButton() const { return letter_; }
    AlphaPanel* Alphabet() const { return alphaPanel_; }
    wxCheckBox* BuildVocabulary() const { return buildVocab_; }
    wxRadioButton* MergeCapitals() const { return merge_; }
    wxRadioButton* SeparateCapitals() const { return separate_; }
    wxGauge* ProgressGauge() const { return gauge_; }
    wxStaticText* ProgressLabel() const { return progress_; }
    wxButton* Button(int id) const;

    // The dialog's copy of the reference letters (the letter dialog edits it).
    std::array<std::string, 256>& RefValues() { return refvalue_; }
    std::array<std::string, 256>& RefMeanings() { return refmeaning_; }

  private:
    // The width the alphabet's hint is wrapped to.
    static constexpr int kHintWidth = 440;
    // Sizes the code page's field to its text and wraps the hint; grows the
    // dialog when they need it.
    void FitTexts();
    void Build();
    void ShowAlphabet(const vrb::Alphabet& alphabet);
    void EnableCommentFields(bool enable);
    void EnableReferenceFields(bool enable);
    wxString ToText(const std::string& bytes) const;
    std::string ToBytes(const wxString& text) const;

    void OnSelectAll(wxCommandEvent& event);
    void OnSelectNone(wxCommandEvent& event);
    void OnAddFiles(wxCommandEvent& event);
    void OnSelectDoubleClick(wxCommandEvent& event);
    void OnFilesDoubleClick(wxCommandEvent& event);
    void OnFolderText(wxCommandEvent& event);
    void OnTreeSelection(wxTreeEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnAlphabetChosen(wxCommandEvent& event);
    void OnFont(wxCommandEvent& event);
    void OnEditAlphabet(wxCommandEvent& event);
    void OnComments(wxCommandEvent& event);
    void OnReferences(wxCommandEvent& event);
    void OnLetter(wxCommandEvent& event);
    void OnBuildVocabulary(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    MyFrame* main_;
    bool newProject_;
    wxFontEncoding encoding_ = wxFONTENCODING_CP1252;
    int charset_ = 0;
    bool fontFixedWidth_ = true;  // the Font Choice dialog's "Fixed Width"
    bool movingTree_ = false;     // the folder field moves the tree
    std::string alphabetName_;
    std::string hintText_;
    std::array<std::string, 256> refvalue_;
    std::array<std::string, 256> refmeaning_;

    wxTextCtrl* title_ = nullptr;
    wxTextCtrl* projectPath_ = nullptr;
    wxListBox* select_ = nullptr;
    wxChoice* filter_ = nullptr;
    wxTextCtrl* folder_ = nullptr;
    wxGenericDirCtrl* tree_ = nullptr;
    wxListBox* files_ = nullptr;
    wxTextCtrl* eol_ = nullptr;
    wxTextCtrl* join_ = nullptr;
    wxTextCtrl* endHyphen_ = nullptr;
    wxTextCtrl* fontName_ = nullptr;
    wxTextCtrl* encodingText_ = nullptr;
    wxStaticText* hint_ = nullptr;
    wxComboBox* alphabet_ = nullptr;
    wxRadioButton* commentsNone_ = nullptr;
    wxRadioButton* commentsOn_ = nullptr;
    wxTextCtrl* beginComment_ = nullptr;
    wxTextCtrl* endComment_ = nullptr;
    wxRadioButton* refsNone_ = nullptr;
    wxRadioButton* refsType1_ = nullptr;
    wxTextCtrl* refBegin_ = nullptr;
    wxButton* letter_ = nullptr;
    wxStaticText* refText_ = nullptr;
    wxTextCtrl* refEnd_ = nullptr;
    AlphaPanel* alphaPanel_ = nullptr;
    wxCheckBox* buildVocab_ = nullptr;
    wxRadioButton* merge_ = nullptr;
    wxRadioButton* separate_ = nullptr;
    wxGauge* gauge_ = nullptr;
    wxStaticText* progress_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace vrb::gui
