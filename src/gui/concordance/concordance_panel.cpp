/*
 * Builds the Concordance page and keeps its controls in step with pages_.concordancePage: each
 * control event writes its setting into the model through Pages, while ShowModel copies the model
 * back into the controls and ApplyControls enables them from pages_.concordanceControls(). A Kwic
 * or Line press runs pages_.runConcordance with the host's progress output pointed at this page's
 * status line and gauge. It then loads the results file into the HtmlWindow and updates the keys
 * table count. The results notebook also holds a PlotView: showing that tab, or finishing a run
 * while it is shown, runs the dispersion scan. Clicking a hit in the plot selects its row in the
 * results. Text passes between model bytes and wx strings through ToText and ToBytes in the host's
 * display encoding.
 */
#include "concordance/concordance_panel.h"

#include <wx/sizer.h>

#include "alphabet/character_pages.h"
#include "alphabet/encodings.h"
#include "app/gui_host.h"
#include "app/resource_files.h"
#include "concordance/concordance_ids.h"
#include "concordance/html_window.h"
#include "concordance/keys_table_dialog.h"
#include "concordance/my_field.h"
#include "pages/pages.h"
#include "plot/plot_view.h"

namespace vrb::gui {

namespace {

// Shown in the read-only box that covers the key box until HideHint hides it.
constexpr const char* kHintText = " <==Please type a key here.";
// Point sizes of the seven HTML font sizes of the results window.
constexpr int kResultFontSizes[7] = {4, 6, 8, 10, 12, 16, 22};

// Copies each C string in the range [first, last) into a choice list for a combo box; an empty
// range gives a list with no choices.
wxArrayString Choices(const char* const* first, const char* const* last) {
    wxArrayString out;
    for (const char* const* p = first; p != last; ++p) out.Add(*p);
    return out;
}

}  // namespace

// The controls must exist before ShowModel fills them from the model.
ConcordancePanel::ConcordancePanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host)
    : wxPanel(parent, wxID_ANY), pages_(pages), host_(host) {
    BuildControls();
    ShowModel();
}

ConcordancePanel::~ConcordancePanel() {
    // holdsProgress_ is true only while RunConcordance has handed status_ and gauge_ to the host,
    // so the host is not left pointing at controls destroyed with this panel.
    if (holdsProgress_) host_.ClearProgressControls();
}

