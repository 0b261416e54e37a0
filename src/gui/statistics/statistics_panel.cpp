#include "statistics/statistics_panel.h"

namespace vrb::gui {

StatisticsPanel::StatisticsPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}

void StatisticsPanel::Reset() {}

void StatisticsPanel::RefreshDisplays(const wxFont& display, const wxFont& small) {
    SetFont(display);
    (void)small;
}

}  // namespace vrb::gui
