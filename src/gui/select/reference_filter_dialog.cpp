/*
 * Edits the reference filter's select and stop tables through a FilterDialogModel built from the
 * clause letters. The constructor loads the model from the filter text and tables, then builds one
 * notebook page with a wxGrid for each grid kind: column 0 holds a state, and each letter gets its
 * own column. Cells go from model to control in ShowGrid and from control to model in ReadGrids.
 * ReadGrids runs before New changes the model and before OK validates, so typed text is kept. OK
 * either greys the bad cell the model reports and keeps the dialog open, or stores the model into
 * the tables and closes.
 */
#include "select/reference_filter_dialog.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "alphabet/encodings.h"
#include "app/gui_host.h"
#include "pages/pages.h"
#include "select/select_ids.h"

namespace vrb::gui {

// Both New buttons share OnNew and are told apart by id; cell changes in either grid go to OnGrid.
wxBEGIN_EVENT_TABLE(ReferenceFilterDialog, wxDialog)
    EVT_BUTTON(kIdSelectNew, ReferenceFilterDialog::OnNew) EVT_BUTTON(kIdStopNew,
                                                                      ReferenceFilterDialog::OnNew)
        EVT_BUTTON(wxID_OK, ReferenceFilterDialog::OnOk) EVT_BUTTON(wxID_CANCEL,
                                                                    ReferenceFilterDialog::OnCancel)
            EVT_GRID_CMD_CELL_CHANGED(kIdSelectGrid, ReferenceFilterDialog::OnGrid)
                EVT_GRID_CMD_CELL_CHANGED(kIdStopGrid, ReferenceFilterDialog::OnGrid)
                    wxEND_EVENT_TABLE()

