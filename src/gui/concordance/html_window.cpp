/*
 * Shows a results document as a virtual grid of fixed-height rows and 8-pixel columns, drawing
 * only the rows on screen. LoadFile reads the rows, Measure takes the row height from a sample
 * line and the width from the first rows, and UpdateExtent turns that width into the scrolled
 * window's column count. Painting asks CellOf for each visible row; CellOf parses the row's markup
 * with one shared parser, lays it out very wide so nothing wraps, and keeps it in a cache that
 * drops the least recently used rows first. Mouse presses and drags set anchor_ and end_, a
 * selection of whole rows that painting, Copy and Select All read.
 */
#include "concordance/html_window.h"

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <climits>

#include "alphabet/encodings.h"
#include "app/gui_host.h"
#include "concordance/concordance_ids.h"

namespace vrb::gui {

namespace {

// Rows whose laid-out cells are kept: a few screens' worth.
constexpr std::size_t kCachedRows = 400;
// Rows are laid out this wide, so that no row is wrapped.
constexpr int kLayoutWidth = 1 << 20;
// Margin left of the text and the unit of horizontal scrolling, in pixels.
constexpr int kMargin = 2;
// Every column of the window is this many pixels wide, so the horizontal extent is the widest row
// divided by it.
constexpr int kColumnWidth = 8;
// Rows measured when a document is loaded to set the horizontal extent; wider
// rows met later widen it.
constexpr std::size_t kMeasuredRows = 200;

// Selected rows: the text in the system's selection colours on the
// selection's background, the same whether the window has the focus or not.
class SelectionStyle : public wxHtmlRenderingStyle {
  public:
    // The colour passed in is ignored, so every selected row is drawn in the same system colours.
    wxColour GetSelectedTextColour(const wxColour&) override {
        return wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    }
    wxColour GetSelectedTextBgColour(const wxColour&) override {
        return wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    }
};

}  // namespace

HtmlWindow::HtmlWindow(wxWindow* parent, GuiHost& host, wxWindowID id)
    : wxHVScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize,
                         wxBORDER_SUNKEN | wxTAB_TRAVERSAL, "htmlWindow"),
      host_(host) {
    // The paint handler clears and draws the whole client area through a buffered DC, so the
    // background is not erased beforehand.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, &HtmlWindow::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &HtmlWindow::OnLeftDown, this);
    Bind(wxEVT_MOTION, &HtmlWindow::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &HtmlWindow::OnLeftUp, this);
    Bind(wxEVT_MIDDLE_DOWN, &HtmlWindow::OnMiddleDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &HtmlWindow::OnCaptureLost, this);
    Bind(wxEVT_CONTEXT_MENU, &HtmlWindow::OnContextMenu, this);
    Bind(wxEVT_KEY_DOWN, &HtmlWindow::OnKeyDown, this);
    Bind(wxEVT_SIZE, &HtmlWindow::OnSize, this);
    // The pop-up menu is shown on this window, so its Copy and Select All commands arrive here
    // under these ids.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Copy(); }, kIdCopy);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SelectAll(); }, kIdSelectAll);
    // No rows or columns until a document is loaded.
    SetRowColumnCount(0, 0);
}

HtmlWindow::~HtmlWindow() {
    // The cells go before the parser that made them.
    ClearCells();
}

void HtmlWindow::SetFonts(const wxString& normalFace, const wxString& fixedFace, const int* sizes) {
    normalFace_ = normalFace;
    fixedFace_ = fixedFace;
    // sizes must point to at least seven ints, one for each HTML font size from 1 to 7.
    std::copy(sizes, sizes + 7, sizes_);
    ClearCells();
    // The old parser and cells hold the old fonts; the next CellOf makes a new parser, and Measure
    // lays the first rows out again.
    parser_.reset();
    Measure();
    UpdateExtent();
    Refresh();
}

