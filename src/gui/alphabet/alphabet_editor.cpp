/*
 * Builds and drives the alphabet editor dialog and its two file windows. The editor keeps its
 * working alphabet in model_ and mirrors it into the name and hint boxes, the three row boxes, the
 * counters, the grid, the font view and the sample explanation. Edits flow the other way: a box or
 * grid cell writes into model_, and then ShowGrid, ShowCounters and ShowSample redraw the derived
 * views. The filling_ flag keeps the editor's own writes to the row boxes from being read back
 * into the model. Open and Save share one layout from BuildFileWindow, and each writes its chosen
 * directory back into folder_, so the next window starts there.
 */
#include "alphabet/alphabet_editor.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>

#include <filesystem>

#include "alphabet/alphabet_file.h"
#include "alphabet/alphabet_ids.h"
#include "alphabet/character_pages.h"
#include "alphabet/code_pages.h"
#include "alphabet/encodings.h"
#include "alphabet/font_choice.h"
#include "app/prompts.h"

namespace vrb::gui {

namespace {

// Point size of the font that ApplyFont gives the row boxes, the font view, the grid cells and the
// character buttons.
constexpr int kRowFontSize = 11;

// Converts through fn_str, the file-name encoding. When no buffer comes back, the result is an
// empty path rather than a null pointer handed to the path constructor.
std::filesystem::path FilePath(const wxString& path) {
    const wxCharBuffer bytes = path.fn_str();
    return std::filesystem::path(bytes.data() != nullptr ? bytes.data() : "");
}

// Joins with exactly one slash: ("docs", "x") gives "docs/x", ("docs/", "x") also gives "docs/x",
// and an empty folder gives just "x".
wxString JoinPath(const wxString& folder, const wxString& name) {
    if (folder.empty()) return name;
    if (folder.Last() == '/') return folder + name;
    return folder + "/" + name;
}

// Directory, Filename, Browse and a radio box: the body of both file windows.
void BuildFileWindow(wxDialog* dialog, Prompts& prompts, const wxString& folder,
                     const wxString& first, const wxString& second, wxTextCtrl*& directory,
                     wxTextCtrl*& fileName, wxRadioBox*& choice, long browseStyle) {
    // The new controls go back through the reference parameters, so each dialog keeps its own
    // pointers. The directory starts at folder and the name at the default alphabet file name.
    directory = new wxTextCtrl(dialog, wxID_ANY, folder, wxDefaultPosition, wxSize(320, -1));
    fileName = new wxTextCtrl(dialog, wxID_ANY, vrb::kDefaultAlphabetFileName);
    auto* browse = new wxButton(dialog, kIdAlphabetBrowse, "Browse");
    const wxString choices[] = {first, second};
    // Radio index 0 is first and 1 is second. AlphabetOpen::Merge tests for 0 and
    // AlphabetSave::SaveAll tests for 1, so the order of the two labels decides the meaning.
    choice = new wxRadioBox(dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2,
                            choices, 1, wxRA_SPECIFY_COLS);

    // Three columns: label, growing text box, then Browse. The spacer fills the third cell of the
    // Filename row so the grid stays aligned.
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(dialog, wxID_ANY, "Directory:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(directory, 1, wxEXPAND);
    grid->Add(browse, 0);
    grid->Add(new wxStaticText(dialog, wxID_ANY, "Filename:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(fileName, 1, wxEXPAND);
    grid->AddSpacer(0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(dialog, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(dialog, wxID_CANCEL, "Cancel"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 8);
    sizer->Add(choice, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    dialog->SetSizerAndFit(sizer);

    // Browse opens the chooser at the current directory and name. An empty answer means the user
    // cancelled and leaves both boxes unchanged. Otherwise the path is split back into folder and
    // full name, and ChangeValue sends no text events.
    browse->Bind(
        wxEVT_BUTTON, [dialog, &prompts, directory, fileName, browseStyle](wxCommandEvent&) {
            const wxString path =
                prompts.ChooseFile(dialog, "Choose a file", directory->GetValue(),
                                   fileName->GetValue(), vrb::kAlphabetFileFilter, browseStyle);
            if (path.empty()) return;
            const wxFileName name(path);
            directory->ChangeValue(name.GetPath());
            fileName->ChangeValue(name.GetFullName());
        });
    // OK and Cancel end the window through FinishDialog with the matching id, which the callers
    // compare with wxID_OK.
    dialog->Bind(
        wxEVT_BUTTON, [dialog](wxCommandEvent&) { FinishDialog(*dialog, wxID_OK); }, wxID_OK);
    dialog->Bind(
        wxEVT_BUTTON, [dialog](wxCommandEvent&) { FinishDialog(*dialog, wxID_CANCEL); },
        wxID_CANCEL);
}

}  // namespace

// Every row box registers as a keypad target, so giving it the focus makes it the box the KeyPad
// writes into.
MyTextCtrl3::MyTextCtrl3(wxWindow* parent, int id)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(420, -1)) {
    RegisterKeyPadTarget(this);
}

CodingsText::CodingsText(wxWindow* parent, int id) : MyTextCtrl3(parent, id) {
    // In a wxEVT_CHAR handler, Skip passes the key on to the control, and not skipping drops it.
    Bind(wxEVT_CHAR, [](wxKeyEvent& event) {
        if (Accepts(event)) event.Skip();  // anything else is swallowed
    });
}

bool CodingsText::Accepts(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Shortcuts (copy, paste, select all) and the editing and navigation
    // keys pass; so do the characters a codes row may hold.
    if (event.ControlDown() || event.AltDown()) return true;
    // Below WXK_SPACE are keys such as Backspace, Tab and Enter. WXK_START and above are the
    // non-character keys, such as arrows and function keys.
    if (key < WXK_SPACE || key == WXK_DELETE || key >= WXK_START) return true;
    // Every other key is kept only when vrb::isCodingsCharacter accepts its code.
    return vrb::isCodingsCharacter(key);
}

// Starts with kSpareGridRows rows; ShowGrid later sets the row count to the model's. The labels
// array has four entries, so kEditorGridColumns must not exceed four.
MyGrid::MyGrid(wxWindow* parent, int id) : wxGrid(parent, id, wxDefaultPosition, wxSize(290, 360)) {
    CreateGrid(vrb::kSpareGridRows, vrb::kEditorGridColumns);
    // Row labels are hidden; the position column serves as the index.
    SetRowLabelSize(0);
    const char* labels[] = {"position", "capital", "small", "codes"};
    for (int c = 0; c < vrb::kEditorGridColumns; ++c) SetColLabelValue(c, labels[c]);
    // Only the position column is read-only and grey. SetColAttr takes over the reference created
    // here.
    auto* position = new wxGridCellAttr;
    position->SetReadOnly();
    position->SetTextColour(*wxLIGHT_GREY);
    SetColAttr(vrb::kGridPosition, position);
    SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    SetDefaultColSize(64);
}

// Open offers merge (index 0) or overwrite, and its chooser accepts only existing files.
AlphabetOpen::AlphabetOpen(wxWindow* parent, Prompts& prompts, const wxString& folder)
    : wxDialog(parent, wxID_ANY, "Open Alphabet"), prompts_(prompts) {
    BuildFileWindow(this, prompts_, folder, "Merge alphabets with current list",
                    "Overwrite the current list", directory_, fileName_, choice_,
                    wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

wxString AlphabetOpen::Path() const {
    return JoinPath(directory_->GetValue(), fileName_->GetValue());
}

// Save offers custom-only (index 0) or all (index 1, which SaveAll reports).
AlphabetSave::AlphabetSave(wxWindow* parent, Prompts& prompts, const wxString& folder)
    : wxDialog(parent, wxID_ANY, "Save Alphabet"), prompts_(prompts) {
    BuildFileWindow(this, prompts_, folder, "Only save the custom alphabet", "Save all alphabets",
                    directory_, fileName_, choice_, wxFD_SAVE);
}

wxString AlphabetSave::Path() const {
    return JoinPath(directory_->GetValue(), fileName_->GetValue());
}

AlphabetEditorV::AlphabetEditorV(wxWindow* owner, vrb::AlphabetSet& set, vrb::Host& host,
                                 Prompts& prompts, const vrb::Alphabet& start, const wxString& face,
                                 wxFontEncoding encoding, bool fixedWidth)
    : wxDialog(owner, wxID_ANY, "Alphabet Editor", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      set_(set),
      host_(host),
      prompts_(prompts),
      face_(face),
      encoding_(encoding),
      fixedWidth_(fixedWidth) {
    // model_ is set up from start first, so the name and hint boxes below can be created with its
    // values.
    model_.basedOn(start);
    // Open and Save start in the user's documents folder until a file window changes folder_.
    folder_ = wxStandardPaths::Get().GetDocumentsDir();

    auto* file = new wxButton(this, wxID_ANY, "&File");
    // Read-only, so the user can only pick an entry of the set. FillBasedOn fills it at the end of
    // the constructor.
    basedOn_ = new wxComboBox(this, kIdBasedOn, wxEmptyString, wxDefaultPosition, wxSize(160, -1),
                              0, nullptr, wxCB_READONLY);
    name_ = new wxTextCtrl(this, wxID_ANY, ToWx(model_.name, encoding_));
    hint_ = new wxTextCtrl(this, wxID_ANY, ToWx(model_.hint, encoding_));
    capital_ = new MyTextCtrl3(this, kIdCapitalBox);
    small_ = new MyTextCtrl3(this, kIdSmallBox);
    codes_ = new CodingsText(this, kIdCodesBox);
    // One counter per row box, in the order capital, small, codes. ShowCounters and Counter index
    // counters_ the same way.
    for (auto& counter : counters_) counter = new wxStaticText(this, wxID_ANY, "0");
    grid_ = new MyGrid(this, kIdEditorGrid);

    auto* notebook = new wxNotebook(this, wxID_ANY);
    auto* characters = new wxPanel(notebook, wxID_ANY);
    view_ = new SymbolView(characters);
    // A click on a character button calls PressSymbol with its code, and view_ shows the character
    // under the mouse.
    pages_ =
        new CharacterPages(characters, encoding_, view_, [this](int code) { PressSymbol(code); });
    auto* characterSizer = new wxBoxSizer(wxVERTICAL);
    characterSizer->Add(pages_, 1, wxEXPAND);
    characterSizer->Add(view_, 0, wxEXPAND | wxTOP, 4);
    characters->SetSizer(characterSizer);
    notebook->AddPage(characters, "Characters");
    // The Font page shows the three rows as plain text, and ShowGrid rewrites it.
    fontView_ = new wxTextCtrl(notebook, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY);
    notebook->AddPage(fontView_, "Font");
    auto* samplePage = new wxPanel(notebook, wxID_ANY);
    sample_ = new wxTextCtrl(samplePage, wxID_ANY, "Sample words");
    // Read-only, with a 9-point teletype font and horizontal scrolling. ShowSample rewrites it
    // whenever the sample words or the rows change.
    explanation_ = new wxTextCtrl(samplePage, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    explanation_->SetFont(
        wxFont(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    auto* sampleSizer = new wxBoxSizer(wxVERTICAL);
    sampleSizer->Add(new wxStaticText(samplePage, wxID_ANY, "Words to read with this alphabet:"), 0,
                     wxBOTTOM, 3);
    sampleSizer->Add(sample_, 0, wxEXPAND | wxBOTTOM, 4);
    sampleSizer->Add(explanation_, 1, wxEXPAND);
    samplePage->SetSizer(sampleSizer);
    notebook->AddPage(samplePage, "Sample");

    // Top: File, Based on, name and hint.
    auto* top = new wxFlexGridSizer(2, 4, 6);
    top->AddGrowableCol(1);
    const int label = wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT;
    top->Add(new wxStaticText(this, wxID_ANY, "Based on:"), 0, label);
    top->Add(basedOn_, 0);
    top->Add(new wxStaticText(this, wxID_ANY, "To be known as:"), 0, label);
    top->Add(name_, 1, wxEXPAND);
    top->Add(new wxStaticText(this, wxID_ANY, "Hint:"), 0, label);
    top->Add(hint_, 1, wxEXPAND);

    // Each row has a label, a stretching box and its counter, added in the same order as
    // counters_.
    auto* rows = new wxFlexGridSizer(3, 2, 6);
    rows->AddGrowableCol(1);
    const char* rowLabels[] = {"Capital:", "  Small:", "Codes:"};
    wxTextCtrl* boxes[] = {capital_, small_, codes_};
    for (int i = 0; i < 3; ++i) {
        rows->Add(new wxStaticText(this, wxID_ANY, rowLabels[i]), 0, label);
        rows->Add(boxes[i], 1, wxEXPAND);
        rows->Add(counters_[i], 0, wxALIGN_CENTER_VERTICAL);
    }

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(grid_, 0, wxEXPAND | wxRIGHT, 8);
    middle->Add(notebook, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdEditorFont, "Font"), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdEditorOk, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdEditorCancel, "Cancel"), 0);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(file, 0, wxLEFT | wxTOP, 8);
    sizer->Add(top, 0, wxEXPAND | wxALL, 8);
    sizer->Add(rows, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(middle, 1, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    // Escape sends the Cancel id, so it ends the dialog through the same handler as the Cancel
    // button.
    SetEscapeId(kIdEditorCancel);

    // The File menu.
    file->Bind(wxEVT_BUTTON, [this, file](wxCommandEvent&) {
        // A stack menu is shown modally by PopupMenu just below the File button. Its commands
        // reach OnFileMenu through the wxEVT_MENU bindings below.
        wxMenu menu;
        menu.Append(kIdAlphabetFileOpen, "&Open\tCtrl-O");
        menu.Append(kIdAlphabetFileSave, "&Save\tCtrl-S");
        PopupMenu(&menu, file->GetPosition() + wxPoint(0, file->GetSize().y));
    });
    // The accelerators send the same ids as the menu entries, so Ctrl-O and Ctrl-S work without
    // opening the menu.
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'O', kIdAlphabetFileOpen},
                                 {wxACCEL_CTRL, 'S', kIdAlphabetFileSave}};
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
    Bind(wxEVT_MENU, &AlphabetEditorV::OnFileMenu, this, kIdAlphabetFileOpen);
    Bind(wxEVT_MENU, &AlphabetEditorV::OnFileMenu, this, kIdAlphabetFileSave);

    Bind(
        wxEVT_COMBOBOX, [this](wxCommandEvent&) { BaseOn(basedOn_->GetSelection()); }, kIdBasedOn);
    // Each row box feeds OnRowText and, on focus, becomes lastBox_ for PressSymbol. Skip lets the
    // focus handler bound by MyTextCtrl3 run too.
    for (wxTextCtrl* box : boxes) {
        box->Bind(wxEVT_TEXT, &AlphabetEditorV::OnRowText, this);
        box->Bind(wxEVT_SET_FOCUS, [this, box](wxFocusEvent& event) {
            event.Skip();
            lastBox_ = box;
        });
    }
    // Until a row box has had the focus, symbols go into the capital row.
    lastBox_ = capital_;
    // Name and hint are copied into model_ on every keystroke; nothing else is redrawn.
    name_->Bind(wxEVT_TEXT,
                [this](wxCommandEvent&) { model_.name = FromWx(name_->GetValue(), encoding_); });
    hint_->Bind(wxEVT_TEXT,
                [this](wxCommandEvent&) { model_.hint = FromWx(hint_->GetValue(), encoding_); });
    sample_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowSample(); });
    grid_->Bind(wxEVT_GRID_CELL_CHANGED, &AlphabetEditorV::OnGridChanged, this);
    Bind(wxEVT_BUTTON, &AlphabetEditorV::OnFont, this, kIdEditorFont);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { TryAccept(); }, kIdEditorOk);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { FinishDialog(*this, wxID_CANCEL); },
        kIdEditorCancel);

    // Selects start's name in Based on. ApplyFont then sets the fonts and calls ShowModel, which
    // fills the boxes, grid, counters and sample for the first time.
    FillBasedOn(start.name);
    ApplyFont();
    // After fitting, the dialog grows to at least 860 by 620 pixels; a larger fitted size is kept.
    SetSize(wxSize(std::max(GetSize().x, 860), std::max(GetSize().y, 620)));
    CentreOnParent();
}

// Any column outside 0 to 2 gives null instead of reading past counters_.
wxStaticText* AlphabetEditorV::Counter(int column) const {
    return column >= 0 && column < 3 ? counters_[column] : nullptr;
}

// Walks the code page rows in order and returns the first nonzero charset among rows whose wx
// encoding equals encoding_. Returns 0 when none matches.
int AlphabetEditorV::Charset() const {
    for (const vrb::CodePageRow& row : vrb::codePageRows()) {
        if (WxEncodingOf(row) == encoding_ && row.charset != 0) return row.charset;
    }
    return 0;
}

// Rebuilds the list in the set's order, so a combo index equals a set index, as BaseOn expects.
// When indexOf gives a negative index, nothing is selected.
void AlphabetEditorV::FillBasedOn(const std::string& selected) {
    basedOn_->Clear();
    for (const vrb::Alphabet& a : set_.alphabets()) basedOn_->Append(ToWx(a.name, encoding_));
    const int at = set_.indexOf(selected);
    if (at >= 0) basedOn_->SetSelection(at);
}

// Ignores indexes outside the set, such as -1 for no selection. Otherwise the model is rebased on
// that alphabet and every view refreshes.
void AlphabetEditorV::BaseOn(int index) {
    if (index < 0 || static_cast<size_t>(index) >= set_.size()) return;
    model_.basedOn(set_.at(static_cast<size_t>(index)));
    ShowModel();
}

// OnRowText returns early while filling_ is set, so these writes are never read back into the
// model half-way. The derived views refresh only once all boxes hold the new values.
void AlphabetEditorV::ShowModel() {
    filling_ = true;
    capital_->ChangeValue(ToWx(model_.capital, encoding_));
    small_->ChangeValue(ToWx(model_.smaller, encoding_));
    codes_->ChangeValue(ToWx(model_.codings, encoding_));
    name_->ChangeValue(ToWx(model_.name, encoding_));
    hint_->ChangeValue(ToWx(model_.hint, encoding_));
    filling_ = false;
    ShowGrid();
    ShowCounters();
    ShowSample();
}

// Grows or shrinks the grid at its end to model_.gridRows(), then rewrites every cell. For
// example, with 40 rows shown and 12 needed, DeleteRows(12, 28) removes rows 12 to 39. BeginBatch
// and EndBatch hold off repainting until all cells are set.
void AlphabetEditorV::ShowGrid() {
    const int rows = model_.gridRows();
    grid_->BeginBatch();
    if (grid_->GetNumberRows() < rows) grid_->AppendRows(rows - grid_->GetNumberRows());
    if (grid_->GetNumberRows() > rows) grid_->DeleteRows(rows, grid_->GetNumberRows() - rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < vrb::kEditorGridColumns; ++c) {
            grid_->SetCellValue(r, c, ToWx(model_.cell(r, c), encoding_));
        }
    }
    grid_->EndBatch();
    fontView_->ChangeValue(ToWx(model_.capital, encoding_) + "\n" +
                           ToWx(model_.smaller, encoding_) + "\n" +
                           ToWx(model_.codings, encoding_));
}

void AlphabetEditorV::ShowCounters() {
    const vrb::RowCounters c = model_.counters();
    counters_[0]->SetLabel(c.capital);
    counters_[1]->SetLabel(c.small);
    counters_[2]->SetLabel(c.codes);
}

// Runs the sample words through the alphabet model_ describes now, converting in both directions
// with encoding_.
void AlphabetEditorV::ShowSample() {
    const std::string text =
        vrb::explainSample(model_.alphabet(), FromWx(sample_->GetValue(), encoding_));
    explanation_->ChangeValue(ToWx(text, encoding_));
}

// Rebuilds font_ from face_ and encoding_. If wx cannot make that font, the boxes and grid keep
// their old one, but the character pages still relabel for the encoding and ShowModel reconverts
// all text.
void AlphabetEditorV::ApplyFont() {
    font_ = wxFont(kRowFontSize, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                   false, face_, encoding_);
    if (font_.IsOk()) {
        for (wxTextCtrl* box :
             {static_cast<wxTextCtrl*>(capital_), static_cast<wxTextCtrl*>(small_),
              static_cast<wxTextCtrl*>(codes_), fontView_}) {
            box->SetFont(font_);
        }
        grid_->SetDefaultCellFont(font_);
    }
    pages_->SetCharacterFont(font_, encoding_);
    view_->SetSymbolFont(font_);
    ShowModel();
}

void AlphabetEditorV::TakeRow(wxTextCtrl* box, std::string& row) {
    row = FromWx(box->GetValue(), encoding_);
}

// Skip lets the control's own handling continue. Any row edit reloads all three rows, then redraws
// the grid, counters and sample. The boxes themselves are not rewritten, so the caret stays where
// it is.
void AlphabetEditorV::OnRowText(wxCommandEvent& event) {
    event.Skip();
    if (filling_) return;
    TakeRow(capital_, model_.capital);
    TakeRow(small_, model_.smaller);
    TakeRow(codes_, model_.codings);
    ShowGrid();
    ShowCounters();
    ShowSample();
}

// The new cell text goes into the model at once, so an OK or Save that follows sees it even before
// the deferred redraw runs.
void AlphabetEditorV::OnGridChanged(wxGridEvent& event) {
    model_.setCell(event.GetRow(), event.GetCol(),
                   FromWx(grid_->GetCellValue(event.GetRow(), event.GetCol()), encoding_));
    // The grid is still inside its own event: redraw it afterwards.
    CallAfter([this] { ShowModel(); });
}

// Finishes an open cell editor before OK or Save take the model. The text is read from the
// editor's control before DisableCellEditControl, and DecRef releases the reference GetCellEditor
// added. Empty text is not written, so that cell keeps its stored value.
void AlphabetEditorV::CommitGridEdit() {
    if (!grid_->IsCellEditControlEnabled()) return;
    const int row = grid_->GetGridCursorRow();
    const int col = grid_->GetGridCursorCol();
    wxGridCellEditor* editor = grid_->GetCellEditor(row, col);
    auto* control = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    const wxString text = control != nullptr ? control->GetValue() : wxString();
    editor->DecRef();
    grid_->DisableCellEditControl();
    if (!text.empty()) {
        grid_->SetCellValue(row, col, text);
        model_.setCell(row, col, FromWx(text, encoding_));
    }
    ShowModel();
}

// With a grid cell editor open and backed by a text control, the character goes into that editor.
// Otherwise it goes into lastBox_, the row box that last had the focus.
void AlphabetEditorV::PressSymbol(int code) {
    if (grid_->IsCellEditControlEnabled()) {
        wxGridCellEditor* editor =
            grid_->GetCellEditor(grid_->GetGridCursorRow(), grid_->GetGridCursorCol());
        auto* control = dynamic_cast<wxTextCtrl*>(editor->GetControl());
        editor->DecRef();
        if (control != nullptr) {
            InsertCharacter(control, code, encoding_);
            return;
        }
    }
    InsertCharacter(lastBox_, code, encoding_);
}

// The pending grid edit and the name and hint boxes are copied into model_ before the check, so
// the alphabet checked is the one on screen. On failure the dialog stays open and false is
// returned.
bool AlphabetEditorV::TryAccept() {
    CommitGridEdit();
    model_.name = FromWx(name_->GetValue(), encoding_);
    model_.hint = FromWx(hint_->GetValue(), encoding_);
    if (!vrb::acceptEditorAlphabet(model_.alphabet(), set_, host_).ok) return false;
    FinishDialog(*this, wxID_OK);
    return true;
}

// Cancelling changes nothing. On OK, all three settings are taken and ApplyFont re-renders every
// view with the new encoding.
void AlphabetEditorV::OnFont(wxCommandEvent&) {
    FontChoice dialog(this, prompts_, fixedWidth_, face_, encoding_);
    if (prompts_.ShowModal(dialog) != wxID_OK) return;
    fixedWidth_ = dialog.FixedWidth();
    face_ = dialog.FaceName();
    encoding_ = dialog.Encoding();
    ApplyFont();
}

// Only the Open and Save ids are bound here, so any id other than Open means Save.
void AlphabetEditorV::OnFileMenu(wxCommandEvent& event) {
    if (event.GetId() == kIdAlphabetFileOpen) {
        OpenAlphabetFile();
    } else {
        SaveAlphabetFile();
    }
}

// folder_ is updated before loading, whatever the outcome. The current Based on entry is
// remembered by name because the load changes the set and FillBasedOn rebuilds the list; the entry
// is reselected if that name is still present. model_ and the boxes stay as they were.
void AlphabetEditorV::OpenAlphabetFile() {
    AlphabetOpen dialog(this, prompts_, folder_);
    if (prompts_.ShowModal(dialog) != wxID_OK) return;
    folder_ = dialog.Directory()->GetValue();
    const std::string current = FromWx(basedOn_->GetStringSelection(), encoding_);
    vrb::loadAlphabetFile(FilePath(dialog.Path()), dialog.Merge(), set_, host_);
    FillBasedOn(current);
}

// Pending grid edits and the name and hint are committed before writing, so the file gets what is
// on screen. dialog.SaveAll() is true for the second choice. On failure, the returned error text
// is read as UTF-8 and shown with the path.
void AlphabetEditorV::SaveAlphabetFile() {
    AlphabetSave dialog(this, prompts_, folder_);
    if (prompts_.ShowModal(dialog) != wxID_OK) return;
    folder_ = dialog.Directory()->GetValue();
    CommitGridEdit();
    model_.name = FromWx(name_->GetValue(), encoding_);
    model_.hint = FromWx(hint_->GetValue(), encoding_);
    std::string error;
    if (!vrb::saveAlphabetFile(FilePath(dialog.Path()), dialog.SaveAll(), set_, model_.alphabet(),
                               &error)) {
        prompts_.ShowMessage(this, "The alphabet file " + dialog.Path() +
                                       " could not be written: " + wxString::FromUTF8(error));
    }
}

}  // namespace vrb::gui
