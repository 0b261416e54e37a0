#include "wordlist/wordlist_panel.h"

namespace vrb::gui {

WordlistPanel::WordlistPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}

void WordlistPanel::Reset() {}

void WordlistPanel::RefreshDisplays(const wxFont& display, const wxFont& small) {
    SetFont(display);
    (void)small;
}

}  // namespace vrb::gui
