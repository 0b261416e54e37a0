// The screen backend of the pictures: draws through a wxGraphicsContext
// (anti-aliased, rotated text), and measures text with the context's own
// font, so that the layout on screen fits the face it is shown in.
#pragma once

#include <wx/graphics.h>

#include "draw/canvas.h"

namespace vrb::gui {

class WxCanvas : public vrb::draw::Canvas {
  public:
    // context must outlive the canvas.
    explicit WxCanvas(wxGraphicsContext& context) : gc_(context) {}

    void line(double x1, double y1, double x2, double y2, vrb::draw::Colour colour, double width,
              const vrb::draw::Shape& shape = {}) override;
    void rect(double x, double y, double w, double h, vrb::draw::Colour fill,
              const vrb::draw::Shape& shape = {}) override;
    void frame(double x, double y, double w, double h, vrb::draw::Colour stroke, double width,
               const vrb::draw::Shape& shape = {}) override;
    void circle(double cx, double cy, double r, vrb::draw::Colour fill,
                const vrb::draw::Shape& shape = {}) override;
    void text(double x, double y, std::string_view utf8, double size, vrb::draw::Colour colour,
              vrb::draw::Anchor anchor = vrb::draw::Anchor::Start, double angle = 0,
              const vrb::draw::Shape& shape = {}) override;
    vrb::draw::TextSize measure(std::string_view utf8, double size) override;

  private:
    void UseFont(double size, vrb::draw::Colour colour);
    wxGraphicsContext& gc_;
};

}  // namespace vrb::gui
