// The "KeyWords Required" dialog (KeyWords1), a view of the core's
// KeywordsDialogModel: two virtual lists over the vocabulary, KeyList with
// every word and KeyList2 with the marked words only (unmarked items are 0
// pixels high, so item numbers stay vocabulary indexes), the Frequency,
// Pattern and Length boxes, the Add/Remove group and the file buttons.
// Also Tools > "Apply a Stop List".
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include <vector>

#include "pages/keywords_dialog_model.h"

namespace vrb::gui {

class GuiHost;

// The vocabulary list: one 15-pixel item per vocabulary word.
class KeyList : public wxVListBox {
  public:
    KeyList(wxWindow* parent, wxWindowID id, const vrb::KeywordsDialogModel& model,
            wxFontEncoding encoding);
    // The highlighted items, ascending.
    std::vector<int32_t> Highlighted() const;
    // The height item n is drawn with (0: KeyList2 hides it).
    wxCoord ItemHeight(size_t n) const { return OnMeasureItem(n); }

  protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

    const vrb::KeywordsDialogModel& model_;
    wxFontEncoding encoding_;
};

// The keyword list: the same items, 15 pixels high when marked, else 0.
class KeyList2 : public KeyList {
  public:
    using KeyList::KeyList;
    // After marks changed: the heights are measured again and redrawn.
    void MarksChanged();

  protected:
    wxCoord OnMeasureItem(size_t n) const override;
};

class KeyWords1 : public wxDialog {
  public:
    // bench and host must outlive the dialog. The session on the project's
    // vocabulary starts here; OK commits it, anything else drops it.
    KeyWords1(wxWindow* parent, vrb::Workbench& bench, GuiHost& host, const wxFont& displayFont);

    vrb::KeywordsDialogModel& Model() { return model_; }
    KeyList* Vocabulary() const { return keyList_; }
    KeyList2* Keywords() const { return keyList2_; }
    wxTextCtrl* VocabularyCount() const { return vocabularyCount_; }
    wxTextCtrl* KeywordCount() const { return keywordCount_; }
    wxTextCtrl* Field(vrb::KeywordField field) const { return fields_[static_cast<int>(field)]; }
    wxRadioButton* AddButton() const { return add_; }
    wxRadioButton* RemoveButton() const { return remove_; }
    wxStaticBox* ModeBox() const { return modeBox_; }
    // The keyword summary after OK (in the display encoding).
    const wxString& Summary() const { return summary_; }

  private:
    void OnDo(wxCommandEvent& event);
    void OnMode(wxCommandEvent& event);
    void OnFilter(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    // Every mark change ends here: KeyList2 and the keyword count follow.
    void MarksChanged();

    GuiHost& host_;
    vrb::KeywordsDialogModel model_;
    KeyList* keyList_ = nullptr;
    KeyList2* keyList2_ = nullptr;
    wxTextCtrl* vocabularyCount_ = nullptr;
    wxTextCtrl* keywordCount_ = nullptr;
    wxTextCtrl* fields_[vrb::kKeywordFieldCount] = {};
    wxRadioButton* add_ = nullptr;
    wxRadioButton* remove_ = nullptr;
    wxStaticBox* modeBox_ = nullptr;
    wxString summary_;

    wxDECLARE_EVENT_TABLE();
};

// The "KeyWords" button of the selection row: runs the dialog. True after OK,
// with the keyword summary field's new text in summary.
bool ShowKeyWordsDialog(wxWindow* parent, vrb::Workbench& bench, GuiHost& host,
                        const wxFont& displayFont, wxString& summary);

// Tools > "Apply a Stop List": asks for the file and removes its words from
// the keywords. True when a file was chosen; summary then holds the keyword
// summary field's new text (also when the file could not be read).
bool ApplyStopList(wxWindow* parent, vrb::Workbench& bench, GuiHost& host, wxString& summary);

}  // namespace vrb::gui
