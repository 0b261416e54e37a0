/*
 * Builds the Collocates page: a notebook with a Collocates view and a Clusters view. Both share
 * CountView's key field, minimum-frequency spin, Count and Stop buttons, status line and virtual
 * list. Count, or Enter in the key field, gathers a request from the controls and hands a lambda
 * to RunCount, which holds the workbench's operation, disables the main notebook's other pages
 * while counting, then shows the rows. The list stores no text; its cell callback formats a result
 * row on demand, so sorting only reorders result_ and repaints. Document gives the shown view's
 * rows as TSV or HTML.
 */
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
        // Clearing the flag first keeps a Stop pressed during an earlier count from ending this
        // one.
        flag = false;
        stop_->Enable();
        // The view's parent is the Collocates notebook and its parent the page; the page's parent
        // must be a wxNotebook for the other pages to be disabled, otherwise only Stop is touched.
        wxWindow* page = view->GetParent() ? view->GetParent()->GetParent() : nullptr;
        main_ = page ? dynamic_cast<wxNotebook*>(page->GetParent()) : nullptr;
        if (main_ == nullptr) return;
        for (size_t i = 0; i < main_->GetPageCount(); ++i) {
            // Only pages that were enabled are disabled and recorded, so the destructor re-enables
            // exactly those and leaves pages disabled for other reasons as they were.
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

// ---- what both views share ----

CountView::CountView(wxWindow* parent, vrb::Pages& pages, GuiHost& host, const Tips& tips)
    : wxPanel(parent), pages_(pages), host_(host) {
    key_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(160, -1),
                          wxTE_PROCESS_ENTER);
    key_->SetToolTip(tips.key);
    minimum_ = Spin(this, 1, 1000000, tips.minimumValue, tips.minimum);
    stopAtReferences_ = new wxCheckBox(this, wxID_ANY, "Stop at references");
    stopAtReferences_->SetToolTip(tips.references);
    count_ = new wxButton(this, wxID_ANY, "Count");
    stop_ = new wxButton(this, wxID_ANY, "Stop");
    stop_->Disable();
    status_ = new wxStaticText(this, wxID_ANY, " ");
    list_ = new TableList(this, wxID_ANY);

    count_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Count(); });
    // Stop only sets the flag; the analysis session handed to the count carries a pointer to it.
    stop_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stopFlag_ = true; });
    key_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Count(); });
    list_->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { SortBy(e.GetColumn()); });
}

