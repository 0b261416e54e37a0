// The alphabet editor (`AlphabetEditorV`), opened from the project dialog's
// "Edit": "Based on:", "To be known as:", the hint, the capital, small and
// codes rows with their counters, the grid view of the rows, the font, the
// character buttons, a sample text read with the alphabet, and the File
// menu's "Open Alphabet" and "Save Alphabet" windows. Its working state and
// every check are the core's AlphabetEditorModel; the window only shows it.
//
// Dialogs cannot hold a menu bar on every platform, so the File menu drops
// down from a "File" button; Ctrl-O and Ctrl-S reach it as well.
#pragma once

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/fontenc.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "pages/alphabet_editor_model.h"
#include "alphabet/alphabet_set.h"
#include "host.h"

namespace vrb::gui {

class CharacterPages;
class Prompts;
class SymbolView;

// A row box: any character; registers itself as a target of the symbol
// buttons and the KeyPad.
class MyTextCtrl3 : public wxTextCtrl {
  public:
    MyTextCtrl3(wxWindow* parent, int id);
};

// The codes box: lets through only the class characters, the delimiter
// classes, the continuation marks and the editing keys.
class CodingsText : public MyTextCtrl3 {
  public:
    CodingsText(wxWindow* parent, int id);
    // Whether a key event would reach the box (the filter itself).
    static bool Accepts(const wxKeyEvent& event);
};

// The rows position by position: "position", "capital", "small", "codes".
class MyGrid : public wxGrid {
  public:
    MyGrid(wxWindow* parent, int id);
};

// "Open Alphabet": a folder, a file name and merge or overwrite.
class AlphabetOpen : public wxDialog {
  public:
    AlphabetOpen(wxWindow* parent, Prompts& prompts, const wxString& folder);
    wxString Path() const;
    bool Merge() const { return choice_->GetSelection() == 0; }
    wxTextCtrl* Directory() const { return directory_; }
    wxTextCtrl* FileName() const { return fileName_; }
    wxRadioBox* Choice() const { return choice_; }

  private:
    Prompts& prompts_;
    wxTextCtrl* directory_ = nullptr;
    wxTextCtrl* fileName_ = nullptr;
    wxRadioBox* choice_ = nullptr;
};

// "Save Alphabet": a folder, a file name and custom-only or all.
class AlphabetSave : public wxDialog {
  public:
    AlphabetSave(wxWindow* parent, Prompts& prompts, const wxString& folder);
    wxString Path() const;
    bool SaveAll() const { return choice_->GetSelection() == 1; }
    wxTextCtrl* Directory() const { return directory_; }
    wxTextCtrl* FileName() const { return fileName_; }
    wxRadioBox* Choice() const { return choice_; }

  private:
    Prompts& prompts_;
    wxTextCtrl* directory_ = nullptr;
    wxTextCtrl* fileName_ = nullptr;
    wxRadioBox* choice_ = nullptr;
};

class AlphabetEditorV : public wxDialog {
  public:
    // set, host and prompts must outlive the editor. start is the alphabet
    // the owner shows now: its rows and hint fill the editor and "Based on:"
    // selects its name. face, encoding and fixedWidth are the owner's font.
    AlphabetEditorV(wxWindow* owner, vrb::AlphabetSet& set, vrb::Host& host, Prompts& prompts,
                    const vrb::Alphabet& start, const wxString& face, wxFontEncoding encoding,
                    bool fixedWidth);

    // "OK": the checks with their messages; when they pass, the alphabet is
    // added to the set and the editor closes with wxID_OK. Returns whether
    // it closed.
    bool TryAccept();
    // The alphabet as the editor holds it (valid after OK).
    const vrb::Alphabet Result() const { return model_.alphabet(); }
    const vrb::AlphabetEditorModel& Model() const { return model_; }

    // The font chosen in the editor and the charset it stands for: the
    // first code page row of that encoding with a charset other than 0.
    wxString FaceName() const { return face_; }
    wxFontEncoding Encoding() const { return encoding_; }
    int Charset() const;
    bool FixedWidth() const { return fixedWidth_; }

    // File > Open and File > Save (the windows run through the prompts).
    void OpenAlphabetFile();
    void SaveAlphabetFile();
    // "Based on:" chose an entry of the set.
    void BaseOn(int index);
    // Writes a symbol button's character where the user last was.
    void PressSymbol(int code);

    wxComboBox* BasedOn() const { return basedOn_; }
    wxTextCtrl* NameBox() const { return name_; }
    wxTextCtrl* HintBox() const { return hint_; }
    MyTextCtrl3* CapitalBox() const { return capital_; }
    MyTextCtrl3* SmallBox() const { return small_; }
    CodingsText* CodesBox() const { return codes_; }
    wxStaticText* Counter(int column) const;
    MyGrid* Grid() const { return grid_; }
    CharacterPages* Characters() const { return pages_; }
    SymbolView* View() const { return view_; }
    wxTextCtrl* SampleBox() const { return sample_; }
    wxTextCtrl* Explanation() const { return explanation_; }

  private:
    void FillBasedOn(const std::string& selected);
    void ShowModel();  // boxes, grid, counters and sample from the model
    void ShowGrid();
    void ShowCounters();
    void ShowSample();
    void ApplyFont();
    void TakeRow(wxTextCtrl* box, std::string& row);
    void CommitGridEdit();

    void OnRowText(wxCommandEvent& event);
    void OnGridChanged(wxGridEvent& event);
    void OnFont(wxCommandEvent& event);
    void OnFileMenu(wxCommandEvent& event);

    vrb::AlphabetSet& set_;
    vrb::Host& host_;
    Prompts& prompts_;
    vrb::AlphabetEditorModel model_;
    wxString face_;
    wxFontEncoding encoding_;
    bool fixedWidth_;
    wxFont font_;
    bool filling_ = false;           // the editor itself writes the boxes
    wxTextCtrl* lastBox_ = nullptr;  // the row box that last had the focus
    wxString folder_;                // where Open and Save start

    wxComboBox* basedOn_ = nullptr;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* hint_ = nullptr;
    MyTextCtrl3* capital_ = nullptr;
    MyTextCtrl3* small_ = nullptr;
    CodingsText* codes_ = nullptr;
    wxStaticText* counters_[3] = {nullptr, nullptr, nullptr};
    MyGrid* grid_ = nullptr;
    CharacterPages* pages_ = nullptr;
    SymbolView* view_ = nullptr;
    wxTextCtrl* fontView_ = nullptr;
    wxTextCtrl* sample_ = nullptr;
    wxTextCtrl* explanation_ = nullptr;
};

}  // namespace vrb::gui
