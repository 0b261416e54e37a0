// The SVG backend: collects the drawing as an SVG 1.1 document. Shapes with
// a class carry it as class="..." and a title as a <title> child, which
// viewers show as a tooltip. Text sizes are estimated (estimateText): the
// document does not depend on the fonts of the machine that writes it.
#pragma once

#include <string>

#include "draw/canvas.h"

namespace vrb::draw {

class SvgCanvas : public Canvas {
  public:
    SvgCanvas(double width, double height);

    void line(double x1, double y1, double x2, double y2, Colour colour, double width,
              const Shape& shape = {}) override;
    void rect(double x, double y, double w, double h, Colour fill,
              const Shape& shape = {}) override;
    void frame(double x, double y, double w, double h, Colour stroke, double width,
               const Shape& shape = {}) override;
    void circle(double cx, double cy, double r, Colour fill, const Shape& shape = {}) override;
    void text(double x, double y, std::string_view utf8, double size, Colour colour,
              Anchor anchor = Anchor::Start, double angle = 0, const Shape& shape = {}) override;
    TextSize measure(std::string_view utf8, double size) override;

    // The whole document, from the XML declaration to </svg>.
    std::string document() const;

  private:
    void open(const char* element, const Shape& shape);
    void close(const char* element, const Shape& shape);

    double width_;
    double height_;
    std::string body_;
};

// Escapes &, <, >, " for XML text and attribute values; drops bytes that
// XML 1.0 does not allow (control characters other than tab and line ends).
std::string escapeXml(std::string_view text);

}  // namespace vrb::draw
