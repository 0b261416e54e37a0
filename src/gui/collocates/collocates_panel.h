// The "Collocates" page of the main notebook: a "Collocates" view (the words
// around a key with their counts and measures) and a "Clusters" view (runs
// of n words), each a row of settings over a sortable list. The counting is
// the core's (analysis/collocates.h, analysis/clusters.h); the views only
// collect the settings and show the rows.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <functional>

#include "analysis/clusters.h"
#include "analysis/collocates.h"

namespace vrb {
class Pages;
}

namespace vrb::gui {

class GuiHost;

// A virtual report list whose cells come from a function.
class TableList : public wxListCtrl {
  public:
    TableList(wxWindow* parent, wxWindowID id);
    std::function<wxString(long row, long column)> cell;

  private:
    wxString OnGetItemText(long item, long column) const override;
};

class CollocatesView : public wxPanel {
  public:
    // pages and host must outlive the view. pairKwic is called after a
    // double click has put the pair's request into the Concordance page.
    CollocatesView(wxWindow* parent, vrb::Pages& pages, GuiHost& host,
                   std::function<void()> pairKwic);

    void Count();
    void SortBy(int column);
    // Forgets the counted rows (another project was opened).
    void Reset();
    // The rows as the command line writes them: an HTML document in the
    // project's charset, or tab-separated text; empty without rows.
    std::string Document(bool html) const;
    // Makes the Concordance page's request for the node and the row's word.
    void ShowPair(long row);

    wxTextCtrl* KeyBox() const { return key_; }
    wxSpinCtrl* Left() const { return left_; }
    wxSpinCtrl* Right() const { return right_; }
    wxSpinCtrl* Minimum() const { return minimum_; }
    wxCheckBox* StopAtReferences() const { return stopAtReferences_; }
    wxButton* StopButton() const { return stop_; }
    wxStaticText* Status() const { return status_; }
    TableList* List() const { return list_; }
    const vrb::CollocateResult& Result() const { return result_; }

  private:
    void ShowRows();
    wxString ToText(const std::string& bytes) const;

    vrb::Pages& pages_;
    GuiHost& host_;
    std::function<void()> pairKwic_;
    wxTextCtrl* key_;
    wxSpinCtrl* left_;
    wxSpinCtrl* right_;
    wxSpinCtrl* minimum_;
    wxCheckBox* stopAtReferences_;
    wxButton* stop_;
    std::atomic<bool> stopFlag_{false};
    wxStaticText* status_;
    TableList* list_;
    vrb::CollocateResult result_;
    vrb::TableSort sort_;
    bool running_ = false;
};

class ClustersView : public wxPanel {
  public:
    ClustersView(wxWindow* parent, vrb::Pages& pages, GuiHost& host);

    void Count();
    void SortBy(int column);
    void Reset();
    std::string Document(bool html) const;

    wxTextCtrl* KeyBox() const { return key_; }
    wxSpinCtrl* Words() const { return words_; }
    wxSpinCtrl* Minimum() const { return minimum_; }
    wxCheckBox* StopAtReferences() const { return stopAtReferences_; }
    wxButton* StopButton() const { return stop_; }
    wxStaticText* Status() const { return status_; }
    TableList* List() const { return list_; }
    const vrb::ClusterResult& Result() const { return result_; }

  private:
    void ShowRows();
    wxString ToText(const std::string& bytes) const;

    vrb::Pages& pages_;
    GuiHost& host_;
    wxTextCtrl* key_;
    wxSpinCtrl* words_;
    wxSpinCtrl* minimum_;
    wxCheckBox* stopAtReferences_;
    wxButton* stop_;
    std::atomic<bool> stopFlag_{false};
    wxStaticText* status_;
    TableList* list_;
    vrb::ClusterResult result_;
    vrb::TableSort sort_;
    bool running_ = false;
};

class CollocatesPanel : public wxPanel {
  public:
    // The notebook page. pairKwic: see CollocatesView.
    CollocatesPanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host,
                    std::function<void()> pairKwic);

    wxNotebook* Views() const { return views_; }
    void Reset();
    // The shown view's rows for Save and Print (see CollocatesView::Document).
    std::string Document(bool html) const;
    CollocatesView* Collocates() const { return collocates_; }
    ClustersView* Clusters() const { return clusters_; }

  private:
    wxNotebook* views_;
    CollocatesView* collocates_;
    ClustersView* clusters_;
};

}  // namespace vrb::gui