bool HtmlWindow::LoadFile(const wxString& path) {
    // When the path cannot be converted to a file name, an empty name is passed, and the read's
    // result is still returned.
    const wxCharBuffer name = path.fn_str();
    const bool read = rows_.read(name.data() != nullptr ? name.data() : "");
    ClearCells();
    // The old selection's row numbers do not belong to the new document.
    anchor_ = end_ = kNone;
    Measure();
    UpdateExtent();
    ScrollToRowColumn(0, 0);
    Refresh();
    return read;
}

void HtmlWindow::ShowEmptyPage() {
    rows_.clear();
    ClearCells();
    anchor_ = end_ = kNone;
    // Without Measure, widest_ is reset here so that UpdateExtent sets zero rows and zero columns.
    widest_ = 0;
    UpdateExtent();
    ScrollToRowColumn(0, 0);
    Refresh();
}

bool HtmlWindow::GetSelection(std::size_t& first, std::size_t& last) const {
    if (anchor_ == kNone || rows_.empty()) return false;
    first = std::min(anchor_, end_);
    // Either drag direction works: anchor 7 and end 3 give first 3 and last 7; last is kept within
    // the rows.
    last = std::min(std::max(anchor_, end_), rows_.size() - 1);
    return true;
}

void HtmlWindow::SelectRows(std::size_t first, std::size_t last) {
    if (rows_.empty()) return;
    // Both ends are clamped to the last row: with 5 rows, SelectRows(2, 99) selects rows 2 to 4.
    anchor_ = std::min(first, rows_.size() - 1);
    end_ = std::min(last, rows_.size() - 1);
    Refresh();
}

void HtmlWindow::SelectAll() {
    if (!rows_.empty()) SelectRows(0, rows_.size() - 1);
}

wxString HtmlWindow::SelectionToText() const {
    std::size_t first = 0;
    std::size_t last = 0;
    if (!GetSelection(first, last)) return wxString();
    // The rows' bytes are turned into text with the host's display encoding, the same one used to
    // show them.
    return ToWx(rows_.text(first, last), host_.DisplayEncoding());
}

void HtmlWindow::Copy() {
    wxClipboard* clipboard = wxTheClipboard;
    // The normal clipboard is used, not the X11 primary selection.
    clipboard->UsePrimarySelection(false);
    if (!clipboard->Open()) {
        host_.showMessage("Error opening the clipboard.");
        return;
    }
    const wxString text = SelectionToText();
    // An empty selection opens and closes the clipboard without putting new data on it; the
    // clipboard takes ownership of the data object.
    if (!text.empty() && !clipboard->SetData(new wxTextDataObject(text))) {
        host_.showMessage("Error while copying to the clipboard.");
    }
    clipboard->Close();
}

void HtmlWindow::ShowContextMenu(const wxPoint& where) {
    wxMenu menu;
    menu.Append(kIdCopy, "&Copy", "Copies the selection and puts it on the clipboard.");
    menu.AppendSeparator();
    menu.Append(kIdSelectAll, "&Select All", "Selects all text in the window.");
    PopupMenu(&menu, where);
}

wxCoord HtmlWindow::OnGetRowHeight(size_t) const {
    // All rows share one height, so row positions are simple multiples of it.
    return rowHeight_;
}

wxCoord HtmlWindow::OnGetColumnWidth(size_t) const {
    return kColumnWidth;
}

wxHtmlContainerCell* HtmlWindow::CellOf(std::size_t row) {
    auto found = cells_.find(row);
    if (found != cells_.end()) {
        // A cache hit moves the row to the front of recent_; remove walks the list, which
        // kCachedRows keeps short.
        recent_.remove(row);
        recent_.push_front(row);
        return found->second.get();
    }
    wxClientDC dc(this);
    if (!parser_) {
        parser_ = std::make_unique<wxHtmlWinParser>();
        parser_->SetDC(&dc);
        parser_->SetFonts(normalFace_, fixedFace_, sizes_);
    }
    // The DC is set again on every call because the parser keeps a pointer to it and each client
    // DC lives only for one call.
    parser_->SetDC(&dc);
    // The document's body is one <TT> block; each row is shown inside it.
    const std::string_view markup = rows_.markup(row);
    const wxString source = "<TT>" + ToWx(std::string(markup), host_.DisplayEncoding()) + "</TT>";
    std::unique_ptr<wxHtmlContainerCell> cell(
        static_cast<wxHtmlContainerCell*>(parser_->Parse(source)));
    // Callers skip a row whose markup gives no cell.
    if (!cell) return nullptr;
    cell->Layout(kLayoutWidth);
    if (cell->GetMaxTotalWidth() > widest_) {
        widest_ = cell->GetMaxTotalWidth();
        // Not from inside a paint: the scroll bars change the client area.
        CallAfter([this] { UpdateExtent(); });
    }
    wxHtmlContainerCell* shown = cell.get();
    cells_[row] = std::move(cell);
    recent_.push_front(row);
    // Only rows at the back are erased, so the row just pushed to the front and the pointer
    // returned for it stay valid.
    while (recent_.size() > kCachedRows) {
        cells_.erase(recent_.back());
        recent_.pop_back();
    }
    return shown;
}

