// The pictures on screen: PlotView shows a dispersion plot (the "Plot" page
// beside the Concordance page's results), ChartView the frequency chart (the
// Statistics page's "Chart"). Both draw with the core's drawing functions
// through WxCanvas, so the screen shows what vrb plot and vrb stats --chart
// write.
#pragma once

#include <wx/bitmap.h>
#include <wx/scrolwin.h>
#include <wx/window.h>

#include <functional>
#include <optional>

#include "analysis/dispersion.h"
#include "analysis/profile_chart.h"

namespace vrb::gui {

class GuiHost;

class PlotView : public wxScrolledCanvas {
  public:
    // host must outlive the view (it gives the encoding of citations).
    PlotView(wxWindow* parent, GuiHost& host);

    // Shows d (copied); the picture is laid out to the window's width.
    void SetDispersion(const vrb::Dispersion& d);
    void Clear();
    bool HasPlot() const { return dispersion_.has_value(); }
    const vrb::Dispersion* Shown() const { return dispersion_ ? &*dispersion_ : nullptr; }
    const vrb::DispersionLayout& Layout() const { return layout_; }

    // Called with the hit's number when a mark is clicked.
    void OnHitClicked(std::function<void(std::size_t)> callback) { clicked_ = std::move(callback); }
    // What hovering over a point of the picture (logical coordinates) shows:
    // the hit's citation and line; between the marks the band's count and
    // rate; "" outside the rows.
    wxString TipAt(const wxPoint& logical) const;
    // The hit under a point, or -1.
    int HitAt(const wxPoint& logical) const;

  private:
    void Relayout();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    GuiHost& host_;
    std::optional<vrb::Dispersion> dispersion_;
    vrb::DispersionLayout layout_;
    wxBitmap picture_;  // the plot as drawn for layout_
    std::function<void(std::size_t)> clicked_;
    wxString tip_;  // the tooltip shown
};

class ChartView : public wxWindow {
  public:
    explicit ChartView(wxWindow* parent);
    void SetChart(const vrb::ProfileChart& chart);
    void Clear();
    bool HasChart() const { return chart_.has_value(); }

  private:
    void OnPaint(wxPaintEvent& event);
    std::optional<vrb::ProfileChart> chart_;
};

}  // namespace vrb::gui
