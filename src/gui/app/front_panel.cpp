/*
 * Builds the main window's tabbed area: a notebook holding the Concordance, Word List, Statistics
 * and Collocates pages, each a view of the same pages and host. The Collocates page gets a
 * callback that brings the Concordance page forward and starts a KWIC run there. ResetPages clears
 * all four pages together.
 */
#include "app/front_panel.h"

#include <wx/sizer.h>

#include "collocates/collocates_panel.h"
#include "concordance/concordance_panel.h"
#include "statistics/statistics_panel.h"
#include "wordlist/wordlist_panel.h"

namespace vrb::gui {

FrontPanel::FrontPanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 400)) {
    notebook_ =
        new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(500, 400), wxNB_FIXEDWIDTH);
    // The three pages are created before they are added, so that AddPage can take ownership; the
    // true on the Concordance page makes it the first one shown.
    concordance_ = new ConcordancePanel(notebook_, pages, host);
    wordlist_ = new WordlistPanel(notebook_, pages, host);
    statistics_ = new StatisticsPanel(notebook_, pages, host);
    notebook_->AddPage(concordance_, "Concordance", true);
    notebook_->AddPage(wordlist_, "Word List");
    notebook_->AddPage(statistics_, "Statistics");
    // Collocates is added last, at notebook index 3, which matches kCollocatesPage. Its callback
    // switches to index 0 before asking the Concordance page to show its model and run.
    collocates_ = new CollocatesPanel(notebook_, pages, host, [this] {
        notebook_->SetSelection(kConcordancePage);
        concordance_->ShowModel();
        concordance_->RunConcordance(ConcordanceKind::Kwic);
    });
    notebook_->AddPage(collocates_, "Collocates");

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook_, 1, wxEXPAND);
    SetSizer(sizer);
}

void FrontPanel::ResetPages() {
    wordlist_->Reset();
    statistics_->Reset();
    concordance_->Reset();
    collocates_->Reset();
}

}  // namespace vrb::gui