void HtmlWindow::ClearCells() {
    cells_.clear();
    recent_.clear();
}

void HtmlWindow::Measure() {
    // One line of the fixed font gives every row's height; empty rows keep it.
    wxClientDC dc(this);
    wxHtmlWinParser parser;
    parser.SetDC(&dc);
    parser.SetFonts(normalFace_, fixedFace_, sizes_);
    std::unique_ptr<wxHtmlContainerCell> sample(
        static_cast<wxHtmlContainerCell*>(parser.Parse("<TT>Xg</TT>")));
    if (sample) {
        sample->Layout(kLayoutWidth);
        // Kept at least 1 because RowAt and OnKeyDown divide by it.
        rowHeight_ = std::max(1, sample->GetHeight());
    }
    widest_ = 0;
    // Only the first 200 rows are laid out here, so a long document loads quickly; wider rows
    // drawn later widen the extent through CellOf.
    const std::size_t measured = std::min(rows_.size(), kMeasuredRows);
    for (std::size_t row = 0; row < measured; ++row) {
        if (wxHtmlContainerCell* cell = CellOf(row)) {
            widest_ = std::max(widest_, cell->GetMaxTotalWidth());
        }
    }
}

void HtmlWindow::UpdateExtent() {
    const std::size_t columns =
        static_cast<std::size_t>((widest_ + 2 * kMargin) / kColumnWidth + 1);
    SetRowColumnCount(rows_.size(), rows_.empty() ? 0 : columns);
}

std::size_t HtmlWindow::RowAt(int y) const {
    if (rows_.empty()) return 0;
    // Example: first visible row 10, row height 16 and y 40 give row 12; any negative y gives the
    // row above the first visible one before clamping.
    const long row = static_cast<long>(GetVisibleRowsBegin()) + (y < 0 ? -1 : y / rowHeight_);
    return static_cast<std::size_t>(std::clamp<long>(row, 0, static_cast<long>(rows_.size()) - 1));
}

void HtmlWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (rows_.empty()) return;

    std::size_t first = 0;
    std::size_t last = 0;
    const bool selection = GetSelection(first, last);
    const wxSize client = GetClientSize();
    // Each scrolled column moves the text 8 pixels left: with 3 columns scrolled, x = 2 - 24 =
    // -22.
    const int x = kMargin - static_cast<int>(GetVisibleColumnsBegin()) * kColumnWidth;
    const std::size_t begin = GetVisibleRowsBegin();
    // The visible range can run past the last row when the window is taller than the document.
    const std::size_t end = std::min(GetVisibleRowsEnd(), rows_.size());
    SelectionStyle style;
    for (std::size_t row = begin; row < end; ++row) {
        const int y = static_cast<int>(row - begin) * rowHeight_;
        wxHtmlContainerCell* cell = CellOf(row);
        if (cell == nullptr) continue;
        wxHtmlRenderingInfo info;
        wxHtmlSelection chosen;
        if (selection && row >= first && row <= last) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
            dc.DrawRectangle(0, y, client.x, rowHeight_);
            // The selection spans the whole cell, so all of its text is drawn in the selected
            // colours over the band drawn above.
            chosen.Set(wxPoint(0, 0), cell, wxPoint(INT_MAX, INT_MAX), cell);
            info.SetSelection(&chosen);
            info.SetStyle(&style);
            info.GetState().SetSelectionState(wxHTML_SEL_IN);
        }
        // The y range limits drawing to this row's band.
        cell->Draw(dc, x, y, y, y + rowHeight_, info);
    }
}

