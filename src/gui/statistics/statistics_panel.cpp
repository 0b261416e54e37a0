#include "statistics/statistics_panel.h"

#include "app/gui_host.h"
#include "pages/pages.h"

namespace vrb::gui {

StatisticsPanel::StatisticsPanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host)
    : wxPanel(parent, wxID_ANY), pages_(pages), host_(host) {}

void StatisticsPanel::Reset() {
    ShowModel();
}

void StatisticsPanel::RefreshDisplays(const wxFont& display, const wxFont& small) {
    SetFont(display);
    (void)small;
}

void StatisticsPanel::ShowModel() {}

void StatisticsPanel::ShowSourceButtons(bool) {}

void StatisticsPanel::BuildStatistics() {
    pages_.runStatistics();
}

void StatisticsPanel::SelectSubPage(vrb::StatisticsSubPage page) {
    pages_.statisticsSubPage = page;
}

vrb::StatisticsSubPage StatisticsPanel::CurrentSubPage() const {
    return pages_.statisticsSubPage;
}

}  // namespace vrb::gui
