#include "wordlist/wordlist_panel.h"

#include "app/gui_host.h"
#include "pages/pages.h"

namespace vrb::gui {

WordlistPanel::WordlistPanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host)
    : wxPanel(parent, wxID_ANY), pages_(pages), host_(host) {}

void WordlistPanel::Reset() {
    ShowModel();
}

void WordlistPanel::RefreshDisplays(const wxFont& display, const wxFont& small) {
    SetFont(display);
    (void)small;
}

void WordlistPanel::ShowModel() {}

void WordlistPanel::ShowSourceButtons(bool) {}

void WordlistPanel::BuildWordList() {
    pages_.runWordList();
}

}  // namespace vrb::gui
