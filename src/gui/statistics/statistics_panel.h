// The "Statistics" page of the main window's notebook: a view of the
// Statistics page of the pages model (the "Statistics" button, All/KeyWords,
// and the sub-pages Word Profile, Project Statistics and Letter Frequencies).
#pragma once

#include <wx/button.h>
#include <wx/font.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "script/script_runner.h"

namespace vrb {
class Pages;
}

namespace vrb::gui {

class ChartView;
class GuiHost;
class LetterFrequencies;

class StatisticsPanel : public wxPanel {
  public:
    // pages and host must outlive the panel.
    StatisticsPanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host);

    // Clears what the page shows (the profile, project statistics and letter
    // tables) and shows the model's settings.
    void Reset();
    // Empties the result displays and applies the project's display font and
    // the small font for lists of figures.
    void RefreshDisplays(const wxFont& display, const wxFont& small);
    // Shows the model's settings in the controls.
    void ShowModel();
    // Shows or hides the All/KeyWords buttons ("Filtered" hides them).
    void ShowSourceButtons(bool show);

    // The "Statistics" button: the model's run, then the three sub-pages.
    void BuildStatistics();

    // The sub-page shown.
    void SelectSubPage(vrb::StatisticsSubPage page);
    vrb::StatisticsSubPage CurrentSubPage() const;

    // The controls, for the main window's Save and Print and for tests.
    wxRadioButton* AllButton() const { return all_; }
    wxRadioButton* KeyWordsButton() const { return keyWords_; }
    wxNotebook* SubPages() const { return subPages_; }
    wxStaticText* ProfileHeading() const { return profileHeading_; }
    wxTextCtrl* ProfileText() const { return profileText_; }
    wxStaticText* StatisticsHeading() const { return statisticsHeading_; }
    wxTextCtrl* StatisticsText() const { return statisticsText_; }
    LetterFrequencies* Letters() const { return letters_; }
    // The "Chart" sub-page (after the three of the model) and its drawing.
    ChartView* Chart() const { return chart_; }
    static constexpr int kChartPage = 3;
    void ShowChart();

  private:
    // Headings, texts and grids from the model's results.
    void ShowResults();

    void OnSource(wxCommandEvent& event);
    void OnStatistics(wxCommandEvent& event);
    void OnSubPage(wxBookCtrlEvent& event);

    vrb::Pages& pages_;
    GuiHost& host_;

    wxRadioButton* all_ = nullptr;
    wxRadioButton* keyWords_ = nullptr;
    wxNotebook* subPages_ = nullptr;
    wxStaticText* profileHeading_ = nullptr;
    wxTextCtrl* profileText_ = nullptr;
    wxStaticText* statisticsHeading_ = nullptr;
    wxTextCtrl* statisticsText_ = nullptr;
    LetterFrequencies* letters_ = nullptr;
    ChartView* chart_ = nullptr;
};

}  // namespace vrb::gui
