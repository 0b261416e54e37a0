// The "Concordance" page of the main window's notebook: a view of the
// Concordance page of the pages model. Its controls read and write the
// model's fields, its buttons call the model's runs, and its results window
// shows the document a run wrote.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/font.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <atomic>
#include <string>

#include "concordance/concordance_generator.h"

namespace vrb {
class Pages;
}

namespace vrb::gui {

class GuiHost;
class HtmlWindow;
class MyField;
class PlotView;

class ConcordancePanel : public wxPanel {
  public:
    // pages and host must outlive the panel.
    ConcordancePanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host);
    ~ConcordancePanel() override;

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

    // The "Plot" page beside the results: the dispersion of the page's keys
    // (the request the Kwic button would run), drawn afresh.
    void RunPlot();
    // A click on a mark: the "Results" page with the hit's entry selected
    // (the KWIC is made first when the results do not list it).
    void ShowHitEntry(std::size_t hit);

    // The row-count label beside "Use Keys table" (the menu's Import and
    // Clear change the table): "%d", "" or a blank, as the caller says.
    void ShowKeysTableCount(const std::string& text);

    // The controls, for the main window and tests.
    wxCheckBox* Exact() const { return exact_; }
    wxComboBox* KeyChoice() const { return keyChoice_; }
    wxTextCtrl* KeyBox() const { return keyBox_; }
    wxTextCtrl* Hint() const { return hint_; }
    wxBitmapButton* EditKeysTable() const { return editKeysTable_; }
    wxStaticBitmap* Lock() const { return lock_; }
    wxStaticText* RowCount() const { return rowCount_; }
    wxCheckBox* UseKeysTable() const { return useKeysTable_; }
    wxRadioButton* KeyWords() const { return keyWords_; }
    // prefix, suffix, word, anywhere
    wxRadioButton* Modifier(int i) const { return modifiers_[i]; }
    wxRadioButton* Index() const { return index_; }
    wxRadioButton* Concordance() const { return concordance_; }
    wxComboBox* KwicSort() const { return kwicSort_; }
    wxComboBox* LineSort() const { return lineSort_; }
    wxButton* Kwic() const { return kwic_; }
    wxButton* Line() const { return line_; }
    wxButton* Stop() const { return stop_; }
    wxStaticText* ModeLabel() const { return modeLabel_; }
    wxStaticText* StatusLine() const { return status_; }
    wxGauge* Gauge() const { return gauge_; }
    MyField* Reference() const { return reference_; }
    HtmlWindow* Results() const { return results_; }
    // "Results" (page 0) and "Plot" (page 1).
    wxNotebook* ResultsBook() const { return resultsBook_; }
    PlotView* Plot() const { return plot_; }

  private:
    std::atomic<bool> plotStop_{false};  // set by Stop while a plot scans
    void BuildControls();
    // Enables the controls and shows the lock as the model's fields say.
    void ApplyControls();
    void ShowHint();
    void HideHint();
    // The document the run wrote, in the project's face.
    void ShowResults();
    wxString ToText(const std::string& bytes) const;
    std::string ToBytes(const wxString& text) const;

    void OnExact(wxCommandEvent& event);
    void OnKeyChoice(wxCommandEvent& event);
    void OnKeyText(wxCommandEvent& event);
    void OnHintFocus(wxFocusEvent& event);
    void OnEditKeysTable(wxCommandEvent& event);
    void OnUseKeysTable(wxCommandEvent& event);
    void OnKeyWords(wxCommandEvent& event);
    void OnModifier(wxCommandEvent& event);
    void OnIndex(wxCommandEvent& event);
    void OnConcordance(wxCommandEvent& event);
    void OnKwicSortOrder(wxCommandEvent& event);
    void OnReference(wxCommandEvent& event);
    void OnKeyCellSize(wxSizeEvent& event);
    void OnResultsPage(wxBookCtrlEvent& event);

    vrb::Pages& pages_;
    GuiHost& host_;
    bool holdsProgress_ = false;  // the host writes progress into our controls

    wxCheckBox* exact_ = nullptr;
    wxComboBox* keyChoice_ = nullptr;
    wxPanel* keyCell_ = nullptr;  // the key box with the hint over it
    wxTextCtrl* keyBox_ = nullptr;
    wxTextCtrl* hint_ = nullptr;
    wxBitmapButton* editKeysTable_ = nullptr;
    wxStaticBitmap* lock_ = nullptr;
    wxStaticText* rowCount_ = nullptr;
    wxCheckBox* useKeysTable_ = nullptr;
    wxRadioButton* keyWords_ = nullptr;
    wxRadioButton* modifiers_[4] = {};
    wxRadioButton* index_ = nullptr;
    wxRadioButton* concordance_ = nullptr;
    wxComboBox* kwicSort_ = nullptr;
    wxComboBox* lineSort_ = nullptr;
    wxButton* kwic_ = nullptr;
    wxButton* line_ = nullptr;
    wxButton* stop_ = nullptr;
    wxStaticText* modeLabel_ = nullptr;
    wxStaticText* status_ = nullptr;
    wxGauge* gauge_ = nullptr;
    MyField* reference_ = nullptr;
    HtmlWindow* results_ = nullptr;
    wxNotebook* resultsBook_ = nullptr;
    PlotView* plot_ = nullptr;
};

}  // namespace vrb::gui
