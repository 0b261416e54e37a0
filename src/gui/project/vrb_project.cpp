/*
 * Builds the project dialog's controls once, then fills them from defaults (SetDefaults) or from a
 * vrb::ProjectDescription (FillFromProject), and turns them back into one with Description for the
 * core to validate and commit. Text fields pass through the dialog's current encoding_ in both
 * directions, while file paths pass through the file system's encoding. The folder field, the
 * folder tree and the "Select" list keep each other in step, and movingTree_ stops the tree's own
 * selection events from feeding back while code moves it. Save, Save2, OK and Cancel hand off to
 * the lifecycle functions, which call Validate and Description and close the dialog.
 */
#include "project/vrb_project.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/fontmap.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stdpaths.h>
#include <wx/wxcrt.h>

#include <algorithm>

#include "alphabet/alphabet_editor.h"
#include "alphabet/encodings.h"
#include "alphabet/font_choice.h"
#include "app/my_frame.h"
#include "app/prompts.h"
#include "concordance/letter_dialog.h"
#include "project/alpha_panel.h"
#include "project/project_lifecycle.h"

namespace vrb::gui {

namespace {

// Adds a trailing separator unless the folder already ends in one, so a file name can be appended
// directly: "C:\Docs" gives "C:\Docs\", while "C:\Docs\" and an empty string come back unchanged.
wxString WithSeparator(const wxString& folder) {
    if (folder.empty() || wxFileName::IsPathSeparator(folder.Last())) return folder;
    return folder + wxFILE_SEP_PATH;
}

// The file system's bytes of a path, as the core keeps paths.
std::string PathBytes(const wxString& path) {
    // fn_str converts to the file name encoding; a null buffer, which a failed conversion can
    // give, becomes an empty string.
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() != nullptr ? std::string(bytes.data()) : std::string();
}

// The inverse of PathBytes: bytes the core keeps as a path, read back with the file name
// converter.
wxString PathText(const std::string& bytes) {
    return wxString(bytes.c_str(), *wxConvFileName);
}

// Lowercases first, so "NOTES.TXT" and "notes.txt" both match; the final false to wxMatchWild lets
// "*" match a leading dot as well.
bool IsTextFileName(const wxString& name) {
    const wxString lower = name.Lower();
    return wxMatchWild("*.txt", lower, false) || wxMatchWild("*.ans", lower, false) ||
           wxMatchWild("*.asc", lower, false);
}

// Shown in the read-only code page field, whose width FitTexts then fits to this text.
wxString EncodingDescription(wxFontEncoding encoding) {
    return wxFontMapper::GetEncodingDescription(encoding);
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(VrbProject, wxDialog)
    EVT_BUTTON(kIdSelectAll, VrbProject::OnSelectAll)
    EVT_BUTTON(kIdSelectNone, VrbProject::OnSelectNone)
    EVT_BUTTON(kIdAddFiles, VrbProject::OnAddFiles)
    EVT_LISTBOX_DCLICK(kIdSelectList, VrbProject::OnSelectDoubleClick)
    EVT_LISTBOX_DCLICK(kIdProjectFiles, VrbProject::OnFilesDoubleClick)
    EVT_TEXT(kIdFolderField, VrbProject::OnFolderText)
    EVT_DIRCTRL_SELECTIONCHANGED(kIdFolderTree, VrbProject::OnTreeSelection)
    EVT_BUTTON(kIdBrowse, VrbProject::OnBrowse)
    EVT_COMBOBOX(kIdAlphabetChoice, VrbProject::OnAlphabetChosen)
    EVT_BUTTON(kIdFont, VrbProject::OnFont)
    EVT_BUTTON(kIdEditAlphabet, VrbProject::OnEditAlphabet)
    EVT_RADIOBUTTON(kIdCommentsNone, VrbProject::OnComments)
    EVT_RADIOBUTTON(kIdCommentsOn, VrbProject::OnComments)
    EVT_RADIOBUTTON(kIdReferencesNone, VrbProject::OnReferences)
    EVT_RADIOBUTTON(kIdReferencesType1, VrbProject::OnReferences)
    EVT_BUTTON(kIdLetter, VrbProject::OnLetter)
    EVT_CHECKBOX(kIdBuildVocabulary, VrbProject::OnBuildVocabulary)
    EVT_BUTTON(kIdProjectSave, VrbProject::OnSave)
    EVT_BUTTON(kIdProjectSave2, VrbProject::OnSave)
    EVT_BUTTON(kIdProjectOk, VrbProject::OnOk)
    EVT_BUTTON(kIdProjectCancel, VrbProject::OnCancel)
wxEND_EVENT_TABLE()
    // clang-format on

    VrbProject::VrbProject(MyFrame* main, const wxString& caption, bool newProject)
    : wxDialog(main, wxID_ANY, caption, wxDefaultPosition, wxSize(564, 460),
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX),
      main_(main),
      newProject_(newProject) {
    // Each project dialog starts the reference filter from one row again.
    main_->Workbench().filters().select.rowCount = 1;
    // The constructor runs before Build, so this state is reset before any control exists.
    main_->Workbench().filters().stop.rowCount = 1;
    // SetEscapeId makes Escape act as a click on the dialog's own Cancel button, which runs
    // OnCancel.
    Build();
    SetEscapeId(kIdProjectCancel);
}

VrbProject::~VrbProject() {
    // The build may have reported into this dialog's label and gauge.
    main_->Host().ClearProgressControls();
}

// Creates every control and sizer once. SetSizer must come before FitTexts, which measures the
// sizer's minimum size. The comment and reference fields start disabled to match their "none"
// radio buttons, which begin each group.
void VrbProject::Build() {
    // The documents folder seeds both the project path and the folder the picker starts in.
    const wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    const int gap = 5;
    const int centred = wxALIGN_CENTER_VERTICAL;

    // Project
    auto* projectBox = new wxStaticBoxSizer(wxVERTICAL, this, "Project");
    wxStaticBox* pb = projectBox->GetStaticBox();
    // Controls in a wxStaticBoxSizer are made children of its static box, not of the dialog.
    title_ = new wxTextCtrl(pb, wxID_ANY, "Project1");
    projectPath_ = new wxTextCtrl(pb, wxID_ANY, WithSeparator(documents) + "Project1.vrb");
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(new wxStaticText(pb, wxID_ANY, "Title:"), 0, centred | wxRIGHT, gap);
    titleRow->Add(title_, 1, centred | wxRIGHT, 2 * gap);
    titleRow->Add(projectPath_, 2, centred | wxRIGHT, 2 * gap);
    // The int casts give every pair the same type, so one initializer list can hold all four
    // buttons; they are laid out in this order after the path field.
    for (auto [id, label] : {std::pair{int(kIdProjectSave), "Save"},
                             {int(kIdProjectSave2), "Save2"},
                             {int(kIdProjectCancel), "Cancel"},
                             {int(kIdProjectOk), "OK"}}) {
        titleRow->Add(new wxButton(pb, id, label), 0, centred | wxLEFT, gap);
    }
    projectBox->Add(titleRow, 0, wxEXPAND | wxALL, gap);

    // Select
    auto* selectBox = new wxStaticBoxSizer(wxVERTICAL, this, "Select");
    wxStaticBox* sb = selectBox->GetStaticBox();
    // wxLB_EXTENDED allows several files to be selected with Shift and Ctrl, which OnAddFiles
    // reads back with GetSelections.
    select_ = new wxListBox(sb, kIdSelectList, wxDefaultPosition, wxSize(200, 150), 0, nullptr,
                            wxLB_EXTENDED | wxLB_NEEDED_SB);
    auto* selectButtons = new wxBoxSizer(wxHORIZONTAL);
    selectButtons->Add(new wxButton(sb, kIdSelectAll, "All"), 0, wxRIGHT, gap);
    selectButtons->Add(new wxButton(sb, kIdSelectNone, "None"), 0, wxRIGHT, gap);
    selectButtons->Add(new wxButton(sb, kIdAddFiles, "Add selected files to the project"), 1);
    const wxString filters[] = {"*.ans;*.asc;*.txt"};
    // A single pattern entry, selected below. RefreshFileChoices filters by IsTextFileName, not by
    // this choice.
    filter_ = new wxChoice(sb, wxID_ANY, wxDefaultPosition, wxDefaultSize, 1, filters);
    filter_->SetSelection(0);
    folder_ = new wxTextCtrl(sb, kIdFolderField, documents);
    // wxDIRCTRL_DIR_ONLY shows folders only; the files of the chosen folder appear in select_
    // instead.
    tree_ = new wxGenericDirCtrl(sb, kIdFolderTree, documents, wxDefaultPosition, wxSize(200, 150),
                                 wxDIRCTRL_DIR_ONLY | wxDIRCTRL_3D_INTERNAL);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(folder_, 1, centred | wxRIGHT, gap);
    folderRow->Add(new wxButton(sb, kIdBrowse, "Browse"), 0, centred);
    auto* pickers = new wxBoxSizer(wxHORIZONTAL);
    auto* listColumn = new wxBoxSizer(wxVERTICAL);
    listColumn->Add(select_, 1, wxEXPAND);
    listColumn->Add(filter_, 0, wxEXPAND | wxTOP, gap);
    auto* treeColumn = new wxBoxSizer(wxVERTICAL);
    treeColumn->Add(tree_, 1, wxEXPAND);
    treeColumn->Add(folderRow, 0, wxEXPAND | wxTOP, gap);
    pickers->Add(listColumn, 1, wxEXPAND | wxRIGHT, gap);
    pickers->Add(treeColumn, 1, wxEXPAND);
    selectBox->Add(pickers, 1, wxEXPAND | wxALL, gap);
    selectBox->Add(selectButtons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);

    // Files in the project
    auto* filesBox = new wxStaticBoxSizer(wxVERTICAL, this, "Files in the project");
    // Single selection: a double click on an entry removes it from the project in
    // OnFilesDoubleClick.
    files_ = new wxListBox(filesBox->GetStaticBox(), kIdProjectFiles, wxDefaultPosition,
                           wxSize(-1, 90), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    filesBox->Add(files_, 1, wxEXPAND | wxALL, gap);

    // Scanning rules
    auto* rulesBox = new wxStaticBoxSizer(wxVERTICAL, this, "Scanning rules");
    wxStaticBox* rb = rulesBox->GetStaticBox();
    const wxSize small(40, -1);
    // The end-of-line marker starts as "/"; SetDefaults writes the same value again.
    eol_ = new wxTextCtrl(rb, wxID_ANY, "/", wxDefaultPosition, small);
    join_ = new wxTextCtrl(rb, wxID_ANY, wxEmptyString, wxDefaultPosition, small);
    endHyphen_ = new wxTextCtrl(rb, wxID_ANY, wxEmptyString, wxDefaultPosition, small);
    auto* lineRow = new wxBoxSizer(wxHORIZONTAL);
    lineRow->Add(new wxStaticText(rb, wxID_ANY, "End of line:"), 0, centred | wxRIGHT, gap);
    lineRow->Add(eol_, 0, centred);
    lineRow->Add(new wxStaticText(rb, wxID_ANY, " Join:"), 0, centred | wxLEFT | wxRIGHT, gap);
    lineRow->Add(join_, 0, centred);
    lineRow->Add(new wxStaticText(rb, wxID_ANY, " End Hyphen:"), 0, centred | wxLEFT | wxRIGHT,
                 gap);
    lineRow->Add(endHyphen_, 0, centred);

    fontName_ = new wxTextCtrl(rb, wxID_ANY, "Courier New", wxDefaultPosition, wxSize(120, -1),
                               wxTE_READONLY);
    // Starts with the description of code page 1252, matching the default encoding_ member.
    encodingText_ = new wxTextCtrl(rb, wxID_ANY, EncodingDescription(wxFONTENCODING_CP1252),
                                   wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
    fontRow->Add(new wxButton(rb, kIdFont, "Font"), 0, centred | wxRIGHT, gap);
    fontRow->Add(fontName_, 0, centred | wxRIGHT, gap);
    fontRow->Add(encodingText_, 1, centred);

    // The hint has a line of its own under the choice: beside it, a hint of
    // a few words was cut.
    hint_ = new wxStaticText(rb, wxID_ANY, " ");
    // Read-only, so the user can only pick a listed alphabet; OnAlphabetChosen loads the picked
    // alphabet into the panel.
    alphabet_ = new wxComboBox(rb, kIdAlphabetChoice, wxEmptyString, wxDefaultPosition,
                               wxSize(160, -1), 0, nullptr, wxCB_READONLY);
    auto* alphabetChoiceRow = new wxBoxSizer(wxHORIZONTAL);
    alphabetChoiceRow->Add(new wxStaticText(rb, wxID_ANY, "Alphabet:"), 0, centred | wxRIGHT, gap);
    alphabetChoiceRow->Add(alphabet_, 0, centred | wxRIGHT, gap);
    auto* alphabetRow = new wxBoxSizer(wxVERTICAL);
    alphabetRow->Add(alphabetChoiceRow, 0);
    alphabetRow->Add(hint_, 0, wxTOP, gap);

    commentsNone_ = new wxRadioButton(rb, kIdCommentsNone, "none", wxDefaultPosition, wxDefaultSize,
                                      wxRB_GROUP);
    // No label, because beginComment_ and endComment_ sit directly beside this button.
    commentsOn_ = new wxRadioButton(rb, kIdCommentsOn, wxEmptyString);
    beginComment_ = new wxTextCtrl(rb, wxID_ANY, "((", wxDefaultPosition, small);
    endComment_ = new wxTextCtrl(rb, wxID_ANY, "))", wxDefaultPosition, small);
    refsNone_ = new wxRadioButton(rb, kIdReferencesNone, "none", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    refsType1_ = new wxRadioButton(rb, kIdReferencesType1, "type1");
    refBegin_ = new wxTextCtrl(rb, wxID_ANY, "<", wxDefaultPosition, small);
    letter_ = new wxButton(rb, kIdLetter, "Letter");
    refText_ = new wxStaticText(rb, wxID_ANY, "text");
    refEnd_ = new wxTextCtrl(rb, wxID_ANY, ">", wxDefaultPosition, small);
    // Two columns: the option labels on the left, their rows of controls on the right.
    auto* options = new wxFlexGridSizer(2, gap, gap);
    options->Add(new wxStaticText(rb, wxID_ANY, "Comments:"), 0, centred);
    auto* commentRow = new wxBoxSizer(wxHORIZONTAL);
    commentRow->Add(commentsNone_, 0, centred | wxRIGHT, 2 * gap);
    commentRow->Add(commentsOn_, 0, centred);
    commentRow->Add(beginComment_, 0, centred | wxRIGHT, gap);
    commentRow->Add(endComment_, 0, centred);
    options->Add(commentRow);
    options->Add(new wxStaticText(rb, wxID_ANY, "References:"), 0, centred);
    auto* refRow = new wxBoxSizer(wxHORIZONTAL);
    refRow->Add(refsNone_, 0, centred | wxRIGHT, 2 * gap);
    refRow->Add(refsType1_, 0, centred | wxRIGHT, gap);
    refRow->Add(refBegin_, 0, centred | wxRIGHT, gap);
    refRow->Add(letter_, 0, centred | wxRIGHT, gap);
    refRow->Add(refText_, 0, centred | wxRIGHT, gap);
    refRow->Add(refEnd_, 0, centred);
    options->Add(refRow);

    alphaPanel_ = new AlphaPanel(rb);
    buildVocab_ = new wxCheckBox(rb, kIdBuildVocabulary, "Build Vocabulary");
    // Starts checked, so merge_ and separate_ below start enabled; OnBuildVocabulary and
    // EnableEditing keep their enabled state tied to this box.
    buildVocab_->SetValue(true);
    merge_ = new wxRadioButton(rb, wxID_ANY, "Merge capital and small letters", wxDefaultPosition,
                               wxDefaultSize, wxRB_GROUP);
    separate_ = new wxRadioButton(rb, wxID_ANY, "Separate by capitalization");
    auto* buildRow = new wxBoxSizer(wxHORIZONTAL);
    buildRow->Add(new wxButton(rb, kIdEditAlphabet, "Edit"), 0, centred | wxRIGHT, 2 * gap);
    buildRow->Add(buildVocab_, 0, centred | wxRIGHT, 2 * gap);
    auto* capsColumn = new wxBoxSizer(wxVERTICAL);
    capsColumn->Add(merge_);
    capsColumn->Add(separate_);
    buildRow->Add(capsColumn, 0, centred);
    // Its range is the core's kGaugeRange, so the build can report progress into this gauge
    // directly.
    gauge_ = new wxGauge(rb, wxID_ANY, vrb::kGaugeRange, wxDefaultPosition, wxSize(-1, 16));
    // A fixed size, with the middle ellipsized, keeps a long progress text from resizing the
    // layout while the build runs.
    progress_ = new wxStaticText(rb, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);

    rulesBox->Add(lineRow, 0, wxALL, gap);
    rulesBox->Add(fontRow, 0, wxEXPAND | wxALL, gap);
    rulesBox->Add(alphabetRow, 0, wxEXPAND | wxALL, gap);
    rulesBox->Add(options, 0, wxALL, gap);
    rulesBox->Add(alphaPanel_, 0, wxEXPAND | wxALL, gap);
    rulesBox->Add(buildRow, 0, wxALL, gap);
    rulesBox->AddStretchSpacer();
    rulesBox->Add(gauge_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    rulesBox->Add(progress_, 0, wxEXPAND | wxALL, gap);

    auto* left = new wxBoxSizer(wxVERTICAL);
    // The "Select" box and the project's files split the left column's height 3 to 2.
    left->Add(selectBox, 3, wxEXPAND | wxBOTTOM, gap);
    left->Add(filesBox, 2, wxEXPAND);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 1, wxEXPAND | wxRIGHT, gap);
    columns->Add(rulesBox, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(projectBox, 0, wxEXPAND | wxALL, gap);
    sizer->Add(columns, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(sizer);

    // 564 x 460 fits the controls of Windows; larger platform controls (GTK)
    // make the dialog grow to show them all.
    FitTexts();

    EnableCommentFields(false);
    EnableReferenceFields(false);
    RefreshFileChoices();
}

// FindWindow searches the dialog's children by id; the dynamic_cast gives null both when no window
// has the id and when it is not a button.
wxButton* VrbProject::Button(int id) const {
    return dynamic_cast<wxButton*>(FindWindow(id));
}

void VrbProject::FitTexts() {
    // The code page's whole description, and the hint wrapped to the width
    // of the rules' column; the dialog grows when they need more room.
    const int text = encodingText_->GetTextExtent(encodingText_->GetValue()).GetWidth();
    // GetSizeFromTextSize adds the control's borders to the text width, so the whole description
    // stays visible.
    encodingText_->SetMinSize(wxSize(encodingText_->GetSizeFromTextSize(text).GetWidth(), -1));
    hint_->Wrap(kHintWidth);
    wxSizer* sizer = GetSizer();
    // Returns early when no sizer is set yet; in Build, SetSizer runs before the first call.
    if (sizer == nullptr) return;
    const wxSize best = sizer->GetMinSize();
    const wxSize client = GetClientSize();
    // Only grows the dialog: a 564 x 430 client with a 600 x 420 minimum becomes 600 x 430, and
    // the dialog never shrinks back.
    if (best.x > client.x || best.y > client.y) {
        SetClientSize(wxSize(std::max(client.x, best.x), std::max(client.y, best.y)));
    }
    Layout();
}

// Uses the current encoding_, so encoding_ must be set before any project text is converted.
wxString VrbProject::ToText(const std::string& bytes) const {
    return ToWx(bytes, encoding_);
}

// The reverse of ToText, in the same encoding_; Description uses it for every text field.
std::string VrbProject::ToBytes(const wxString& text) const {
    return FromWx(text, encoding_);
}

// Resets only the fields it writes. The files list, the alphabet choice and the comment and
// reference radio buttons keep their values, and the reference letters are emptied only in
// new-project mode.
void VrbProject::SetDefaults() {
    refEnd_->ChangeValue(">");
    refBegin_->ChangeValue("<");
    hintText_.clear();
    // A single space rather than an empty label, the same as Build's starting hint.
    hint_->SetLabel(" ");
    FitTexts();
    eol_->ChangeValue("/");
    // An existing project's reference letters survive; only a new project starts with all 256
    // entries empty.
    if (newProject_) {
        for (auto& v : refvalue_) v.clear();
        for (auto& m : refmeaning_) m.clear();
    }
    const wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    SetFolder(documents);
    // The encoding is reset before the field text below, which is derived from it.
    encoding_ = wxFONTENCODING_CP1252;
    charset_ = 0;
    // Built to test for the face and to hand to the alpha panel; the fields below are set to
    // Courier New either way.
    wxFont font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                "Courier New", wxFONTENCODING_CP1252);
    if (!font.IsOk()) {
        // The font system substitutes a face where it can; when even that
        // fails the dialog goes on with the system's fixed font.
        main_->Host().UserPrompts().ShowMessage(this, "SetDefault: Courier New is not available");
    }
    fontName_->ChangeValue("Courier New");
    encodingText_->ChangeValue(EncodingDescription(encoding_));
    FitTexts();
    alphaPanel_->SetAlphabetFont("Courier New", font, encoding_);
    // Matches the default of the member, so the Font Choice dialog opens with "Fixed Width"
    // checked again.
    fontFixedWidth_ = true;
    title_->ChangeValue("Project1");
    projectPath_->ChangeValue(WithSeparator(documents) + "Project1.vrb");
}

// Keeps the name and raw hint bytes in members so that Description returns them unchanged; only
// the label is converted, with a trailing space.
void VrbProject::ShowAlphabet(const vrb::Alphabet& alphabet) {
    alphabetName_ = alphabet.name;
    alphaPanel_->SetRows(alphabet.capital, alphabet.smaller, alphabet.codings);
    hintText_ = alphabet.hint;
    hint_->SetLabel(ToText(alphabet.hint) + " ");
    FitTexts();
}

// Rebuilds the choice from the library. When chooserSelection gives a negative index, the choice
// is left with no selection and the panel keeps its rows.
void VrbProject::FillAlphabets(const std::string& selected) {
    const vrb::AlphabetSet& set = main_->Workbench().alphabets();
    alphabet_->Clear();
    for (const vrb::Alphabet& a : set.alphabets()) alphabet_->Append(ToText(a.name));
    const int at = set.chooserSelection(selected);
    if (at < 0) return;
    alphabet_->SetSelection(at);
    ShowAlphabet(set.at(static_cast<size_t>(at)));
}

// Stores the encoding before anything else, so that later ToText and ToBytes calls use the new
// code page. The panel gets the 8-point fixed-pitch font that ProjectFont builds.
void VrbProject::SetProjectFont(const wxString& face, wxFontEncoding encoding, int charset) {
    encoding_ = encoding;
    charset_ = charset;
    fontName_->ChangeValue(face);
    encodingText_->ChangeValue(EncodingDescription(encoding));
    FitTexts();
    alphaPanel_->SetAlphabetFont(face, ProjectFont(face, encoding), encoding);
}

void VrbProject::FillFromProject(const vrb::ProjectDescription& d) {
    // Set first: every ToText call below converts the project's bytes in this encoding.
    encoding_ = WxEncodingForCodePage(d.fontencoding);
    charset_ = d.charset;
    title_->ChangeValue(ToText(d.title));
    files_->Clear();
    for (const std::string& file : d.files) files_->Append(PathText(file));
    buildVocab_->SetValue(d.buildvocab);
    merge_->SetValue(d.mergecapitals);
    separate_->SetValue(!d.mergecapitals);
    // A project built without a vocabulary shows the capitalization choice greyed out, as
    // OnBuildVocabulary would.
    merge_->Enable(d.buildvocab);
    separate_->Enable(d.buildvocab);

    // The project's alphabet may be one the library does not hold.
    alphabet_->Clear();
    for (const vrb::Alphabet& a : main_->Workbench().alphabets().alphabets()) {
        alphabet_->Append(ToText(a.name));
    }
    int at = main_->Workbench().alphabets().indexOf(d.alphabet);
    // An alphabet the library does not hold is appended after the library's names; Append returns
    // its index. OnAlphabetChosen ignores a choice at that index.
    if (at < 0) at = alphabet_->Append(ToText(d.alphabet));
    alphabet_->SetSelection(at);
    // Shows the project's own rows and hint, even when the library has an alphabet of the same
    // name with different rows.
    ShowAlphabet({d.alphabet, d.capital, d.smaller, d.codings, d.hint});
    // The charset stored earlier is passed again, so this call only changes the face and the
    // panel's font.
    SetProjectFont(ToText(d.fontname), encoding_, d.charset);

    commentsOn_->SetValue(d.comments);
    commentsNone_->SetValue(!d.comments);
    beginComment_->ChangeValue(ToText(d.begincomment));
    endComment_->ChangeValue(ToText(d.endcomment));
    EnableCommentFields(d.comments);
    refsType1_->SetValue(d.references);
    refsNone_->SetValue(!d.references);
    refBegin_->ChangeValue(ToText(d.refbegin));
    refEnd_->ChangeValue(ToText(d.refend));
    EnableReferenceFields(d.references);
    eol_->ChangeValue(ToText(d.eol));
    join_->ChangeValue(ToText(d.join));
    endHyphen_->ChangeValue(ToText(d.endhyphen));
    // A copy of the project's letters; the dialog edits its own copy.
    refvalue_ = d.refvalue;
    refmeaning_ = d.refmeaning;
    projectPath_->ChangeValue(PathText(d.projectPath));
}

// Missing windows from FindWindow come back null and are skipped. letter_ and the comment and
// reference text fields are not in the list, so they keep their current state.
void VrbProject::EnableEditing(bool enable) {
    for (wxWindow* w : std::initializer_list<wxWindow*>{title_,
                                                        FindWindow(kIdEditAlphabet),
                                                        FindWindow(kIdFont),
                                                        join_,
                                                        endHyphen_,
                                                        eol_,
                                                        files_,
                                                        FindWindow(kIdAddFiles),
                                                        buildVocab_,
                                                        FindWindow(kIdSelectNone),
                                                        FindWindow(kIdSelectAll),
                                                        merge_,
                                                        separate_,
                                                        commentsNone_,
                                                        commentsOn_,
                                                        refsNone_,
                                                        refsType1_,
                                                        FindWindow(kIdProjectSave),
                                                        FindWindow(kIdProjectSave2),
                                                        FindWindow(kIdProjectOk),
                                                        select_}) {
        if (w != nullptr) w->Enable(enable);
    }
    // Enabling everything would wrongly enable the capitalization choice without a vocabulary
    // build, so it follows the checkbox again.
    if (enable) {
        merge_->Enable(buildVocab_->GetValue());
        separate_->Enable(buildVocab_->GetValue());
    } else if (refsType1_->GetValue()) {
        letter_->Enable();  // the letters can still be looked at
    }
}

bool VrbProject::Validate() {
    const vrb::ProjectDescription d = Description();
    vrb::Workbench& bench = main_->Workbench();
    // Title and files first, as the core reports them.
    if (d.title.empty() || d.files.empty()) return bench.validateProject(d);
    // Checked only once the title and files pass; its message is shown here and the core's
    // validation is skipped.
    const wxString problem = alphaPanel_->BoxProblem();
    if (!problem.empty()) {
        main_->Host().UserPrompts().ShowMessage(this, problem);
        return false;
    }
    return bench.validateProject(d);
}

void VrbProject::RefreshFileChoices() {
    const wxString folder = WithSeparator(folder_->GetValue());
    // A missing folder returns before Clear, so the list keeps the files of the last folder that
    // existed.
    if (folder.empty() || !wxDir::Exists(folder)) return;
    // wxLogNull silences wx's error log only while it is in scope, which is this call.
    wxLogNull quiet;  // an unreadable folder lists nothing instead of a dialog
    wxDir dir(folder);
    // Cleared before the IsOpened test, so a folder that exists but cannot be opened shows an
    // empty list.
    select_->Clear();
    if (!dir.IsOpened()) return;
    wxString name;
    // Files only, hidden ones included, with bare names and no folder part; they are listed in the
    // order the file system returns them.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name)) {
        if (IsTextFileName(name)) select_->Append(name);
    }
}

void VrbProject::SetFolder(const wxString& folder) {
    // ChangeValue raises no EVT_TEXT, so OnFolderText does not run for this change.
    folder_->ChangeValue(folder);
    if (wxDir::Exists(folder)) {
        // SetPath can raise a selection event; movingTree_ makes OnTreeSelection ignore it while
        // it is set.
        movingTree_ = true;
        tree_->SetPath(folder);
        movingTree_ = false;
    }
    RefreshFileChoices();
}

// The inverse of FillFromProject. Text goes through encoding_ and paths through the file system's
// bytes. mergecapitals is read from merge_ even while the vocabulary build is off.
vrb::ProjectDescription VrbProject::Description() const {
    vrb::ProjectDescription d;
    d.title = ToBytes(title_->GetValue());
    for (const wxString& file : files_->GetStrings()) d.files.push_back(PathBytes(file));
    d.projectPath = PathBytes(projectPath_->GetValue());
    d.fontname = ToBytes(fontName_->GetValue());
    d.fontencoding = CodePageOfWxEncoding(encoding_);
    d.charset = charset_;
    d.buildvocab = buildVocab_->GetValue();
    d.mergecapitals = merge_->GetValue();
    d.alphabet = alphabetName_;
    d.capital = alphaPanel_->Capital();
    d.smaller = alphaPanel_->Smaller();
    d.codings = alphaPanel_->Codings();
    d.hint = hintText_;
    d.references = refsType1_->GetValue();
    d.refbegin = ToBytes(refBegin_->GetValue());
    d.refend = ToBytes(refEnd_->GetValue());
    d.comments = commentsOn_->GetValue();
    d.begincomment = ToBytes(beginComment_->GetValue());
    d.endcomment = ToBytes(endComment_->GetValue());
    d.eol = ToBytes(eol_->GetValue());
    d.join = ToBytes(join_->GetValue());
    d.endhyphen = ToBytes(endHyphen_->GetValue());
    d.refvalue = refvalue_;
    d.refmeaning = refmeaning_;
    return d;
}

void VrbProject::AddProjectFile(const wxString& path) {
    // An exact, case-sensitive match, so "a.txt" and "A.TXT" in the same folder are both kept.
    if (files_->FindString(path, true) == wxNOT_FOUND) files_->Append(path);
}

void VrbProject::EnableCommentFields(bool enable) {
    beginComment_->Enable(enable);
    endComment_->Enable(enable);
}

void VrbProject::EnableReferenceFields(bool enable) {
    refBegin_->Enable(enable);
    letter_->Enable(enable);
    refText_->Enable(enable);
    refEnd_->Enable(enable);
}

void VrbProject::OnSelectAll(wxCommandEvent&) {
    // On a multiple-selection list SetSelection adds each item without clearing the others.
    for (unsigned i = 0; i < select_->GetCount(); ++i) select_->SetSelection(static_cast<int>(i));
}

void VrbProject::OnSelectNone(wxCommandEvent&) {
    for (unsigned i = 0; i < select_->GetCount(); ++i) select_->Deselect(static_cast<int>(i));
}

// Each selected name is joined to the folder field's current text to form a full path, and
// duplicates are skipped by AddProjectFile.
void VrbProject::OnAddFiles(wxCommandEvent&) {
    wxArrayInt chosen;
    select_->GetSelections(chosen);
    // GetSelections gives no promised order; sorting appends the files in the order they are
    // listed.
    std::sort(chosen.begin(), chosen.end());
    const wxString folder = WithSeparator(folder_->GetValue());
    for (int i : chosen) AddProjectFile(folder + select_->GetString(static_cast<unsigned>(i)));
}

void VrbProject::OnSelectDoubleClick(wxCommandEvent& event) {
    // GetInt carries the clicked item's index; the bounds check drops a double click outside the
    // items.
    const int i = event.GetInt();
    if (i < 0 || static_cast<unsigned>(i) >= select_->GetCount()) return;
    AddProjectFile(WithSeparator(folder_->GetValue()) +
                   select_->GetString(static_cast<unsigned>(i)));
}

void VrbProject::OnFilesDoubleClick(wxCommandEvent& event) {
    const int i = event.GetInt();
    // A double click removes the entry from the project; the file on disk is not touched.
    if (i >= 0 && static_cast<unsigned>(i) < files_->GetCount()) files_->Delete(i);
}

void VrbProject::OnFolderText(wxCommandEvent&) {
    const wxString text = folder_->GetValue();
    // Runs on each keystroke; partial text that is not yet an existing folder changes nothing.
    if (text.empty() || !wxDir::Exists(text)) return;
    // The insertion point is saved first and restored last, so the caret stays where the user was
    // typing.
    const long insertion = folder_->GetInsertionPoint();
    RefreshFileChoices();
    // movingTree_ keeps the tree's selection event from writing the tree's form of the path back
    // into the field being typed in.
    movingTree_ = true;
    tree_->SetPath(text);
    movingTree_ = false;
    // ChangeValue writes the typed text back without raising another EVT_TEXT.
    folder_->ChangeValue(text);
    folder_->SetInsertionPoint(insertion);
}

void VrbProject::OnTreeSelection(wxTreeEvent& event) {
    // Skip lets the directory control's own handling of the event go on.
    event.Skip();
    // A change made by SetFolder or OnFolderText is ignored here, so the folder field is not
    // overwritten.
    if (movingTree_ || tree_ == nullptr) return;
    const wxString path = tree_->GetPath();
    if (path.empty()) return;
    folder_->ChangeValue(path);
    RefreshFileChoices();
}

void VrbProject::OnBrowse(wxCommandEvent&) {
    // Starts at the folder field's path; an empty result means the user cancelled and nothing
    // changes.
    const wxString chosen =
        main_->Host().UserPrompts().ChooseFolder(this, "Choose a directory", folder_->GetValue());
    if (!chosen.empty()) SetFolder(chosen);
}

void VrbProject::OnAlphabetChosen(wxCommandEvent&) {
    const vrb::AlphabetSet& set = main_->Workbench().alphabets();
    const int at = alphabet_->GetSelection();
    // Only library alphabets are loaded: with 3 in the library and the project's own appended at
    // index 3, choosing it fails the test 3 < 3 and keeps the panel as it is.
    if (at >= 0 && static_cast<size_t>(at) < set.size())
        ShowAlphabet(set.at(static_cast<size_t>(at)));
}

void VrbProject::OnFont(wxCommandEvent&) {
    Prompts& prompts = main_->Host().UserPrompts();
    // Opens with the current face, encoding and "Fixed Width" state; on Cancel none of them
    // change.
    FontChoice dialog(this, prompts, fontFixedWidth_, fontName_->GetValue(), encoding_);
    if (prompts.ShowModal(dialog) != wxID_OK) return;
    fontFixedWidth_ = dialog.FixedWidth();
    SetProjectFont(dialog.FaceName(), dialog.Encoding(), dialog.Charset());
}

void VrbProject::OnEditAlphabet(wxCommandEvent&) {
    Prompts& prompts = main_->Host().UserPrompts();
    // The editor starts from the rows shown in the panel, which may differ from the library's copy
    // of the alphabet.
    const vrb::Alphabet shown{alphabetName_, alphaPanel_->Capital(), alphaPanel_->Smaller(),
                              alphaPanel_->Codings(), hintText_};
    AlphabetEditorV editor(this, main_->Workbench().alphabets(), main_->Host(), prompts, shown,
                           fontName_->GetValue(), encoding_, fontFixedWidth_);
    if (prompts.ShowModal(editor) != wxID_OK) return;
    // The editor has added its alphabet to the library: take its rows, hint
    // and font, and choose it.
    fontFixedWidth_ = editor.FixedWidth();
    SetProjectFont(editor.FaceName(), editor.Encoding(), editor.Charset());
    // FillAlphabets rebuilds the choice, so the editor's new alphabet appears and is selected with
    // its rows and hint.
    FillAlphabets(editor.Result().name);
}

void VrbProject::OnComments(wxCommandEvent&) {
    // Both radio buttons of the group route here, so the state is read from commentsOn_ rather
    // than from the event.
    EnableCommentFields(commentsOn_->GetValue());
}

void VrbProject::OnReferences(wxCommandEvent&) {
    EnableReferenceFields(refsType1_->GetValue());
}

void VrbProject::OnLetter(wxCommandEvent&) {
    // newProject_ and the dialog's own letter arrays go to the letter dialog; the modal result is
    // not used.
    LetterDialog dialog(this, newProject_, refvalue_, refmeaning_, encoding_);
    main_->Host().UserPrompts().ShowModal(dialog);
}

void VrbProject::OnBuildVocabulary(wxCommandEvent&) {
    merge_->Enable(buildVocab_->GetValue());
    separate_->Enable(buildVocab_->GetValue());
}

void VrbProject::OnSave(wxCommandEvent&) {
    // Both Save and Save2 are routed to this handler by the event table; the dialog stays open.
    SaveFromDialog(*main_, *this);
}

void VrbProject::OnOk(wxCommandEvent&) {
    // Validation, commit and closing are all done by AcceptDialog.
    AcceptDialog(*main_, *this);
}

void VrbProject::OnCancel(wxCommandEvent&) {
    // Also reached by Escape, through SetEscapeId in the constructor.
    FinishDialog(*this, wxID_CANCEL);
}

}  // namespace vrb::gui
