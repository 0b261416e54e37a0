// The results window of the Concordance page (`HtmlWindow`, window name
// "htmlWindow"): it shows a results document with its markup (bold keys,
// the fixed font of the <TT> body) and offers Copy and Select All on a
// pop-up menu.
//
// A concordance of a common word is tens of thousands of lines; laying such
// a document out as one page takes the toolkit's HTML window most of a
// minute. So the document is read once into memory as rows (one per line of
// text, vrb::ResultRows), and only the rows on screen are parsed, laid out
// by the toolkit's HTML engine and drawn. Selection and Copy work on whole
// rows; the copied text is what saving the rows as text would write.
#pragma once

#include <wx/html/htmlcell.h>
#include <wx/html/winpars.h>
#include <wx/vscroll.h>

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>

#include "pages/pages.h"

namespace vrb::gui {

class GuiHost;

class HtmlWindow : public wxHVScrolledWindow {
  public:
    // host must outlive the window: it shows the clipboard messages and
    // gives the encoding of the document's bytes.
    HtmlWindow(wxWindow* parent, GuiHost& host, wxWindowID id = wxID_ANY);
    ~HtmlWindow() override;

    // The faces of the normal and the fixed font and the point sizes of the
    // seven HTML font sizes.
    void SetFonts(const wxString& normalFace, const wxString& fixedFace, const int* sizes);
    // Shows the results document at path from its first row; false (and an
    // empty page) when it cannot be read.
    bool LoadFile(const wxString& path);
    // An empty page ("<HTML><BODY></BODY></HTML>").
    void ShowEmptyPage();

    const vrb::ResultRows& Rows() const { return rows_; }
    // The selected rows; false when nothing is selected.
    bool GetSelection(std::size_t& first, std::size_t& last) const;
    void SelectRows(std::size_t first, std::size_t last);
    // Select All of the pop-up menu.
    void SelectAll();
    // The selection as plain text, each row followed by a line end.
    wxString SelectionToText() const;
    // Copy of the pop-up menu: the selection onto the clipboard.
    void Copy();
    // The pop-up menu at a point of the window (client coordinates).
    void ShowContextMenu(const wxPoint& where);

  private:
    wxCoord OnGetRowHeight(size_t row) const override;
    wxCoord OnGetColumnWidth(size_t column) const override;

    // The laid-out cell of a row, parsed on first use and kept in a small
    // cache of recently drawn rows.
    wxHtmlContainerCell* CellOf(std::size_t row);
    void ClearCells();
    // Row height and widths from the current fonts.
    void Measure();
    // The row under a window point (clamped to the rows).
    std::size_t RowAt(int y) const;
    void UpdateExtent();

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);

    GuiHost& host_;
    vrb::ResultRows rows_;
    wxString normalFace_;
    wxString fixedFace_;
    int sizes_[7] = {4, 6, 8, 10, 12, 16, 22};

    std::unique_ptr<wxHtmlWinParser> parser_;
    std::list<std::size_t> recent_;  // most recently used rows first
    std::unordered_map<std::size_t, std::unique_ptr<wxHtmlContainerCell>> cells_;

    int rowHeight_ = 16;
    int widest_ = 0;  // widest row laid out so far, in pixels

    // The selection runs from anchor_ to end_ (either order); none when
    // anchor_ is kNone.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t anchor_ = kNone;
    std::size_t end_ = kNone;
    bool dragging_ = false;
};

}  // namespace vrb::gui
