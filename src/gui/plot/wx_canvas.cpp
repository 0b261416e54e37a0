/*
 * WxCanvas carries out the core's drawing calls on a borrowed wxGraphicsContext. Fills set a
 * transparent pen and a brush, strokes a pen and a transparent brush, so each call sets its own
 * pen and brush instead of relying on the one before. Text and measure both choose the font
 * through UseFont, so the extents measure reports are the ones text positions with. The Shape
 * arguments are not used here.
 */
#include "plot/wx_canvas.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <cmath>

namespace vrb::gui {

namespace {

wxColour ToColour(vrb::draw::Colour c) {
    return wxColour(c.r, c.g, c.b, c.a);
}

wxString FromUtf8(std::string_view text) {
    return wxString::FromUTF8(text.data(), text.size());
}

}  // namespace

void WxCanvas::UseFont(double size, vrb::draw::Colour colour) {
    // Sizes are pixels, as in the SVG; the context's fonts are in points.
    wxFont font(wxFontInfo(10).FaceName(vrb::draw::kPictureFace));
    // At 96 pixels and 72 points to the inch a pixel is 0.75 point: a size of 12 gives 9 points.
    font.SetFractionalPointSize(size * 0.75);
    gc_.SetFont(font, ToColour(colour));
}

void WxCanvas::line(double x1, double y1, double x2, double y2, vrb::draw::Colour colour,
                    double width, const vrb::draw::Shape&) {
    gc_.SetPen(gc_.CreatePen(wxGraphicsPenInfo(ToColour(colour)).Width(width)));
    gc_.StrokeLine(x1, y1, x2, y2);
}

void WxCanvas::rect(double x, double y, double w, double h, vrb::draw::Colour fill,
                    const vrb::draw::Shape&) {
    gc_.SetPen(*wxTRANSPARENT_PEN);
    gc_.SetBrush(wxBrush(ToColour(fill)));
    gc_.DrawRectangle(x, y, w, h);
}

void WxCanvas::frame(double x, double y, double w, double h, vrb::draw::Colour stroke, double width,
                     const vrb::draw::Shape&) {
    gc_.SetPen(gc_.CreatePen(wxGraphicsPenInfo(ToColour(stroke)).Width(width)));
    gc_.SetBrush(*wxTRANSPARENT_BRUSH);
    gc_.DrawRectangle(x, y, w, h);
}

void WxCanvas::circle(double cx, double cy, double r, vrb::draw::Colour fill,
                      const vrb::draw::Shape&) {
    gc_.SetPen(*wxTRANSPARENT_PEN);
    gc_.SetBrush(wxBrush(ToColour(fill)));
    // DrawEllipse takes the bounding box: centre 10,10 with radius 3 gives a 6 by 6 box at 7,7.
    gc_.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
}

void WxCanvas::text(double x, double y, std::string_view utf8, double size,
                    vrb::draw::Colour colour, vrb::draw::Anchor anchor, double angle,
                    const vrb::draw::Shape&) {
    UseFont(size, colour);
    const wxString t = FromUtf8(utf8);
    wxDouble w = 0, h = 0, descent = 0, leading = 0;
    gc_.GetTextExtent(t, &w, &h, &descent, &leading);
    double dx = 0;
    // Middle centres the text on x: a text 40 wide starts 20 to the left.
    if (anchor == vrb::draw::Anchor::Middle) dx = -w / 2;
    if (anchor == vrb::draw::Anchor::End) dx = -w;
    // The canvas puts text on its baseline; the context at its top.
    const double ascent = h - descent;
    // The offset from the baseline point to the text's top-left corner, (dx, -ascent), is turned
    // by the angle; at 0 degrees with dx -20 and ascent 10 the text's top-left goes to x-20, y-10,
    // at 90 degrees to x+10, y-20.
    const double a = angle * M_PI / 180.0;
    const double ox = dx * std::cos(a) + ascent * std::sin(a);
    const double oy = dx * std::sin(a) - ascent * std::cos(a);
    if (angle == 0) {
        gc_.DrawText(t, x + ox, y + oy);
    } else {
        // wxGraphicsContext turns counter-clockwise for positive angles.
        gc_.DrawText(t, x + ox, y + oy, -a);
    }
}

vrb::draw::TextSize WxCanvas::measure(std::string_view utf8, double size) {
    UseFont(size, vrb::draw::Colour{});
    wxDouble w = 0, h = 0, descent = 0, leading = 0;
    gc_.GetTextExtent(FromUtf8(utf8), &w, &h, &descent, &leading);
    // The height reported is the ascent alone, with descent apart; leading is dropped.
    return vrb::draw::TextSize{w, h - descent, descent};
}

}  // namespace vrb::gui
