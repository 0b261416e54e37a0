// A small drawing surface shared by every picture of the program: the
// dispersion plot and the frequency chart are drawn once, through this
// interface, and the backends put them on the screen (wxGraphicsContext),
// into an SVG document or into a PNG (Cairo).
//
// Coordinates are in pixels from the top left corner. Texts are UTF-8; the
// pictures convert the project's code-page bytes before they draw them.
// A Shape names what a mark is (its class, for the SVG and for tests) and
// what a pointer over it should tell (its title); backends that cannot use
// either ignore them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vrb::draw {

struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

enum class Anchor { Start, Middle, End };

struct TextSize {
    double width = 0;
    double ascent = 0;   // above the baseline
    double descent = 0;  // below it
};

struct Shape {
    const char* cls = nullptr;  // e.g. "hit", "band", "band-label"
    std::string title;          // tooltip text (UTF-8), may be empty
};

class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual void line(double x1, double y1, double x2, double y2, Colour colour, double width,
                      const Shape& shape = {}) = 0;
    // A filled rectangle.
    virtual void rect(double x, double y, double w, double h, Colour fill,
                      const Shape& shape = {}) = 0;
    // A rectangle's outline.
    virtual void frame(double x, double y, double w, double h, Colour stroke, double width,
                       const Shape& shape = {}) = 0;
    virtual void circle(double cx, double cy, double r, Colour fill, const Shape& shape = {}) = 0;
    // Text whose baseline starts (Start), is centred (Middle) or ends (End)
    // at x, y; angle in degrees, counter-clockwise turns negative (-90 reads
    // upwards).
    virtual void text(double x, double y, std::string_view utf8, double size, Colour colour,
                      Anchor anchor = Anchor::Start, double angle = 0, const Shape& shape = {}) = 0;
    virtual TextSize measure(std::string_view utf8, double size) = 0;
};

// The face every picture asks for.
inline constexpr const char* kPictureFace = "Liberation Sans";

// Converts bytes of a Windows code page (the project's font encoding) to
// UTF-8 for drawing; bytes the code page lacks become U+FFFD. Code page 0
// or one without a converter: bytes below 128 as they are, others as
// Latin-1.
std::string codePageToUtf8(std::string_view bytes, int codePage);

// A width estimate of UTF-8 text in kPictureFace at size, from the widths
// of its characters' classes; backends without font access measure with it.
TextSize estimateText(std::string_view utf8, double size);

}  // namespace vrb::draw
