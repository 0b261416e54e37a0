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
#include <string>
#include <utility>
#include <vector>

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

// What the two views share: the key box with Count, Stop and "Stop at
// references" on the first row, the view's own settings and "Min.
// frequency" on the second, a status line and the sortable list. A count
// runs under the workbench's one-operation guard with Stop enabled.
class CountView : public wxPanel {
  public:
    virtual void Count() = 0;
    virtual void SortBy(int column) = 0;

    wxTextCtrl* KeyBox() const { return key_; }
    wxSpinCtrl* Minimum() const { return minimum_; }
    wxCheckBox* StopAtReferences() const { return stopAtReferences_; }
    wxButton* StopButton() const { return stop_; }
    wxStaticText* Status() const { return status_; }
    TableList* List() const { return list_; }

  protected:
    struct Tips {
        const char* key;
        const char* minimum;
        int minimumValue;
        const char* references;
    };
    CountView(wxWindow* parent, vrb::Pages& pages, GuiHost& host, const Tips& tips);

    // The list's columns (widths in pixels, the first left-aligned) and the
    // rows of controls; settings go before "Min. frequency".
    void LayOut(const char* const* headings, const std::vector<int>& widths,
                const std::vector<std::pair<wxString, wxWindow*>>& settings);
    // Runs count (unless another long operation runs), then ShowRows.
    void RunCount(const std::function<void(vrb::AnalysisSession&)>& count);
    virtual void ShowRows() = 0;
    // The status line: the count's message, else summary; " STOPPED" after
    // a stopped count. The list gets rows rows.
    void ShowStatus(const std::string& message, const wxString& summary, bool stopped,
                    std::size_t rows);
    wxString ToText(const std::string& bytes) const;

    vrb::Pages& pages_;
    GuiHost& host_;
    wxTextCtrl* key_;
    wxSpinCtrl* minimum_;
    wxCheckBox* stopAtReferences_;
    wxButton* count_;
    wxButton* stop_;
    std::atomic<bool> stopFlag_{false};
    wxStaticText* status_;
    TableList* list_;
    vrb::TableSort sort_;
    bool running_ = false;
};

class CollocatesView : public CountView {
  public:
    // pages and host must outlive the view. pairKwic is called after a
    // double click has put the pair's request into the Concordance page.
    CollocatesView(wxWindow* parent, vrb::Pages& pages, GuiHost& host,
                   std::function<void()> pairKwic);

    void Count() override;
    void SortBy(int column) override;
    // Forgets the counted rows (another project was opened).
    void Reset();
    // The rows as the command line writes them: an HTML document in the
    // project's charset, or tab-separated text; empty without rows.
    std::string Document(bool html) const;
    // Makes the Concordance page's request for the node and the row's word.
    void ShowPair(long row);

    wxSpinCtrl* Left() const { return left_; }
    wxSpinCtrl* Right() const { return right_; }
    const vrb::CollocateResult& Result() const { return result_; }

  private:
    void ShowRows() override;

    std::function<void()> pairKwic_;
    wxSpinCtrl* left_;
    wxSpinCtrl* right_;
    vrb::CollocateResult result_;
};

class ClustersView : public CountView {
  public:
    ClustersView(wxWindow* parent, vrb::Pages& pages, GuiHost& host);

    void Count() override;
    void SortBy(int column) override;
    void Reset();
    std::string Document(bool html) const;

    wxSpinCtrl* Words() const { return words_; }
    const vrb::ClusterResult& Result() const { return result_; }

  private:
    void ShowRows() override;

    wxSpinCtrl* words_;
    vrb::ClusterResult result_;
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
