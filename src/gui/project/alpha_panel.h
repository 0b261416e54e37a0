// The project dialog's read-only view of the chosen alphabet: the capital
// and small rows symbol by symbol in two grids, and the codes row as text.
// Every symbol always shows: the cells share out the grid's width, never
// narrower than the widest symbol needs, and an alphabet too long for one
// row of the dialog goes on in further rows of its grid.
// The rows are kept as bytes of the project's code page, exactly as they
// came, and shown in the panel's encoding.
#pragma once

#include <wx/font.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <string>

namespace vrb::gui {

class AlphaPanel : public wxPanel {
  public:
    explicit AlphaPanel(wxWindow* parent);

    // Stores the rows, shows the codes, and fills the grids with the symbols
    // that splitting the rows gives (no messages).
    void SetRows(const std::string& capital, const std::string& smaller,
                 const std::string& codings);
    // Shows the rows in this font; encoding is the code page of the bytes.
    void SetAlphabetFont(const wxString& face, const wxFont& font, wxFontEncoding encoding);

    const std::string& Capital() const { return capital_; }
    const std::string& Smaller() const { return smaller_; }
    const std::string& Codings() const { return codings_; }
    const wxString& FaceName() const { return face_; }
    wxFontEncoding Encoding() const { return encoding_; }

    // The dialog's own checks of the three boxes, run before the alphabet's
    // validation: the message of the first that fails, empty when all pass.
    wxString BoxProblem() const;

    wxGrid* CapitalGrid() const { return capitalGrid_; }
    wxGrid* SmallGrid() const { return smallGrid_; }
    wxTextCtrl* CodesBox() const { return codes_; }

  private:
    void Redraw();
    // Lays the dialog out again for the rows' new sizes, growing it when the
    // rows need more room than it has.
    void FitRows();

    std::string capital_;
    std::string smaller_;
    std::string codings_;
    wxString face_ = "Courier New";
    wxFontEncoding encoding_ = wxFONTENCODING_CP1252;
    wxGrid* capitalGrid_ = nullptr;
    wxGrid* smallGrid_ = nullptr;
    wxTextCtrl* codes_ = nullptr;
};

}  // namespace vrb::gui