void CountView::LayOut(const char* const* headings, const std::vector<int>& widths,
                       const std::vector<std::pair<wxString, wxWindow*>>& settings) {
    // headings needs at least widths.size() entries; column 0 is left-aligned and the rest
    // right-aligned.
    for (std::size_t c = 0; c < widths.size(); ++c) {
        list_->AppendColumn(headings[c], c == 0 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT,
                            widths[c]);
    }
    auto* keyRow = new wxBoxSizer(wxHORIZONTAL);
    AddLabelled(this, keyRow, "Key", key_);
    keyRow->Add(count_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    keyRow->Add(stop_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    keyRow->Add(stopAtReferences_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    auto* settingsRow = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [label, control] : settings) AddLabelled(this, settingsRow, label, control);
    AddLabelled(this, settingsRow, "Min. frequency", minimum_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(keyRow, 0, wxEXPAND | wxTOP, 4);
    sizer->Add(settingsRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    sizer->Add(status_, 0, wxEXPAND | wxLEFT | wxBOTTOM, 8);
    sizer->Add(list_, 1, wxEXPAND);
    SetSizer(sizer);
}

void CountView::RunCount(const std::function<void(vrb::AnalysisSession&)>& count) {
    // One long operation at a time: the count uses the workbench's scanner.
    if (running_ || !pages_.bench().hasProject() || pages_.concordanceRunning()) return;
    vrb::OperationGuard operation(pages_.bench());
    // When the workbench's operation cannot be held, nothing starts and running_ stays false.
    if (!operation.held()) return;
    // running_ stays true through the count, so a Count or Reset reached while events are let
    // through does nothing.
    running_ = true;
    vrb::AnalysisSession session = vrb::analysisSession(pages_, &stopFlag_);
    {
        CountScope scope(this, stop_, stopFlag_);
        host_.SetProgressControls(status_, nullptr);
        count(session);
        host_.ClearProgressControls();
        host_.progressDone();
    }
    ShowRows();
    running_ = false;
}

void CountView::ShowStatus(const std::string& message, const wxString& summary, bool stopped,
                           std::size_t rows) {
    wxString status = ToText(message);
    // The summary stands in only when the count gave no message and found rows; e.g. no message
    // with 12 rows shows the summary, a message is shown as it is, and a stop appends " STOPPED"
    // to either.
    if (status.empty() && rows > 0) status = summary;
    if (stopped) status += " STOPPED";
    status_->SetLabel(status.empty() ? wxString(" ") : status);
    // The virtual list learns only the row count; each cell is asked for later through the cell
    // callback.
    list_->SetItemCount(static_cast<long>(rows));
    list_->Refresh();
}

wxString CountView::ToText(const std::string& bytes) const {
    return ToWx(bytes, host_.DisplayEncoding());
}

// ---- Collocates ----

CollocatesView::CollocatesView(wxWindow* parent, vrb::Pages& pages, GuiHost& host,
                               std::function<void()> pairKwic)
    : CountView(
          parent, pages, host,
          {"Key: the words whose company is counted", "Leave out collocates seen fewer times", 1,
           "A window does not reach across a change of a reference letter of the "
           "Reference field"}),
      pairKwic_(std::move(pairKwic)) {
    left_ = Spin(this, 0, 50, 5, "Words to the left of the key (0 to 50)");
    right_ = Spin(this, 0, 50, 5, "Words to the right of the key (0 to 50)");
    LayOut(vrb::kCollocateHeadings, {110, 115, 90, 80, 90, 115}, {{"L", left_}, {"R", right_}});
    // The callback indexes result_.rows directly, so the item count set in ShowStatus must equal
    // rows.size().
    list_->cell = [this](long row, long column) {
        return ToText(vrb::collocateCell(result_.rows[static_cast<std::size_t>(row)],
                                         static_cast<vrb::CollocateColumn>(column)));
    };
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { ShowPair(e.GetIndex()); });
}

void CollocatesView::Count() {
    vrb::CollocateRequest request;
    // The key becomes bytes in the display encoding, the same encoding ToText uses to show the
    // cells.
    request.keyText = FromWx(key_->GetValue(), host_.DisplayEncoding());
    request.left = left_->GetValue();
    request.right = right_->GetValue();
    request.minimumCount = minimum_->GetValue();
    request.stopAtReferences = stopAtReferences_->GetValue();
    // The lambda runs inside RunCount once the operation is held; the text is taken there, and the
    // rows are sorted by the current sort column before they are shown.
    RunCount([&](vrb::AnalysisSession& session) {
        request.text = vrb::analysisText(pages_);
        result_ = vrb::countCollocates(request, session);
        vrb::sortCollocates(result_.rows, static_cast<vrb::CollocateColumn>(sort_.column),
                            sort_.ascending);
    });
}

void CollocatesView::ShowRows() {
    ShowStatus(result_.message,
               wxString::Format("%zu collocates; key %lld times in %lld words", result_.rows.size(),
                                static_cast<long long>(result_.nodeCount),
                                static_cast<long long>(result_.tokens)),
               result_.stopped, result_.rows.size());
}

void CollocatesView::Reset() {
    // Ignored during a count, which is still writing result_.
    if (running_) return;
    result_ = vrb::CollocateResult();
    ShowRows();
}

std::string CollocatesView::Document(bool html) const {
    // An empty result gives an empty document in either form.
    if (result_.rows.empty()) return std::string();
    if (!html) return vrb::collocatesTsv(result_.rows);
    return vrb::collocatesHtml(result_, FromWx(key_->GetValue(), host_.DisplayEncoding()),
                               vrb::charsetName(pages_.bench().project().rules.charset));
}

void CollocatesView::SortBy(int column) {
    if (column < 0 || column >= vrb::kCollocateColumns) return;
    // The rows are re-sorted in place by sort_'s column and direction after the click; a repaint
    // is enough because cells are read from result_.
    sort_.click(column, column == 0);
    vrb::sortCollocates(result_.rows, static_cast<vrb::CollocateColumn>(sort_.column),
                        sort_.ascending);
    list_->Refresh();
}

void CollocatesView::ShowPair(long row) {
    // An activated item outside the rows is ignored; otherwise the key words and the row's word go
    // into the concordance page's key, then pairKwic_ is called when it is set.
    if (row < 0 || static_cast<std::size_t>(row) >= result_.rows.size()) return;
    vrb::collocatePairKey(result_.keyWords, result_.rows[static_cast<std::size_t>(row)].word, false,
                          pages_.concordancePage);
    if (pairKwic_) pairKwic_();
}

// ---- Clusters ----

ClustersView::ClustersView(wxWindow* parent, vrb::Pages& pages, GuiHost& host)
    : CountView(parent, pages, host,
                {"Key: only clusters holding it (empty: every cluster)",
                 "Leave out clusters seen fewer times", 2,
                 "A cluster does not reach across a change of a reference letter of the "
                 "Reference field"}) {
    words_ =
        Spin(this, vrb::kMinClusterWords, vrb::kMaxClusterWords, 3, "Words in a cluster (2 to 5)");
    LayOut(vrb::kClusterHeadings, {300, 100, 100}, {{"n", words_}});
    list_->cell = [this](long row, long column) {
        return ToText(vrb::clusterCell(result_.rows[static_cast<std::size_t>(row)],
                                       static_cast<vrb::ClusterColumn>(column)));
    };
}

void ClustersView::Count() {
    vrb::ClusterRequest request;
    request.keyText = FromWx(key_->GetValue(), host_.DisplayEncoding());
    request.words = words_->GetValue();
    request.minimumFrequency = minimum_->GetValue();
    request.stopAtReferences = stopAtReferences_->GetValue();
    RunCount([&](vrb::AnalysisSession& session) {
        request.text = vrb::analysisText(pages_);
        result_ = vrb::countClusters(request, session);
        vrb::sortClusters(result_.rows, static_cast<vrb::ClusterColumn>(sort_.column),
                          sort_.ascending);
    });
}

void ClustersView::ShowRows() {
    ShowStatus(result_.message,
               wxString::Format("%zu clusters in %lld words; range: %s", result_.rows.size(),
                                static_cast<long long>(result_.tokens),
                                result_.rangeByReference ? "top-level references" : "files"),
               result_.stopped, result_.rows.size());
}

void ClustersView::Reset() {
    if (running_) return;
    result_ = vrb::ClusterResult();
    ShowRows();
}

std::string ClustersView::Document(bool html) const {
    if (result_.rows.empty()) return std::string();
    if (!html) return vrb::clustersTsv(result_.rows);
    // Unlike the collocates HTML, the clusters HTML takes no key.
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
    // Collocates is selected first, so it is the view Document and SaveCollocateRows use until
    // Clusters is chosen.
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
    // Any shown page other than Clusters counts as Collocates.
    return views_->GetCurrentPage() == clusters_ ? clusters_->Document(html)
                                                 : collocates_->Document(html);
}

}  // namespace vrb::gui
