// The "Word List" page of the main window's notebook. Its controls and commands
// arrive with the Word List work; for now the page is an empty panel that the
// main window can reset and refresh like the finished one.
#pragma once

#include <wx/font.h>
#include <wx/panel.h>

namespace vrb::gui {

class WordlistPanel : public wxPanel {
  public:
    explicit WordlistPanel(wxWindow* parent);

    // Clears what the page shows (the word list).
    void Reset();
    // Empties the result displays and applies the project's display font and
    // the small font for lists of figures.
    void RefreshDisplays(const wxFont& display, const wxFont& small);
};

}  // namespace vrb::gui
