// The "Concordance" page of the main window's notebook: a view of the
// Concordance page of the pages model. Its controls read and write the
// model's fields, its buttons call the model's runs, and its results window
// shows the document a run wrote.
#pragma once

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/string.h>

#include "concordance/kwic.h"

namespace vrb {
class Pages;
}

namespace vrb::gui {

class GuiHost;

class ConcordancePanel : public wxPanel {
  public:
    // pages and host must outlive the panel.
    ConcordancePanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host);

    // Clears what the page shows and shows the model's (reset) settings.
    void Reset();
    // Empties the result displays and applies the project's display font and
    // the small font for lists of figures.
    void RefreshDisplays(const wxFont& display, const wxFont& small);
    // Gives the keyboard focus to the key box.
    void FocusKeyEntry();
    // Shows the model's settings in the controls (after a reset or a change
    // made by a script).
    void ShowModel();

    // The "Reference" field: the citation template, which a commit or an
    // open sets to the reference letters the project uses.
    void SetReferenceField(const wxString& letters);
    wxString ReferenceField() const;

    // The page run of the Kwic or Line button; shows the results and the
    // summary line. Does nothing while a run is active.
    void RunConcordance(vrb::ConcordanceKind kind);
    // The results window's Copy and Select All.
    void CopySelection();
    void SelectAll();

  private:
    vrb::Pages& pages_;
    GuiHost& host_;
    wxString reference_;
};

}  // namespace vrb::gui