void ConcordancePanel::BuildControls() {
    // Every Add below gives its own border width for this left border.
    const int centre = wxALIGN_CENTER_VERTICAL | wxLEFT;

    // The request: the key and how it is matched.
    exact_ = new wxCheckBox(this, kIdExact, "Exact");
    exact_->SetToolTip("Exact Capitalisation");
    keyChoice_ = new wxComboBox(
        this, wxID_ANY, vrb::kKeyChoices[0], wxDefaultPosition, wxDefaultSize,
        Choices(std::begin(vrb::kKeyChoices), std::end(vrb::kKeyChoices)), wxCB_READONLY);
    keyChoice_->SetToolTip("Key Choice");

    // The hint lies over the key box until it is given the focus.
    keyCell_ = new wxPanel(this, wxID_ANY);
    keyBox_ = new wxTextCtrl(keyCell_, kIdKeyBox);
    RegisterKeyPadTarget(keyBox_);  // the KeyPad types into the key box
    // The hint is a sibling of the key box in keyCell_, and OnKeyCellSize gives both the cell's
    // whole client size, so the hint covers the box exactly.
    hint_ = new wxTextCtrl(keyCell_, kIdKeyHint, kHintText, wxDefaultPosition, wxDefaultSize,
                           wxTE_READONLY);
    // At least 160 pixels wide and as tall as the key box wants to be.
    keyCell_->SetMinSize(wxSize(160, keyBox_->GetBestSize().y));
    keyCell_->Bind(wxEVT_SIZE, &ConcordancePanel::OnKeyCellSize, this);
    hint_->Bind(wxEVT_SET_FOCUS, &ConcordancePanel::OnHintFocus, this);

    editKeysTable_ = new wxBitmapButton(this, kIdEditKeysTable, ArtBitmap("triangle"));
    editKeysTable_->SetToolTip("Edit Keys table");
    lock_ = new wxStaticBitmap(this, wxID_ANY, ArtBitmap("lock"));
    // Stays hidden until ApplyControls shows it, following lockShown.
    lock_->Hide();
    rowCount_ = new wxStaticText(this, wxID_ANY, "   ");
    useKeysTable_ = new wxCheckBox(this, kIdUseKeysTable, wxEmptyString);
    useKeysTable_->SetToolTip("Use Keys table");

    auto* keyRow = new wxBoxSizer(wxHORIZONTAL);
    keyRow->Add(exact_, 0, centre, 5);
    keyRow->Add(keyChoice_, 0, centre, 5);
    keyRow->Add(keyCell_, 1, centre, 5);
    keyRow->Add(editKeysTable_, 0, centre, 5);
    keyRow->Add(lock_, 0, centre, 5);
    keyRow->Add(rowCount_, 0, centre, 5);
    keyRow->Add(useKeysTable_, 0, centre | wxRIGHT, 5);

    keyWords_ = new wxRadioButton(this, kIdKeyWords, "KeyWords", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    auto* modifierRow = new wxBoxSizer(wxHORIZONTAL);
    modifierRow->Add(keyWords_, 0, centre, 5);
    // Ids run from kIdPrefix to kIdPrefix + 3 in the order of kModifiers, so OnModifier finds the
    // modifier as its id minus kIdPrefix.
    for (int i = 0; i < 4; ++i) {
        modifiers_[i] = new wxRadioButton(this, kIdPrefix + i, vrb::kModifiers[i]);
        modifierRow->Add(modifiers_[i], 0, centre, 5);
    }
    modifierRow->AddSpacer(15);
    // wxRB_GROUP starts a second radio group, so the Index/Concordance choice is independent of
    // KeyWords and the modifiers.
    index_ =
        new wxRadioButton(this, kIdIndex, "Index", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    concordance_ = new wxRadioButton(this, kIdConcordance, "Concordance");
    modifierRow->Add(index_, 0, centre, 5);
    modifierRow->Add(concordance_, 0, centre | wxRIGHT, 5);

    // The buttons.
    modeLabel_ = new wxStaticText(this, wxID_ANY, "Concordance:");
    kwicSort_ = new wxComboBox(
        this, wxID_ANY, vrb::kKwicSortOrders[0], wxDefaultPosition, wxDefaultSize,
        Choices(std::begin(vrb::kKwicSortOrders), std::end(vrb::kKwicSortOrders)), wxCB_READONLY);
    kwic_ = new wxButton(this, kIdKwic, "Kwic");
    // The range kKwicSortOrders to kKwicSortOrders + 1 gives this combo only the first sort order.
    lineSort_ =
        new wxComboBox(this, wxID_ANY, vrb::kKwicSortOrders[0], wxDefaultPosition, wxDefaultSize,
                       Choices(vrb::kKwicSortOrders, vrb::kKwicSortOrders + 1), wxCB_READONLY);
    line_ = new wxButton(this, kIdLine, "Line");
    stop_ = new wxButton(this, kIdStop, "Stop");
    // Enabled only while a concordance or plot scan runs.
    stop_->Disable();
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(modeLabel_, 0, centre, 5);
    buttonRow->Add(kwicSort_, 0, centre, 5);
    buttonRow->Add(kwic_, 0, centre, 5);
    buttonRow->Add(lineSort_, 0, centre, 15);
    buttonRow->Add(line_, 0, centre, 5);
    buttonRow->Add(stop_, 0, centre, 15);

    // The status line with the gauge of a run.
    status_ =
        new wxStaticText(this, wxID_ANY, " ", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    // Shown only during a concordance run.
    gauge_ = new wxGauge(this, wxID_ANY, vrb::kGaugeRange, wxDefaultPosition, wxSize(150, -1),
                         wxGA_HORIZONTAL);
    gauge_->Hide();
    reference_ = new MyField(this);
    reference_->SetToolTip("Reference");
    reference_->SetMaxLength(static_cast<unsigned long>(vrb::kMaxCitationTemplate));
    auto* statusRow = new wxBoxSizer(wxHORIZONTAL);
    statusRow->Add(status_, 1, centre, 5);
    statusRow->Add(gauge_, 0, centre, 5);
    statusRow->Add(reference_, 0, centre | wxRIGHT, 5);

    // The results and, beside them, the picture of where the keys stand.
    resultsBook_ = new wxNotebook(this, wxID_ANY);
    results_ = new HtmlWindow(resultsBook_, host_);
    plot_ = new PlotView(resultsBook_, host_);
    resultsBook_->AddPage(results_, "Results", true);
    resultsBook_->AddPage(plot_, "Plot");
    plot_->OnHitClicked([this](std::size_t hit) { ShowHitEntry(hit); });
    resultsBook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &ConcordancePanel::OnResultsPage, this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(keyRow, 0, wxEXPAND | wxTOP, 5);
    sizer->Add(modifierRow, 0, wxEXPAND | wxTOP, 5);
    sizer->Add(buttonRow, 0, wxEXPAND | wxTOP, 5);
    sizer->Add(statusRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    sizer->Add(resultsBook_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizer(sizer);

    Bind(wxEVT_CHECKBOX, &ConcordancePanel::OnExact, this, kIdExact);
    keyChoice_->Bind(wxEVT_COMBOBOX, &ConcordancePanel::OnKeyChoice, this);
    Bind(wxEVT_TEXT, &ConcordancePanel::OnKeyText, this, kIdKeyBox);
    Bind(wxEVT_BUTTON, &ConcordancePanel::OnEditKeysTable, this, kIdEditKeysTable);
    Bind(wxEVT_CHECKBOX, &ConcordancePanel::OnUseKeysTable, this, kIdUseKeysTable);
    Bind(wxEVT_RADIOBUTTON, &ConcordancePanel::OnKeyWords, this, kIdKeyWords);
    // One handler serves the whole id range kIdPrefix to kIdAnywhere, one id for each modifier.
    Bind(wxEVT_RADIOBUTTON, &ConcordancePanel::OnModifier, this, kIdPrefix, kIdAnywhere);
    Bind(wxEVT_RADIOBUTTON, &ConcordancePanel::OnIndex, this, kIdIndex);
    Bind(wxEVT_RADIOBUTTON, &ConcordancePanel::OnConcordance, this, kIdConcordance);
    kwicSort_->Bind(wxEVT_COMBOBOX, &ConcordancePanel::OnKwicSortOrder, this);
    // After the field has kept only what it takes (its own handler runs first).
    Bind(wxEVT_TEXT, &ConcordancePanel::OnReference, this, reference_->GetId());
    // The Kwic and Line buttons differ only in the kind they pass.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RunConcordance(vrb::ConcordanceKind::Kwic); },
        kIdKwic);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RunConcordance(vrb::ConcordanceKind::Line); },
        kIdLine);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Both flags are set because either the concordance scan or the plot scan may be the
            // one running.
            pages_.requestStop();
            plotStop_ = true;  // Stop ends a plot's scan too
        },
        kIdStop);
}

