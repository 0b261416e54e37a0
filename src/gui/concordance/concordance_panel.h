// The "Concordance" page of the main window's notebook. Its controls and commands
// arrive with the Concordance work; for now the page is an empty panel that the
// main window can reset and refresh like the finished one.
#pragma once

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/string.h>

namespace vrb::gui {

class ConcordancePanel : public wxPanel {
  public:
    explicit ConcordancePanel(wxWindow* parent);

    // Clears what the page shows (results, key entry and summary).
    void Reset();
    // Empties the result displays and applies the project's display font and
    // the small font for lists of figures.
    void RefreshDisplays(const wxFont& display, const wxFont& small);
    // Gives the keyboard focus to the key entry (the page itself until the
    // key entry exists).
    void FocusKeyEntry();

    // The "Reference" field: the citation template, which a commit or an
    // open sets to the reference letters the project uses.
    void SetReferenceField(const wxString& letters) { reference_ = letters; }
    const wxString& ReferenceField() const { return reference_; }

  private:
    wxString reference_;  // the field's text until the page has its controls
};

}  // namespace vrb::gui
