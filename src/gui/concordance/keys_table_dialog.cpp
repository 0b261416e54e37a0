/*
 * Shows the Concordance page's keys table in a dialog whose model_ is built from the table and the
 * key box text. The grid shows the model's rows in columns 1 to 3, with choice editors in columns
 * 1 and 2, and a read-only column 0 holding "X" at the model's marked row. Clicking column 0 moves
 * the mark; OK copies the grid back into the model before the dialog closes, and
 * ShowKeysTableDialog then applies the model's result to the table and the page. The free
 * functions import, export and clear the workbench's keys table, asking for files through the
 * host.
 */
#include "concordance/keys_table_dialog.h"

#include <wx/dcclient.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>

#include "alphabet/encodings.h"
#include "app/gui_host.h"

namespace vrb::gui {

namespace {

const char* const kKeysTableWildcard = "Text files (*.txt)|*.txt";
const char* const kKeysTableFileName = "KeysTable.txt";
// Minimum widths in pixels of the four columns, widened below to fit each heading.
constexpr int kColumnWidths[] = {20, 70, 70, 400};

// An empty string when the path cannot be converted to a file name.
std::string PathOf(const wxString& path) {
    const wxCharBuffer buffer = path.fn_str();
    return buffer.data() != nullptr ? std::string(buffer.data()) : std::string();
}

}  // namespace

wxBEGIN_EVENT_TABLE(KeysTable, wxDialog) EVT_GRID_CELL_LEFT_CLICK(KeysTable::OnCellLeftClick)
    EVT_BUTTON(wxID_OK, KeysTable::OnOk) EVT_BUTTON(wxID_CANCEL, KeysTable::OnCancel)
        wxEND_EVENT_TABLE()

            KeysTable::KeysTable(wxWindow* parent, const vrb::KeysTable& table,
                                 const std::string& keyBoxText, wxFontEncoding encoding)
    : wxDialog(parent, wxID_ANY, "Keys Table", wxDefaultPosition, wxSize(600, 250),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(table, keyBoxText),
      encoding_(encoding) {
    grid_ = new wxGrid(this, wxID_ANY);
    const int rows = static_cast<int>(model_.rows.size());
    // One grid row per model row; the four columns follow kKeysTableColumns.
    grid_->CreateGrid(rows, 4);
    grid_->SetRowLabelSize(0);
    grid_->SetColLabelSize(20);
    for (int c = 0; c < 4; ++c) {
        grid_->SetColLabelValue(c, vrb::kKeysTableColumns[c]);
        // Wide enough for its heading in this platform's label font.
        wxClientDC dc(grid_->GetGridColLabelWindow());
        dc.SetFont(grid_->GetLabelFont());
        // Example: a heading 60 pixels wide needs 76, so a column with a 70-pixel minimum gets 76.
        const int label = dc.GetTextExtent(vrb::kKeysTableColumns[c]).GetWidth() + 16;
        grid_->SetColSize(c, std::max(kColumnWidths[c], label));
    }
    wxArrayString choices, modifiers;
    for (const char* c : vrb::kKeyChoices) choices.Add(c);
    for (const char* m : vrb::kModifiers) modifiers.Add(m);
    // The grid takes ownership of each column attribute and its editor.
    auto* readOnly = new wxGridCellAttr;
    readOnly->SetReadOnly();
    grid_->SetColAttr(0, readOnly);
    auto* choiceColumn = new wxGridCellAttr;
    choiceColumn->SetEditor(new wxGridCellChoiceEditor(choices));
    grid_->SetColAttr(1, choiceColumn);
    auto* modifierColumn = new wxGridCellAttr;
    modifierColumn->SetEditor(new wxGridCellChoiceEditor(modifiers));
    grid_->SetColAttr(2, modifierColumn);
    for (int r = 0; r < rows; ++r) {
        const vrb::KeysTableRow& row = model_.rows[static_cast<size_t>(r)];
        // Model strings are bytes in the display encoding and are converted both ways with it.
        grid_->SetCellValue(r, 1, ToWx(row.keyChoice, encoding_));
        grid_->SetCellValue(r, 2, ToWx(row.modifier, encoding_));
        grid_->SetCellValue(r, 3, ToWx(row.keys, encoding_));
    }
    ShowMark();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid_, 1, wxEXPAND | wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizer(top);
    Layout();
}

void KeysTable::ShowMark() {
    // Every other row's mark is cleared, so only one "X" shows.
    for (int r = 0; r < grid_->GetNumberRows(); ++r)
        grid_->SetCellValue(r, 0, r == model_.marked() ? "X" : "");
}

void KeysTable::ReadGrid() {
    // Text still in an open cell editor would otherwise be left out of the model.
    if (grid_->IsCellEditControlEnabled()) grid_->SaveEditControlValue();
    for (int r = 0; r < grid_->GetNumberRows(); ++r) {
        vrb::KeysTableRow& row = model_.rows[static_cast<size_t>(r)];
        row.keyChoice = FromWx(grid_->GetCellValue(r, 1), encoding_);
        row.modifier = FromWx(grid_->GetCellValue(r, 2), encoding_);
        row.keys = FromWx(grid_->GetCellValue(r, 3), encoding_);
    }
}

void KeysTable::OnCellLeftClick(wxGridEvent& event) {
    if (event.GetCol() == 0) {
        model_.mark(event.GetRow());
        ShowMark();
    } else {
        event.Skip();  // the cell editors
    }
}

void KeysTable::OnOk(wxCommandEvent&) {
    ReadGrid();
    FinishDialog(*this, wxID_OK);
}

void KeysTable::OnCancel(wxCommandEvent&) {
    FinishDialog(*this, wxID_CANCEL);
}

bool ShowKeysTableDialog(wxWindow* parent, vrb::Pages& pages, GuiHost& host) {
    vrb::KeysTable& table = pages.bench().keysTable();
    KeysTable dialog(parent, table, pages.concordancePage.keyText, host.DisplayEncoding());
    // On Cancel, the table and the page stay as they were.
    if (host.UserPrompts().ShowModal(dialog) != wxID_OK) return false;
    // The table and the page change only after OK, from the model ReadGrid filled.
    vrb::applyKeysTableResult(dialog.Model().ok(table), pages.concordancePage);
    return true;
}

int ImportKeysTable(wxWindow* parent, vrb::Pages& pages, GuiHost& host) {
    const wxString path =
        host.UserPrompts().ChooseFile(parent, "Choose a file", wxEmptyString, kKeysTableFileName,
                                      kKeysTableWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // An empty path means no file was chosen.
    if (path.empty()) return -1;
    int added = 0;
    // On failure the message is shown and whatever count the import left in added is returned.
    if (!vrb::importKeysTableFile(PathOf(path), pages.bench().keysTable(), &added))
        host.showMessage("Cannot open file " + PathOf(path));
    return added;
}

bool ExportKeysTable(wxWindow* parent, vrb::Pages& pages, GuiHost& host) {
    const wxString path =
        host.UserPrompts().ChooseFile(parent, "Choose a file", wxEmptyString, kKeysTableFileName,
                                      kKeysTableWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty()) return false;
    // The page's current key is written with the table.
    if (vrb::exportKeysTableFile(PathOf(path), pages.bench().keysTable(),
                                 vrb::pageKeyOf(pages.concordancePage)))
        return true;
    host.showMessage("Cannot write file " + PathOf(path));
    return false;
}

void ClearKeysTable(vrb::Pages& pages) {
    pages.bench().keysTable().clear();
}

}  // namespace vrb::gui
