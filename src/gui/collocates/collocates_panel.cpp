#include "collocates/collocates_panel.h"

#include <wx/sizer.h>

#include <vector>

#include "alphabet/code_pages.h"
#include "alphabet/encodings.h"
#include "app/gui_host.h"
#include "pages/pages.h"

namespace vrb::gui {

namespace {

wxSpinCtrl* Spin(wxWindow* parent, int min, int max, int value, const wxString& tip) {
    // Wide enough for the field and both buttons of the toolkit's spin box.
    const int width = max > 99 ? 150 : 120;
    auto* s = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1),
                             wxSP_ARROW_KEYS, min, max, value);
    s->SetToolTip(tip);
    return s;
}

// One row of settings: label, control, label, control...
void AddLabelled(wxWindow* parent, wxSizer* row, const wxString& label, wxWindow* control) {
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
}

// While a count runs: its Stop button is enabled and the main notebook's
// other pages are disabled (their buttons would start a run on the same
// scanner while the count lets events through). Undone when it ends.
class CountScope {
  public:
    CountScope(wxWindow* view, wxButton* stop, std::atomic<bool>& flag) : stop_(stop) {
        flag = false;
        stop_->Enable();
        wxWindow* page = view->GetParent() ? view->GetParent()->GetParent() : nullptr;
        main_ = page ? dynamic_cast<wxNotebook*>(page->GetParent()) : nullptr;
        if (main_ == nullptr) return;
        for (size_t i = 0; i < main_->GetPageCount(); ++i) {
            if (main_->GetPage(i) != page && main_->GetPage(i)->IsEnabled()) {
                main_->GetPage(i)->Disable();
                disabled_.push_back(main_->GetPage(i));
            }
        }
    }
    ~CountScope() {
        for (wxWindow* w : disabled_) w->Enable();
        stop_->Disable();
    }
    CountScope(const CountScope&) = delete;
    CountScope& operator=(const CountScope&) = delete;

  private:
    wxButton* stop_;
    wxNotebook* main_ = nullptr;
    std::vector<wxWindow*> disabled_;
};

}  // namespace

TableList::TableList(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES) {}

wxString TableList::OnGetItemText(long item, long column) const {
    return cell ? cell(item, column) : wxString();
}

// ---- Collocates ----

CollocatesView::CollocatesView(wxWindow* parent, vrb::Pages& pages, GuiHost& host,
                               std::function<void()> pairKwic)
    : wxPanel(parent), pages_(pages), host_(host), pairKwic_(std::move(pairKwic)) {
    key_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(160, -1),
                          wxTE_PROCESS_ENTER);
    key_->SetToolTip("Key: the words whose company is counted");
    left_ = Spin(this, 0, 50, 5, "Words to the left of the key (0 to 50)");
    right_ = Spin(this, 0, 50, 5, "Words to the right of the key (0 to 50)");
    minimum_ = Spin(this, 1, 1000000, 1, "Leave out collocates seen fewer times");
    stopAtReferences_ = new wxCheckBox(this, wxID_ANY, "Stop at references");
    stopAtReferences_->SetToolTip(
        "A window does not reach across a change of a reference letter of the Reference field");
    auto* count = new wxButton(this, wxID_ANY, "Count");
    stop_ = new wxButton(this, wxID_ANY, "Stop");
    stop_->Disable();
    status_ = new wxStaticText(this, wxID_ANY, " ");
    list_ = new TableList(this, wxID_ANY);
    for (int c = 0; c < vrb::kCollocateColumns; ++c) {
        list_->AppendColumn(vrb::kCollocateHeadings[c],
                            c == 0 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT,
                            c == 0 ? 110 : (c == 1 || c == 5 ? 125 : 90));
    }
    list_->cell = [this](long row, long column) {
        return ToText(vrb::collocateCell(result_.rows[static_cast<std::size_t>(row)],
                                         static_cast<vrb::CollocateColumn>(column)));
    };

    auto* keyRow = new wxBoxSizer(wxHORIZONTAL);
    AddLabelled(this, keyRow, "Key", key_);
    keyRow->Add(count, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    keyRow->Add(stop_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    keyRow->Add(stopAtReferences_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    auto* settings = new wxBoxSizer(wxHORIZONTAL);
    AddLabelled(this, settings, "L", left_);
    AddLabelled(this, settings, "R", right_);
    AddLabelled(this, settings, "Min. frequency", minimum_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(keyRow, 0, wxEXPAND | wxTOP, 4);
    sizer->Add(settings, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    sizer->Add(status_, 0, wxEXPAND | wxLEFT | wxBOTTOM, 8);
    sizer->Add(list_, 1, wxEXPAND);
    SetSizer(sizer);

    count->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Count(); });
    stop_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stopFlag_ = true; });
    key_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Count(); });
    list_->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { SortBy(e.GetColumn()); });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { ShowPair(e.GetIndex()); });
}

