// The PNG backend: draws on a Cairo image surface (no display needed) and
// gives the picture as PNG bytes. Built into its own library (vrbpng), so
// that only the programs that write PNG files link Cairo.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "draw/canvas.h"

namespace vrb::draw {

class CairoCanvas : public Canvas {
  public:
    // A white picture of width x height pixels (at least 1 x 1).
    CairoCanvas(double width, double height);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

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

    // The picture as a PNG file's bytes; empty when Cairo failed.
    std::string png();

  private:
    struct State;
    std::unique_ptr<State> s_;
};

enum class PictureFormat { None, Svg, Png };

// The format a file name asks for by its extension (.svg, .png, any case).
PictureFormat pictureFormat(const std::string& path);

struct PictureSize {
    double width = 0;
    double height = 0;
};

// Draws a picture into the bytes of an SVG or PNG file: layout measures
// with a canvas of the format's own text measure and returns the size; draw
// then draws on a canvas of that size. One drawing function serves both
// formats (and the screen). Empty for PictureFormat::None or a Cairo failure.
std::string renderPicture(PictureFormat format,
                          const std::function<PictureSize(Canvas& measure)>& layout,
                          const std::function<void(Canvas&)>& draw);

}  // namespace vrb::draw
