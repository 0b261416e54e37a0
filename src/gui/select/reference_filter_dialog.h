// The reference filter's "Filter" dialog (ReferenceFilterDialog), a view of
// the core's FilterDialogModel: a notebook with the pages "select" and
// "stop", each a grid of the table's "Style" row and filter rows with a
// "New" button, and "Cancel" and "OK" under it.
#pragma once

#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/notebook.h>

#include "pages/filter_dialog_model.h"

namespace vrb {
class Pages;
}

namespace vrb::gui {

class GuiHost;

class ReferenceFilterDialog : public wxDialog {
  public:
    // letters: the clause letters of the filter expression. The grids are
    // filled from the tables after filterText is validated and applied again
    // ("Bad Filter." when it is not valid). tables and host must outlive the
    // dialog. When no letter is kept, Empty() is true and the dialog is not
    // to be shown.
    ReferenceFilterDialog(wxWindow* parent, const std::string& letters,
                          const std::string& filterText, vrb::FilterTables& tables, GuiHost& host);

    bool Empty() const { return model_.empty(); }
    wxGrid* SelectGrid() const { return grids_[0]; }
    wxGrid* StopGrid() const { return grids_[1]; }
    wxNotebook* Notebook() const { return notebook_; }
    vrb::FilterDialogModel& Model() { return model_; }

  private:
    void ShowGrid(vrb::FilterGridKind kind);
    void ReadGrids();
    void OnNew(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnGrid(wxGridEvent& event);

    vrb::FilterTables& tables_;
    GuiHost& host_;
    vrb::FilterDialogModel model_;
    wxNotebook* notebook_ = nullptr;
    wxGrid* grids_[2] = {};

    wxDECLARE_EVENT_TABLE();
};

// The selection row's "Filter" button: validates and applies the filter
// text of the selection row ("Bad Filter.." when invalid) and runs the
// dialog for its letters. True when the dialog ended with OK (the tables
// then hold its grids until the next run applies the text again).
bool ShowReferenceFilterDialog(wxWindow* parent, vrb::Pages& pages, GuiHost& host);

// The selection row's "Filtered" box changed: the runs filter from now on
// (or no longer). The word list's and statistics' All/KeyWords buttons and
// the filter field and button follow in the main window.
void SetFiltered(vrb::Pages& pages, bool filtered);

}  // namespace vrb::gui