wxString CollocatesView::ToText(const std::string& bytes) const {
    return ToWx(bytes, host_.DisplayEncoding());
}

void CollocatesView::Count() {
    // One long operation at a time: the count uses the workbench's scanner.
    if (running_ || !pages_.bench().hasProject() || pages_.concordanceRunning()) return;
    vrb::OperationGuard operation(pages_.bench());
    if (!operation.held()) return;
    running_ = true;
    vrb::CollocateRequest request;
    request.keyText = FromWx(key_->GetValue(), host_.DisplayEncoding());
    request.left = left_->GetValue();
    request.right = right_->GetValue();
    request.minimumCount = minimum_->GetValue();
    request.stopAtReferences = stopAtReferences_->GetValue();
    request.text = vrb::analysisText(pages_);
    vrb::AnalysisSession session = vrb::analysisSession(pages_, &stopFlag_);
    CountScope scope(this, stop_, stopFlag_);
    host_.SetProgressControls(status_, nullptr);
    result_ = vrb::countCollocates(request, session);
    host_.ClearProgressControls();
    host_.progressDone();
    vrb::sortCollocates(result_.rows, static_cast<vrb::CollocateColumn>(sort_.column),
                        sort_.ascending);
    ShowRows();
    running_ = false;
}

void CollocatesView::ShowRows() {
    wxString status = ToText(result_.message);
    if (status.empty() && !result_.rows.empty()) {
        status = wxString::Format("%zu collocates; key %lld times in %lld words",
                                  result_.rows.size(), static_cast<long long>(result_.nodeCount),
                                  static_cast<long long>(result_.tokens));
    }
    if (result_.stopped) status += " STOPPED";
    status_->SetLabel(status.empty() ? wxString(" ") : status);
    list_->SetItemCount(static_cast<long>(result_.rows.size()));
    list_->Refresh();
}

void CollocatesView::Reset() {
    if (running_) return;
    result_ = vrb::CollocateResult();
    ShowRows();
}

std::string CollocatesView::Document(bool html) const {
    if (result_.rows.empty()) return std::string();
    if (!html) return vrb::collocatesTsv(result_.rows);
    return vrb::collocatesHtml(result_, FromWx(key_->GetValue(), host_.DisplayEncoding()),
                               vrb::charsetName(pages_.bench().project().rules.charset));
}

void CollocatesView::SortBy(int column) {
    if (column < 0 || column >= vrb::kCollocateColumns) return;
    sort_.click(column, column == 0);
    vrb::sortCollocates(result_.rows, static_cast<vrb::CollocateColumn>(sort_.column),
                        sort_.ascending);
    list_->Refresh();
}

void CollocatesView::ShowPair(long row) {
    if (row < 0 || static_cast<std::size_t>(row) >= result_.rows.size()) return;
    vrb::collocatePairKey(result_.keyWords, result_.rows[static_cast<std::size_t>(row)].word, false,
                          pages_.concordancePage);
    if (pairKwic_) pairKwic_();
}

// ---- Clusters ----

