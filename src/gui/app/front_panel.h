// The notebook below the selection row with the three pages "Concordance",
// "Word List" and "Statistics". The pages are owned by the notebook.
#pragma once

#include <wx/notebook.h>
#include <wx/panel.h>

namespace vrb {
class Pages;
}

namespace vrb::gui {

class GuiHost;
class ConcordancePanel;
class WordlistPanel;
class StatisticsPanel;
class CollocatesPanel;

class FrontPanel : public wxPanel {
  public:
    enum Page { kConcordancePage = 0, kWordlistPage = 1, kStatisticsPage = 2, kCollocatesPage = 3 };

    // pages and host must outlive the panel; the pages are views of pages.
    FrontPanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host);

    // Asks each page to clear itself: word list, statistics, concordance,
    // collocates.
    void ResetPages();

    wxNotebook* Notebook() const { return notebook_; }
    ConcordancePanel* Concordance() const { return concordance_; }
    WordlistPanel* Wordlist() const { return wordlist_; }
    StatisticsPanel* Statistics() const { return statistics_; }
    CollocatesPanel* Collocates() const { return collocates_; }

  private:
    wxNotebook* notebook_ = nullptr;
    ConcordancePanel* concordance_ = nullptr;
    WordlistPanel* wordlist_ = nullptr;
    StatisticsPanel* statistics_ = nullptr;
    CollocatesPanel* collocates_ = nullptr;
};

}  // namespace vrb::gui