wxString ConcordancePanel::ToText(const std::string& bytes) const {
    return ToWx(bytes, host_.DisplayEncoding());
}

std::string ConcordancePanel::ToBytes(const wxString& text) const {
    return FromWx(text, host_.DisplayEncoding());
}

// ---- what the page shows ----

void ConcordancePanel::Reset() {
    // The model is reset first, so the closing ShowModel reads the fresh state.
    pages_.resetConcordancePage();
    results_->ShowEmptyPage();
    plot_->Clear();
    gauge_->SetValue(0);
    gauge_->Hide();
    ShowModel();
}

void ConcordancePanel::RefreshDisplays(const wxFont& display, const wxFont&) {
    results_->ShowEmptyPage();
    plot_->Clear();
    // ChangeValue sends no text event and OnKeyText does not run, so the model's key is cleared
    // separately on the next line.
    keyBox_->ChangeValue(wxEmptyString);
    pages_.concordancePage.keyText.clear();
    modeLabel_->SetLabel(pages_.modeLabel());
    keyBox_->SetFont(display);
    results_->SetFont(display);
    Layout();
}

void ConcordancePanel::FocusKeyEntry() {
    // The key box takes the focus through the hint that lies over it.
    HideHint();
}

void ConcordancePanel::ShowModel() {
    const vrb::ConcordancePage& c = pages_.concordancePage;
    // ChangeValue is used throughout so that filling the controls does not fire their handlers and
    // write back into the model.
    keyBox_->ChangeValue(ToText(c.keyText));
    keyChoice_->SetValue(ToText(c.keyChoice));
    exact_->SetValue(c.exact);
    useKeysTable_->SetValue(c.useKeysTable);
    // The modifier buttons share KeyWords' group, so checking KeyWords clears them. When no entry
    // of kModifiers equals c.modifier, no button is changed.
    if (c.keyWords) {
        keyWords_->SetValue(true);
    } else {
        for (int i = 0; i < 4; ++i) {
            if (c.modifier == vrb::kModifiers[i]) modifiers_[i]->SetValue(true);
        }
    }
    (c.indexMode ? index_ : concordance_)->SetValue(true);
    modeLabel_->SetLabel(pages_.modeLabel());
    kwicSort_->SetSelection(static_cast<int>(c.sortOrder));
    reference_->ChangeValue(ToText(c.citationTemplate));
    status_->SetLabel(ToText(pages_.concordanceStatus()));
    // Enabling comes last, after every control holds the model's value.
    ApplyControls();
}