ClustersView::ClustersView(wxWindow* parent, vrb::Pages& pages, GuiHost& host)
    : wxPanel(parent), pages_(pages), host_(host) {
    key_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(160, -1),
                          wxTE_PROCESS_ENTER);
    key_->SetToolTip("Key: only clusters holding it (empty: every cluster)");
    words_ =
        Spin(this, vrb::kMinClusterWords, vrb::kMaxClusterWords, 3, "Words in a cluster (2 to 5)");
    minimum_ = Spin(this, 1, 1000000, 2, "Leave out clusters seen fewer times");
    stopAtReferences_ = new wxCheckBox(this, wxID_ANY, "Stop at references");
    stopAtReferences_->SetToolTip(
        "A cluster does not reach across a change of a reference letter of the Reference field");
    auto* count = new wxButton(this, wxID_ANY, "Count");
    stop_ = new wxButton(this, wxID_ANY, "Stop");
    stop_->Disable();
    status_ = new wxStaticText(this, wxID_ANY, " ");
    list_ = new TableList(this, wxID_ANY);
    for (int c = 0; c < vrb::kClusterColumns; ++c) {
        list_->AppendColumn(vrb::kClusterHeadings[c],
                            c == 0 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT, c == 0 ? 300 : 100);
    }
    list_->cell = [this](long row, long column) {
        return ToText(vrb::clusterCell(result_.rows[static_cast<std::size_t>(row)],
                                       static_cast<vrb::ClusterColumn>(column)));
    };

    auto* keyRow = new wxBoxSizer(wxHORIZONTAL);
    AddLabelled(this, keyRow, "Key", key_);
    keyRow->Add(count, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    keyRow->Add(stop_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    keyRow->Add(stopAtReferences_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    auto* settings = new wxBoxSizer(wxHORIZONTAL);
    AddLabelled(this, settings, "n", words_);
    AddLabelled(this, settings, "Min. frequency", minimum_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(keyRow, 0, wxEXPAND | wxTOP, 4);
    sizer->Add(settings, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    sizer->Add(status_, 0, wxEXPAND | wxLEFT | wxBOTTOM, 8);
    sizer->Add(list_, 1, wxEXPAND);
    SetSizer(sizer);

    count->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Count(); });
    stop_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stopFlag_ = true; });
    key_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Count(); });
    list_->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { SortBy(e.GetColumn()); });
}

wxString ClustersView::ToText(const std::string& bytes) const {
    return ToWx(bytes, host_.DisplayEncoding());
}

void ClustersView::Count() {
    // One long operation at a time: the count uses the workbench's scanner.
    if (running_ || !pages_.bench().hasProject() || pages_.concordanceRunning()) return;
    vrb::OperationGuard operation(pages_.bench());
    if (!operation.held()) return;
    running_ = true;
    vrb::ClusterRequest request;
    request.keyText = FromWx(key_->GetValue(), host_.DisplayEncoding());
    request.words = words_->GetValue();
    request.minimumFrequency = minimum_->GetValue();
    request.stopAtReferences = stopAtReferences_->GetValue();
    request.text = vrb::analysisText(pages_);
    vrb::AnalysisSession session = vrb::analysisSession(pages_, &stopFlag_);
    CountScope scope(this, stop_, stopFlag_);
    host_.SetProgressControls(status_, nullptr);
    result_ = vrb::countClusters(request, session);
    host_.ClearProgressControls();
    host_.progressDone();
    vrb::sortClusters(result_.rows, static_cast<vrb::ClusterColumn>(sort_.column), sort_.ascending);
    ShowRows();
    running_ = false;
}

void ClustersView::ShowRows() {
    wxString status = ToText(result_.message);
    if (status.empty() && !result_.rows.empty()) {
        status = wxString::Format("%zu clusters in %lld words; range: %s", result_.rows.size(),
                                  static_cast<long long>(result_.tokens),
                                  result_.rangeByReference ? "top-level references" : "files");
    }
    if (result_.stopped) status += " STOPPED";
    status_->SetLabel(status.empty() ? wxString(" ") : status);
    list_->SetItemCount(static_cast<long>(result_.rows.size()));
    list_->Refresh();
}

void ClustersView::Reset() {
    if (running_) return;
    result_ = vrb::ClusterResult();
    ShowRows();
}

std::string ClustersView::Document(bool html) const {
    if (result_.rows.empty()) return std::string();
    if (!html) return vrb::clustersTsv(result_.rows);
    return vrb::clustersHtml(result_, vrb::charsetName(pages_.bench().project().rules.charset));
}

void ClustersView::SortBy(int column) {
    if (column < 0 || column >= vrb::kClusterColumns) return;
    sort_.click(column, column == 0);
    vrb::sortClusters(result_.rows, static_cast<vrb::ClusterColumn>(sort_.column), sort_.ascending);
    list_->Refresh();
}

// ---- the page ----

CollocatesPanel::CollocatesPanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host,
                                 std::function<void()> pairKwic)
    : wxPanel(parent) {
    views_ = new wxNotebook(this, wxID_ANY);
    collocates_ = new CollocatesView(views_, pages, host, std::move(pairKwic));
    clusters_ = new ClustersView(views_, pages, host);
    views_->AddPage(collocates_, "Collocates", true);
    views_->AddPage(clusters_, "Clusters");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(views_, 1, wxEXPAND);
    SetSizer(sizer);
}

void CollocatesPanel::Reset() {
    collocates_->Reset();
    clusters_->Reset();
}

std::string CollocatesPanel::Document(bool html) const {
    return views_->GetCurrentPage() == clusters_ ? clusters_->Document(html)
                                                 : collocates_->Document(html);
}

}  // namespace vrb::gui
