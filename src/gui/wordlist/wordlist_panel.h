// The "Word List" page of the main window's notebook: a view of the Word
// List page of the pages model (All/KeyWords, the layout, "Frequencies", the
// "Word List" button, the heading and the text area).
#pragma once

#include <wx/font.h>
#include <wx/panel.h>

namespace vrb {
class Pages;
}

namespace vrb::gui {

class GuiHost;

class WordlistPanel : public wxPanel {
  public:
    // pages and host must outlive the panel.
    WordlistPanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host);

    // Clears what the page shows (the word list) and shows the model's settings.
    void Reset();
    // Empties the result displays and applies the project's display font and
    // the small font for lists of figures.
    void RefreshDisplays(const wxFont& display, const wxFont& small);
    // Shows the model's settings in the controls.
    void ShowModel();
    // Shows or hides the All/KeyWords buttons ("Filtered" hides them).
    void ShowSourceButtons(bool show);

    // The "Word List" button: the model's run, then the text and heading.
    void BuildWordList();

  private:
    vrb::Pages& pages_;
    GuiHost& host_;
};

}  // namespace vrb::gui