void ConcordancePanel::ApplyControls() {
    const vrb::ConcordanceControls c = pages_.concordanceControls();
    keyBox_->Enable(c.keyBox);
    // The key choice is enabled together with the key box.
    keyChoice_->Enable(c.keyBox);
    exact_->Enable(c.exact);
    editKeysTable_->Enable(c.editKeysTable);
    useKeysTable_->Enable(c.useKeysTable);
    keyWords_->Enable(c.keyWordsAndModifiers);
    for (wxRadioButton* m : modifiers_) m->Enable(c.keyWordsAndModifiers);
    lock_->Show(c.lockShown);
    Layout();
}

void ConcordancePanel::ShowHint() {
    hint_->Show();
    // Raise keeps the hint drawn above its sibling key box.
    hint_->Raise();
}

void ConcordancePanel::HideHint() {
    hint_->Hide();
    keyBox_->SetFocus();
}

void ConcordancePanel::ShowKeysTableCount(const std::string& text) {
    rowCount_->SetLabel(ToText(text));
    Layout();
}

// ChangeValue does not fire OnReference, so the model is updated here from what the field kept.
void ConcordancePanel::SetReferenceField(const wxString& letters) {
    reference_->ChangeValue(letters);
    pages_.concordancePage.citationTemplate = ToBytes(reference_->GetValue());
}

wxString ConcordancePanel::ReferenceField() const {
    return reference_->GetValue();
}

// ---- the run ----

void ConcordancePanel::RunConcordance(vrb::ConcordanceKind kind) {
    // A press let through by the running scan (or by a plot's) starts nothing.
    if (pages_.concordanceRunning() || pages_.bench().operationRunning()) return;
    vrb::BusyCursor busy(host_);
    // Kept to detect whether the run added rows to the keys table.
    const int rowsBefore = pages_.bench().keysTable().size();

    stop_->Enable();
    gauge_->SetValue(0);
    gauge_->Show();
    Layout();
    host_.SetProgressControls(status_, gauge_);
    holdsProgress_ = true;
    // Blocks until the run ends; while it runs, status_ and gauge_ report progress through the
    // host.
    const vrb::ConcordanceResult result = pages_.runConcordance(kind);
    host_.ClearProgressControls();
    holdsProgress_ = false;

    // Results are loaded only for a finished run, but any summary, including a failure's, is
    // shown.
    if (result.status == vrb::ConcordanceRunStatus::Done) ShowResults();
    if (result.showHint) ShowHint();
    if (!result.summary.empty()) status_->SetLabel(ToText(result.summary));
    const int rows = pages_.bench().keysTable().size();
    // For example, 3 rows before and 4 after refreshes the count label; an unchanged table leaves
    // it as it is.
    if (rows != rowsBefore) ShowKeysTableCount(vrb::keysTableCountText(rows));
    gauge_->SetValue(0);
    gauge_->Hide();
    stop_->Disable();
    Layout();
    // When the Plot tab is shown, the plot is recomputed from the new results.
    if (resultsBook_->GetSelection() == 1) RunPlot();
}

void ConcordancePanel::RunPlot() {
    // A plot does not start while a concordance run is active.
    if (pages_.concordanceRunning()) return;
    vrb::BusyCursor busy(host_);
    // Cleared because a Stop from an earlier scan may have left it set.
    plotStop_ = false;
    stop_->Enable();
    const vrb::DispersionRunResult r = vrb::runDispersion(pages_, &plotStop_);
    stop_->Disable();
    // A Busy result keeps the old picture; any other result that is not Done clears it.
    if (r.status == vrb::DispersionRunStatus::Done) {
        plot_->SetDispersion(r.dispersion);
    } else if (r.status != vrb::DispersionRunStatus::Busy) {
        plot_->Clear();
    }
}

void ConcordancePanel::ShowHitEntry(std::size_t hit) {
    const vrb::Dispersion* d = plot_->Shown();
    // A hit index from a plot that no longer matches is ignored.
    if (d == nullptr || hit >= d->hits.size()) return;
    // ChangeSelection sends no page-changed event, so switching to Results does not start
    // OnResultsPage.
    resultsBook_->ChangeSelection(0);
    long row = vrb::resultRowOfHit(results_->Rows(), *d, hit);
    // If the hit is not in the current results, one Kwic run is made and the lookup is tried
    // again. If the hit is still missing, nothing is selected.
    if (row < 0) {
        RunConcordance(vrb::ConcordanceKind::Kwic);
        row = vrb::resultRowOfHit(results_->Rows(), *d, hit);
    }
    if (row < 0) return;
    const auto r = static_cast<std::size_t>(row);
    results_->SelectRows(r, r);
    // Leaves three rows of context above the hit: row 10 scrolls to row 7, and rows 0 to 3 scroll
    // to the top.
    results_->ScrollToRow(r > 3 ? r - 3 : 0);
    results_->SetFocus();
}

