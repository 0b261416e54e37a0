// The "Word List" page of the main window's notebook: a view of the Word
// List page of the pages model (All/KeyWords, the layout, "Frequencies", the
// "Word List" button, the heading and the text area).
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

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
    // Shows the model's settings and heading in the controls.
    void ShowModel();
    // Shows or hides the All/KeyWords buttons ("Filtered" hides them).
    void ShowSourceButtons(bool show);

    // The "Word List" button: the model's run, then the text and heading.
    void BuildWordList();

    // The controls, for the main window's Save and Print and for tests.
    wxRadioButton* AllButton() const { return all_; }
    wxRadioButton* KeyWordsButton() const { return keyWords_; }
    wxComboBox* LayoutChoice() const { return layout_; }
    wxCheckBox* FrequenciesCheck() const { return frequencies_; }
    wxStaticText* Heading() const { return heading_; }
    wxTextCtrl* TextArea() const { return text_; }

  private:
    // The text area from the model: the plain scratch file after a run,
    // else empty.
    void ShowList();

    void OnSource(wxCommandEvent& event);
    void OnLayout(wxCommandEvent& event);
    void OnFrequencies(wxCommandEvent& event);
    void OnWordList(wxCommandEvent& event);

    vrb::Pages& pages_;
    GuiHost& host_;
    wxFont display_;

    wxRadioButton* all_ = nullptr;
    wxRadioButton* keyWords_ = nullptr;
    wxComboBox* layout_ = nullptr;
    wxCheckBox* frequencies_ = nullptr;
    wxStaticText* heading_ = nullptr;
    wxTextCtrl* text_ = nullptr;
};

}  // namespace vrb::gui
