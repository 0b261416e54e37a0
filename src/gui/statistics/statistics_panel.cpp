/*
 * Builds the Statistics page: the Statistics button, the All/KeyWords radio pair and a notebook of
 * four sub-pages (two text pages, the LetterFrequencies grids and a ChartView). The controls write
 * straight into the pages model (statisticsPage.keyWords, statisticsSubPage). ShowModel copies the
 * model back into the controls, and ShowResults copies the model's statistics texts and letter
 * grids into the displays. BuildStatistics runs the model and refreshes the displays and the chart
 * only on Done. The chart is drawn on demand from runProfileChart and is not one of the model's
 * sub-pages.
 */
#include "statistics/statistics_panel.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include "alphabet/encodings.h"
#include "analysis/profile_chart.h"
#include "app/gui_host.h"
#include "pages/pages.h"
#include "plot/plot_view.h"
#include "statistics/letter_frequencies_panel.h"
#include "statistics/statistics_ids.h"

namespace vrb::gui {

namespace {

// A sub-page of a heading above a read-only text area that fills it.
wxPanel* TextPage(wxWindow* parent, wxStaticText*& heading, wxTextCtrl*& text) {
    // heading and text are out-parameters so that the caller keeps pointers to them; the text area
    // takes all the remaining height.
    auto* page = new wxPanel(parent, wxID_ANY);
    heading = new wxStaticText(page, wxID_ANY, wxEmptyString);
    text = new wxTextCtrl(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxALL, 5);
    sizer->Add(text, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    page->SetSizer(sizer);
    return page;
}

// The text at once, shown from its start.
void ShowText(wxTextCtrl& area, const wxString& text) {
    // ChangeValue sets the text without sending a text-change event; the caret and the scroll then
    // go back to the start so a long result is not shown at its end.
    area.ChangeValue(text);
    area.SetInsertionPoint(0);
    area.ShowPosition(0);
}

}  // namespace

// ShowModel and OnSubPage treat a notebook index as a vrb::StatisticsSubPage value, so the order
// of the pages added here has to match it, with the chart last at kChartPage.
StatisticsPanel::StatisticsPanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host)
    : wxPanel(parent, wxID_ANY), pages_(pages), host_(host) {
    auto* button = new wxButton(this, kIdStatisticsButton, "Statistics");
    // wxRB_GROUP starts a group, so All and KeyWords exclude each other.
    all_ = new wxRadioButton(this, kIdStatisticsAll, "All", wxDefaultPosition, wxDefaultSize,
                             wxRB_GROUP);
    keyWords_ = new wxRadioButton(this, kIdStatisticsKeyWords, "KeyWords");
    subPages_ = new wxNotebook(this, wxID_ANY);
    subPages_->AddPage(TextPage(subPages_, profileHeading_, profileText_), "Word Profile", true);
    subPages_->AddPage(TextPage(subPages_, statisticsHeading_, statisticsText_),
                       "Project Statistics");
    letters_ = new LetterFrequencies(subPages_, pages_, host_);
    subPages_->AddPage(letters_, "Letter Frequencies");
    chart_ = new ChartView(subPages_);
    subPages_->AddPage(chart_, "Chart");

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    row->Add(all_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(keyWords_, 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxALL, 5);
    sizer->Add(subPages_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizer(sizer);

    Bind(wxEVT_BUTTON, &StatisticsPanel::OnStatistics, this, kIdStatisticsButton);
    all_->Bind(wxEVT_RADIOBUTTON, &StatisticsPanel::OnSource, this);
    keyWords_->Bind(wxEVT_RADIOBUTTON, &StatisticsPanel::OnSource, this);
    subPages_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &StatisticsPanel::OnSubPage, this);

    // ChangeSelection in ShowModel sends no page-changed event, so setting the tab here does not
    // reach OnSubPage or rewrite the model.
    ShowModel();
    ShowResults();
}

// The model is reset first so that ShowResults and ShowModel read the cleared state; the chart is
// cleared separately because the model does not hold it.
void StatisticsPanel::Reset() {
    pages_.resetStatisticsPage();
    chart_->Clear();
    ShowResults();
    ShowModel();
}

// The fonts are applied before the displays are emptied; the letter grids take theirs only when
// ShowResults calls ShowGrids.
void StatisticsPanel::RefreshDisplays(const wxFont& display, const wxFont& small) {
    profileText_->SetFont(small);
    statisticsText_->SetFont(small);
    letters_->SetFonts(display, small);
    pages_.clearStatisticsDisplays();
    chart_->Clear();
    ShowResults();
}

void StatisticsPanel::ShowModel() {
    (pages_.statisticsPage.keyWords ? keyWords_ : all_)->SetValue(true);
    // The model's sub-page is used as the notebook index and is changed only when it differs from
    // the current tab.
    const int page = static_cast<int>(pages_.statisticsSubPage);
    if (subPages_->GetSelection() != page) subPages_->ChangeSelection(page);
}

void StatisticsPanel::ShowSourceButtons(bool show) {
    all_->Show(show);
    keyWords_->Show(show);
    Layout();
}

void StatisticsPanel::BuildStatistics() {
    // The busy cursor stays up until the method returns, the early return included.
    wxBusyCursor busy;
    // After "Bad Filter" (or with another run going) the sub-pages keep their contents.
    if (pages_.runStatistics().status != vrb::PageRunStatus::Done) return;
    // The chart is rebuilt after every successful run, so it never shows the result of an older
    // run.
    ShowResults();
    ShowChart();
}

void StatisticsPanel::ShowChart() {
    // Runs the profile chart on the model; on any status other than Done, the chart drawn before
    // stays.
    const vrb::ProfileChartRunResult r = vrb::runProfileChart(pages_);
    if (r.status == vrb::PageRunStatus::Done) chart_->SetChart(r.chart);
}

void StatisticsPanel::ShowResults() {
    // All four texts go through the host's display encoding, and then the letter grids are
    // rebuilt.
    const vrb::StatisticsTexts& t = pages_.statistics();
    const wxFontEncoding enc = host_.DisplayEncoding();
    profileHeading_->SetLabelText(ToWx(t.profileHeading, enc));
    ShowText(*profileText_, ToWx(t.profileText, enc));
    statisticsHeading_->SetLabelText(ToWx(t.statisticsHeading, enc));
    ShowText(*statisticsText_, ToWx(t.statisticsText, enc));
    letters_->ShowGrids();
}

// Writes the model first, then the notebook through ChangeSelection, which sends no page-changed
// event.
void StatisticsPanel::SelectSubPage(vrb::StatisticsSubPage page) {
    pages_.statisticsSubPage = page;
    subPages_->ChangeSelection(static_cast<int>(page));
}

vrb::StatisticsSubPage StatisticsPanel::CurrentSubPage() const {
    return pages_.statisticsSubPage;
}

// Both radio buttons share this handler; since the pair is exclusive, the KeyWords button's value
// alone decides.
void StatisticsPanel::OnSource(wxCommandEvent&) {
    pages_.statisticsPage.keyWords = keyWords_->GetValue();
}

void StatisticsPanel::OnStatistics(wxCommandEvent&) {
    BuildStatistics();
}

void StatisticsPanel::OnSubPage(wxBookCtrlEvent& event) {
    // Not skipped: the main window's notebook must not take it for its own.
    // The chart is no page of the model: Save and Print keep to the last text page.
    if (event.GetSelection() == kChartPage) {
        // The chart is drawn the first time its tab opens and no chart is held, but only when
        // there is profile text to chart.
        if (!chart_->HasChart() && !pages_.statistics().profileText.empty()) ShowChart();
        return;
    }
    // Any other tab is a model sub-page, so its index 0 to 2 is stored as the model's value.
    pages_.statisticsSubPage = static_cast<vrb::StatisticsSubPage>(event.GetSelection());
}

}  // namespace vrb::gui
