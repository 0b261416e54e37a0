// The "Keys Table" dialog, a view of the core's KeysTableDialogModel: one
// grid of the keys table's rows and seven spare rows, "X" marking the row
// the Concordance page takes at OK. Also Tools > Import, Export and Clear
// Keys Table.
#pragma once

#include <wx/dialog.h>
#include <wx/grid.h>

#include "pages/keys_table_dialog_model.h"

namespace vrb::gui {

class GuiHost;

class KeysTable : public wxDialog {
  public:
    // The grid from table, the row of keyBoxText marked.
    KeysTable(wxWindow* parent, const vrb::KeysTable& table, const std::string& keyBoxText,
              wxFontEncoding encoding);

    wxGrid* Grid() const { return grid_; }
    vrb::KeysTableDialogModel& Model() { return model_; }
    // The model's rows as the grid holds them now (an open cell editor's
    // text included).
    void ReadGrid();

  private:
    void ShowMark();
    void OnCellLeftClick(wxGridEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    vrb::KeysTableDialogModel model_;
    wxFontEncoding encoding_;
    wxGrid* grid_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The Concordance page's "Edit Keys table" button: runs the dialog on the
// workbench's keys table. After OK (true) the table holds the grid's rows and
// the page's key box, Key Choice and Modifier hold the marked row; the page
// then shows its model again and its row count with
// keysTableCountText(rows, true).
bool ShowKeysTableDialog(wxWindow* parent, vrb::Pages& pages, GuiHost& host);

// Tools > "Import Keys Table": rows added from the chosen file, -1 when no
// file was chosen. The row count label shows keysTableCountText(rows) when
// rows were added.
int ImportKeysTable(wxWindow* parent, vrb::Pages& pages, GuiHost& host);
// Tools > "Export Keys Table": the table and the page's key. False when no
// file was chosen or it could not be written (reported).
bool ExportKeysTable(wxWindow* parent, vrb::Pages& pages, GuiHost& host);
// Tools > "Clear Keys Table": empties the table; the row count label then
// shows an empty string.
void ClearKeysTable(vrb::Pages& pages);

}  // namespace vrb::gui
