#include "concordance/concordance_panel.h"

#include "app/gui_host.h"
#include "pages/pages.h"

namespace vrb::gui {

ConcordancePanel::ConcordancePanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host)
    : wxPanel(parent, wxID_ANY), pages_(pages), host_(host) {}

void ConcordancePanel::Reset() {
    ShowModel();
}

void ConcordancePanel::RefreshDisplays(const wxFont& display, const wxFont& small) {
    SetFont(display);
    (void)small;
}

void ConcordancePanel::FocusKeyEntry() {
    SetFocus();
}

void ConcordancePanel::ShowModel() {}

void ConcordancePanel::SetReferenceField(const wxString& letters) {
    reference_ = letters;
}

wxString ConcordancePanel::ReferenceField() const {
    return reference_;
}

void ConcordancePanel::RunConcordance(vrb::ConcordanceKind kind) {
    pages_.runConcordance(kind);
}

void ConcordancePanel::CopySelection() {}
void ConcordancePanel::SelectAll() {}

}  // namespace vrb::gui