                        ReferenceFilterDialog::ReferenceFilterDialog(wxWindow* parent,
                                                                     const std::string& letters,
                                                                     const std::string& filterText,
                                                                     vrb::FilterTables& tables,
                                                                     GuiHost& host)
    : wxDialog(parent, wxID_ANY, "Filter", wxDefaultPosition, wxSize(450, 350),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      tables_(tables),
      host_(host),
      model_(letters) {
    // With no letter kept, the constructor returns before creating any control, leaving notebook_
    // and grids_ null; callers check Empty() and do not show the dialog.
    if (model_.empty()) return;
    model_.load(filterText, tables_, host_);

    notebook_ = new wxNotebook(this, wxID_ANY);
    // Indexed by k, which is also cast to the grid kind: 0 is select and 1 is stop, matching
    // SelectGrid() and StopGrid().
    const char* names[] = {"select", "stop"};
    const int gridIds[] = {kIdSelectGrid, kIdStopGrid};
    const int newIds[] = {kIdSelectNew, kIdStopNew};
    for (int k = 0; k < 2; ++k) {
        auto* page = new wxPanel(notebook_, wxID_ANY);
        grids_[k] = new wxGrid(page, gridIds[k]);
        // Created with no rows, since ShowGrid appends as many as the model has; letters "AB" give
        // 3 columns, the state column plus one per letter.
        grids_[k]->CreateGrid(0, static_cast<int>(model_.letters().size()) + 1);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grids_[k], 1, wxEXPAND);
        sizer->Add(new wxButton(page, newIds[k], "New"), 0, wxALL, 4);
        page->SetSizer(sizer);
        notebook_->AddPage(page, names[k]);
        ShowGrid(static_cast<vrb::FilterGridKind>(k));
        // Puts the cursor on the first letter cell of row 0, skipping the read-only state column.
        grids_[k]->SetGridCursor(0, 1);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(notebook_, 1, wxEXPAND | wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizer(top);
    Layout();
}

// Puts the model's cells of one grid into its control, rows and labels
// included.
void ReferenceFilterDialog::ShowGrid(vrb::FilterGridKind kind) {
    wxGrid* grid = grids_[static_cast<int>(kind)];
    const vrb::FilterGrid& cells = model_.grid(kind);
    const wxFontEncoding encoding = host_.DisplayEncoding();
    // Rows are only appended here, so after this the grid holds at least as many rows as the
    // model.
    if (grid->GetNumberRows() < cells.rows())
        grid->AppendRows(cells.rows() - grid->GetNumberRows());
    grid->SetColLabelValue(0, vrb::kFilterStateLabel);
    for (size_t c = 0; c < model_.letters().size(); ++c)
        grid->SetColLabelValue(static_cast<int>(c) + 1, wxString(model_.letters()[c]));
    // A fresh attribute on each call; wxGridCellAttr is reference counted and SetColAttr takes
    // over this reference.
    auto* readOnly = new wxGridCellAttr;
    readOnly->SetReadOnly();
    grid->SetColAttr(0, readOnly);
    for (int r = 0; r < cells.rows(); ++r) {
        // Row 0 is the Style row and every later row is a filter row.
        grid->SetRowLabelValue(r, r == 0 ? vrb::kFilterStyleLabel : vrb::kFilterRowLabel);
        const auto& row = cells.cells[static_cast<size_t>(r)];
        for (size_t c = 0; c < row.size(); ++c)
            grid->SetCellValue(r, static_cast<int>(c), ToWx(row[c], encoding));
        // Filter rows with a non-empty state cell get a checkbox editor and renderer; the Style
        // row and rows with an empty state keep plain text cells.
        if (r > 0 && !row.empty() && !row[0].empty()) {
            grid->SetCellEditor(r, 0, new wxGridCellBoolEditor);
            grid->SetCellRenderer(r, 0, new wxGridCellBoolRenderer);
        }
    }
}

void ReferenceFilterDialog::ReadGrids() {
    const wxFontEncoding encoding = host_.DisplayEncoding();
    for (int k = 0; k < 2; ++k) {
        wxGrid* grid = grids_[k];
        // A cell still being edited is not yet returned by GetCellValue; saving it first keeps the
        // last keystrokes.
        if (grid->IsCellEditControlEnabled()) grid->SaveEditControlValue();
        vrb::FilterGrid& cells = model_.grid(static_cast<vrb::FilterGridKind>(k));
        // Only the model's rows and each row's own width are read back; any further grid cells are
        // ignored.
        for (int r = 0; r < cells.rows(); ++r) {
            auto& row = cells.cells[static_cast<size_t>(r)];
            for (size_t c = 0; c < row.size(); ++c)
                row[c] = FromWx(grid->GetCellValue(r, static_cast<int>(c)), encoding);
        }
    }
}

void ReferenceFilterDialog::OnNew(wxCommandEvent& event) {
    const auto kind =
        event.GetId() == kIdSelectNew ? vrb::FilterGridKind::kSelect : vrb::FilterGridKind::kStop;
    ReadGrids();  // keep what was typed in the other rows
    // When newRow returns false, the grid is left as it is.
    if (model_.newRow(kind)) ShowGrid(kind);
}

void ReferenceFilterDialog::OnOk(wxCommandEvent&) {
    ReadGrids();
    // Cells marked by an earlier refusal take the grid's own background again.
    for (wxGrid* grid : grids_) {
        // Cell (0,0) gives the reference colour, and the letter cells of every filter row (row 1
        // and column 1 onward) are reset to it.
        const wxColour background = grid->GetCellBackgroundColour(0, 0);
        for (int r = 1; r < grid->GetNumberRows(); ++r)
            for (int c = 1; c < grid->GetNumberCols(); ++c)
                grid->SetCellBackgroundColour(r, c, background);
    }
    // check() names one bad cell, if any: it is greyed, its page is shown and the cursor is put on
    // it, and the dialog stays open for correcting.
    if (const auto bad = model_.check()) {
        wxGrid* grid = grids_[bad->grid];
        grid->SetCellBackgroundColour(bad->row, bad->column, *wxLIGHT_GREY);
        notebook_->SetSelection(static_cast<size_t>(bad->grid));
        grid->SetGridCursor(bad->row, bad->column);
        grid->ForceRefresh();
        return;
    }
    // The tables are written only after the check passes.
    model_.store(tables_);
    FinishDialog(*this, wxID_OK);
}

void ReferenceFilterDialog::OnCancel(wxCommandEvent&) {
    FinishDialog(*this, wxID_CANCEL);
}

// Edits of the grids are read at "New" and "OK"; nothing follows a change.
void ReferenceFilterDialog::OnGrid(wxGridEvent& event) {
    // Skip lets the grid's default handling of the change continue.
    event.Skip();
}

bool ShowReferenceFilterDialog(wxWindow* parent, vrb::Pages& pages, GuiHost& host) {
    const std::string& text = pages.selection.filterText;
    vrb::FilterTables& tables = pages.bench().filters();
    const std::string letters = vrb::filterButtonLetters(text, tables, host);
    // No letters means there is nothing to edit, so no dialog is built.
    if (letters.empty()) return false;
    ReferenceFilterDialog dialog(parent, letters, text, tables, host);
    // The model can still keep no letter, and then the dialog is not shown.
    if (dialog.Empty()) return false;
    return host.UserPrompts().ShowModal(dialog) == wxID_OK;
}

void SetFiltered(vrb::Pages& pages, bool filtered) {
    // Passes the new flag with the selection's current state and the bench's filter tables to the
    // core.
    vrb::setFiltered(filtered, pages.selection.filtered, pages.bench().filters());
}

}  // namespace vrb::gui
