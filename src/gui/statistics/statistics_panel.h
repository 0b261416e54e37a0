// The "Statistics" page of the main window's notebook: a view of the
// Statistics page of the pages model (the "Statistics" button, All/KeyWords,
// and the sub-pages Word Profile, Project Statistics and Letter Frequencies).
#pragma once

#include <wx/font.h>
#include <wx/panel.h>

#include "script/script_runner.h"

namespace vrb {
class Pages;
}

namespace vrb::gui {

class GuiHost;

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

  private:
    vrb::Pages& pages_;
    GuiHost& host_;
};

}  // namespace vrb::gui