void ConcordancePanel::OnResultsPage(wxBookCtrlEvent& event) {
    // Not skipped: the main window's notebook must not take it for its own.
    if (event.GetSelection() == 1) RunPlot();
}

void ConcordancePanel::ShowResults() {
    const wxString face = ToText(pages_.bench().project().rules.fontname);
    // The project's font face is used for both the normal and the fixed face, at the sizes in
    // kResultFontSizes.
    results_->SetFonts(face, face, kResultFontSizes);
    // The scratch path is converted with the file-name conversion, not the display encoding.
    results_->LoadFile(wxString(pages_.scratch().concordanceResults.c_str(), *wxConvFileName));
}

void ConcordancePanel::CopySelection() {
    results_->Copy();
}

void ConcordancePanel::SelectAll() {
    results_->SelectAll();
}

// ---- control events ----

void ConcordancePanel::OnExact(wxCommandEvent& event) {
    pages_.setExact(event.IsChecked());
}

void ConcordancePanel::OnKeyChoice(wxCommandEvent&) {
    pages_.concordancePage.keyChoice = ToBytes(keyChoice_->GetValue());
}

void ConcordancePanel::OnKeyText(wxCommandEvent&) {
    pages_.concordancePage.keyText = ToBytes(keyBox_->GetValue());
}

void ConcordancePanel::OnHintFocus(wxFocusEvent& event) {
    // Skipped so the normal focus handling still runs.
    event.Skip();
    // Not from inside the focus change itself.
    CallAfter([this] { HideHint(); });
}

void ConcordancePanel::OnEditKeysTable(wxCommandEvent&) {
    // Saves the typed key before the dialog opens, as it may not have been stored yet; a cancelled
    // dialog returns with nothing else changed.
    pages_.concordancePage.keyText = ToBytes(keyBox_->GetValue());
    if (!ShowKeysTableDialog(this, pages_, host_)) return;
    // The chosen row is the page's request now.
    HideHint();
    ShowModel();
    const vrb::KeysTable& table = pages_.bench().keysTable();
    ShowKeysTableCount(vrb::keysTableCountText(table.size(), true));
}

void ConcordancePanel::OnUseKeysTable(wxCommandEvent& event) {
    pages_.setUseKeysTable(event.IsChecked());
    ApplyControls();
}

void ConcordancePanel::OnKeyWords(wxCommandEvent&) {
    pages_.selectKeyWords();
    // Choosing KeyWords or a modifier can change the model's exact flag, so the checkbox is
    // refreshed from it.
    exact_->SetValue(pages_.concordancePage.exact);
    ApplyControls();
}

void ConcordancePanel::OnModifier(wxCommandEvent& event) {
    // The radio button's id, minus kIdPrefix, gives the index into kModifiers.
    pages_.selectModifier(vrb::kModifiers[event.GetId() - kIdPrefix]);
    exact_->SetValue(pages_.concordancePage.exact);
    ApplyControls();
}

void ConcordancePanel::OnIndex(wxCommandEvent&) {
    pages_.concordancePage.indexMode = true;
    modeLabel_->SetLabel(pages_.modeLabel());
}

void ConcordancePanel::OnConcordance(wxCommandEvent&) {
    pages_.concordancePage.indexMode = false;
    modeLabel_->SetLabel(pages_.modeLabel());
}

void ConcordancePanel::OnKwicSortOrder(wxCommandEvent&) {
    // The combo's index is cast straight to KwicSortOrder, as ShowModel does in the other
    // direction, so the order of kKwicSortOrders must follow the enum's values.
    pages_.concordancePage.sortOrder = static_cast<vrb::KwicSortOrder>(kwicSort_->GetSelection());
}

void ConcordancePanel::OnReference(wxCommandEvent& event) {
    pages_.concordancePage.citationTemplate = ToBytes(reference_->GetValue());
    // The event is not passed on to parent windows.
    event.Skip(false);
}

// Keeps the key box and the hint the same size as their cell.
void ConcordancePanel::OnKeyCellSize(wxSizeEvent& event) {
    const wxSize size = keyCell_->GetClientSize();
    keyBox_->SetSize(size);
    hint_->SetSize(size);
    event.Skip();
}

}  // namespace vrb::gui
