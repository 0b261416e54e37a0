/*
 * PlotView keeps a copy of a dispersion, lays it out with text measured through a measuring
 * context, and draws it once into a bitmap that each paint only copies at the scrolled origin.
 * Relayout runs on SetDispersion and again whenever the client width no longer matches the
 * laid-out width, with 600 pixels as the least width. Mouse motion and left clicks turn window
 * positions into picture positions and ask the layout for the hit or band beneath. ChartView
 * instead lays out and draws its chart afresh at every paint, to the client size.
 */
#include "plot/plot_view.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <cmath>
#include <memory>

#include "alphabet/encodings.h"
#include "app/gui_host.h"
#include "plot/wx_canvas.h"

namespace vrb::gui {

namespace {

// A context for measuring outside a paint event.
std::unique_ptr<wxGraphicsContext> MeasuringContext() {
    // The renderer hands back a new context that the caller owns; Relayout checks it for null and
    // then keeps the old layout and picture.
    return std::unique_ptr<wxGraphicsContext>(
        wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
}

}  // namespace

PlotView::PlotView(wxWindow* parent, GuiHost& host)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxVSCROLL | wxHSCROLL | wxFULL_REPAINT_ON_RESIZE),
      host_(host) {
    // wxBG_STYLE_PAINT tells wx that OnPaint paints the whole background itself, which
    // wxAutoBufferedPaintDC relies on.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetScrollRate(10, 10);
    Bind(wxEVT_PAINT, &PlotView::OnPaint, this);
    Bind(wxEVT_SIZE, &PlotView::OnSize, this);
    Bind(wxEVT_MOTION, &PlotView::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &PlotView::OnLeftDown, this);
}

void PlotView::SetDispersion(const vrb::Dispersion& d) {
    dispersion_ = d;
    Relayout();
}

void PlotView::Clear() {
    dispersion_.reset();
    layout_ = vrb::DispersionLayout();
    picture_ = wxNullBitmap;
    SetVirtualSize(1, 1);
    UnsetToolTip();
    Refresh();
}

void PlotView::Relayout() {
    if (!dispersion_) return;
    auto gc = MeasuringContext();
    if (!gc) return;
    WxCanvas measure(*gc);
    // Never narrower than 600: in a window 400 pixels wide the picture is laid out 600 wide and
    // scrolls sideways.
    const double width = std::max(600, GetClientSize().x);
    layout_ = vrb::layoutDispersion(*dispersion_, measure, width);
    // Rounded up so that a fractional layout fits whole, e.g. a width of 812.3 gives an 813 pixel
    // bitmap.
    const wxSize size(static_cast<int>(std::ceil(layout_.width)),
                      static_cast<int>(std::ceil(layout_.height)));
    // Drawn once into a picture: a common key has hundreds of thousands of
    // marks, too many to draw again at every paint.
    picture_ = wxBitmap(size);
    {
        // The memory DC lives only in this block, so the bitmap is released from it before OnPaint
        // draws it.
        wxMemoryDC memory(picture_);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(memory));
        if (context) {
            WxCanvas canvas(*context);
            vrb::drawDispersion(*dispersion_, layout_, canvas);
        }
    }
    // The virtual size equals the picture, so the scrollbars reach every part of it.
    SetVirtualSize(size);
    Refresh();
}

void PlotView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll position, so the bitmap drawn at 0,0 shows the scrolled
    // part.
    DoPrepareDC(dc);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (dispersion_ && picture_.IsOk()) dc.DrawBitmap(picture_, 0, 0);
}

void PlotView::OnSize(wxSizeEvent& event) {
    event.Skip();
    // Lays out again only when the integer part of the laid-out width differs from the width
    // Relayout would use now; widening a window from 500 to 580 still asks for 600, so nothing is
    // redone.
    if (dispersion_ && static_cast<int>(layout_.width) != std::max(600, GetClientSize().x))
        Relayout();
}

int PlotView::HitAt(const wxPoint& logical) const {
    if (!dispersion_) return -1;
    return layout_.hitAt(logical.x, logical.y);
}

wxString PlotView::TipAt(const wxPoint& logical) const {
    if (!dispersion_) return wxString();
    const int hit = HitAt(logical);
    if (hit >= 0) {
        return ToWx(vrb::hitDescriptionBytes(dispersion_->hits[static_cast<std::size_t>(hit)]),
                    host_.DisplayEncoding());
    }
    // Between the marks: the band's count and rate.
    std::size_t row = 0, band = 0;
    // On success bandAt fills row and band; outside the rows it fails and the empty tip removes
    // the tooltip.
    if (!layout_.bandAt(logical.x, logical.y, row, band)) return wxString();
    return ToWx(layout_.groupDescriptionBytes(row, band), host_.DisplayEncoding());
}

void PlotView::OnMotion(wxMouseEvent& event) {
    event.Skip();
    // CalcUnscrolledPosition turns window coordinates into picture coordinates, the ones the
    // layout uses.
    const wxString tip = TipAt(CalcUnscrolledPosition(event.GetPosition()));
    // An unchanged tip is not set again, so moving within one mark or band does not reset the
    // tooltip.
    if (tip == tip_) return;
    tip_ = tip;
    if (tip.empty()) {
        UnsetToolTip();
    } else {
        SetToolTip(tip);
    }
}

void PlotView::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    const int hit = HitAt(CalcUnscrolledPosition(event.GetPosition()));
    // Nothing happens without a mark under the pointer or without a callback set.
    if (hit >= 0 && clicked_) clicked_(static_cast<std::size_t>(hit));
}

// ---- ChartView ----

ChartView::ChartView(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ChartView::OnPaint, this);
}

void ChartView::SetChart(const vrb::ProfileChart& chart) {
    chart_ = chart;
    Refresh();
}

void ChartView::Clear() {
    chart_.reset();
    Refresh();
}

void ChartView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (!chart_) return;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc) return;
    WxCanvas canvas(*gc);
    const wxSize size = GetClientSize();
    const vrb::ProfileChartLayout layout =
        vrb::layoutProfileChart(*chart_, canvas, std::max(size.x, 320), std::max(size.y, 240));
    vrb::drawProfileChart(*chart_, layout, canvas);
}

}  // namespace vrb::gui
