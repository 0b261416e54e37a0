#include "concordance/concordance_panel.h"

namespace vrb::gui {

ConcordancePanel::ConcordancePanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}

void ConcordancePanel::Reset() {}

void ConcordancePanel::RefreshDisplays(const wxFont& display, const wxFont& small) {
    SetFont(display);
    (void)small;
}

void ConcordancePanel::FocusKeyEntry() {
    SetFocus();
}

}  // namespace vrb::gui