void HtmlWindow::OnLeftDown(wxMouseEvent& event) {
    // The key handler only gets keys while the window has the focus.
    SetFocus();
    if (rows_.empty()) return;
    const std::size_t row = RowAt(event.GetY());
    // Shift extends the selection from the current anchor; a plain click starts a new selection at
    // the clicked row.
    if (!event.ShiftDown() || anchor_ == kNone) anchor_ = row;
    end_ = row;
    dragging_ = true;
    // The capture keeps motion events coming when the mouse leaves the window, which the edge
    // scrolling in OnMotion needs.
    if (!HasCapture()) CaptureMouse();
    Refresh();
}

void HtmlWindow::OnMotion(wxMouseEvent& event) {
    if (!dragging_ || !event.LeftIsDown() || rows_.empty()) return;
    // Dragging past the top or bottom edge scrolls by a row.
    if (event.GetY() < 0) {
        ScrollRows(-1);
    } else if (event.GetY() >= GetClientSize().y) {
        ScrollRows(1);
    }
    // A point below the window maps to the last visible row and one above it to the row before the
    // first visible row.
    const std::size_t row = RowAt(std::clamp(event.GetY(), -1, GetClientSize().y - 1));
    if (row != end_) {
        end_ = row;
        Refresh();
    }
}

void HtmlWindow::OnLeftUp(wxMouseEvent&) {
    // A release ends the selection and follows no link.
    dragging_ = false;
    if (HasCapture()) ReleaseMouse();
}

void HtmlWindow::OnMiddleDown(wxMouseEvent& event) {
    ShowContextMenu(event.GetPosition());
}

void HtmlWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The drag ends without a release, and the selection is kept.
    dragging_ = false;
}

void HtmlWindow::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint where = event.GetPosition();
    // From the keyboard there is no position: the menu opens at the centre.
    if (where == wxDefaultPosition) {
        const wxSize size = GetClientSize();
        where = wxPoint(size.x / 2, size.y / 2);
    } else {
        where = ScreenToClient(where);
    }
    ShowContextMenu(where);
}

void HtmlWindow::OnKeyDown(wxKeyEvent& event) {
    // Rows on screen less one, at least 1: a 200-pixel client with 16-pixel rows pages by 11.
    const int page = std::max<int>(1, GetClientSize().y / rowHeight_ - 1);
    if (event.ControlDown() && !event.AltDown()) {
        switch (event.GetKeyCode()) {
            case 'C':
            case WXK_INSERT:
                Copy();
                return;
            case 'A':
                SelectAll();
                return;
            // With Ctrl, Home and End go to the first and last row; plain Home goes back to the
            // first column.
            case WXK_HOME:
                ScrollToRow(0);
                return;
            case WXK_END:
                if (!rows_.empty()) ScrollToRow(rows_.size() - 1);
                return;
            default:
                break;
        }
    }
    switch (event.GetKeyCode()) {
        case WXK_UP:
            ScrollRows(-1);
            break;
        case WXK_DOWN:
            ScrollRows(1);
            break;
        case WXK_PAGEUP:
            ScrollRows(-page);
            break;
        case WXK_PAGEDOWN:
            ScrollRows(page);
            break;
        case WXK_LEFT:
            ScrollColumns(-1);
            break;
        case WXK_RIGHT:
            ScrollColumns(1);
            break;
        case WXK_HOME:
            ScrollToColumn(0);
            break;
        default:
            // Other keys are passed on to other handlers.
            event.Skip();
            break;
    }
}

void HtmlWindow::OnSize(wxSizeEvent& event) {
    // Selected rows are filled across the whole client width, so a resize repaints everything.
    Refresh();
    event.Skip();
}

}  // namespace vrb::gui
