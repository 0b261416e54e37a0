/*
 * Collects the drawing as SVG text: each drawing call appends one element to body_, and document()
 * wraps body_ in the XML declaration and an <svg> root sized by width_ and height_. Every shape
 * method calls open() to write the tag name and the class, appends its own attributes, then calls
 * close() to end the element, with a <title> child when the Shape has one. Text widths come from
 * estimateText, so the output does not depend on installed fonts.
 */
#include "draw/svg_canvas.h"

#include <cstdio>

namespace vrb::draw {

namespace {

// Formats with two decimals, then strips trailing zeros and a bare point: 3.0 gives "3.00", then
// "3"; 100.0 keeps "100" because the point stops the stripping; 12.50 gives "12.5".
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    // Trailing zeros make the document larger and say nothing.
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative such as -0.001 prints as "-0.00" and strips to "-0"; it is written as "0".
    if (s == "-0") s = "0";
    return s;
}

// Writes only red, green and blue; alpha goes into a separate opacity attribute.
std::string colourText(Colour c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

// An opaque colour adds nothing; alpha 128 gives 128 / 255, about 0.502, written as "0.5".
std::string opacity(const char* attribute, Colour c) {
    if (c.a == 255) return std::string();
    return std::string(" ") + attribute + "=\"" + number(c.a / 255.0) + "\"";
}

}  // namespace

// Bytes of 0x80 and above pass unchanged, so UTF-8 sequences survive whole; the single quote is
// not escaped because every attribute here is written in double quotes.
std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (u < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') break;
                out += ch;
        }
    }
    return out;
}

SvgCanvas::SvgCanvas(double width, double height) : width_(width), height_(height) {}

void SvgCanvas::open(const char* element, const Shape& shape) {
    body_ += '<';
    body_ += element;
    if (shape.cls) {
        body_ += " class=\"";
        body_ += shape.cls;
        body_ += '"';
    }
}

// With no title the element closes itself; with one, the title becomes a child element and the
// element needs an explicit end tag.
void SvgCanvas::close(const char* element, const Shape& shape) {
    if (shape.title.empty()) {
        body_ += "/>\n";
        return;
    }
    body_ += "><title>" + escapeXml(shape.title) + "</title></" + element + ">\n";
}

void SvgCanvas::line(double x1, double y1, double x2, double y2, Colour colour, double width,
                     const Shape& shape) {
    open("line", shape);
    body_ += " x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
             "\" y2=\"" + number(y2) + "\" stroke=\"" + colourText(colour) + "\" stroke-width=\"" +
             number(width) + "\"" + opacity("stroke-opacity", colour);
    close("line", shape);
}

void SvgCanvas::rect(double x, double y, double w, double h, Colour fill, const Shape& shape) {
    open("rect", shape);
    body_ += " x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) +
             "\" height=\"" + number(h) + "\" fill=\"" + colourText(fill) + "\"" +
             opacity("fill-opacity", fill);
    close("rect", shape);
}

void SvgCanvas::frame(double x, double y, double w, double h, Colour stroke, double width,
                      const Shape& shape) {
    // fill="none" leaves the inside transparent, so only the stroke is drawn.
    open("rect", shape);
    body_ += " x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) +
             "\" height=\"" + number(h) + "\" fill=\"none\" stroke=\"" + colourText(stroke) +
             "\" stroke-width=\"" + number(width) + "\"" + opacity("stroke-opacity", stroke);
    close("rect", shape);
}

void SvgCanvas::circle(double cx, double cy, double r, Colour fill, const Shape& shape) {
    open("circle", shape);
    body_ += " cx=\"" + number(cx) + "\" cy=\"" + number(cy) + "\" r=\"" + number(r) +
             "\" fill=\"" + colourText(fill) + "\"" + opacity("fill-opacity", fill);
    close("circle", shape);
}

void SvgCanvas::text(double x, double y, std::string_view utf8, double size, Colour colour,
                     Anchor anchor, double angle, const Shape& shape) {
    open("text", shape);
    body_ += " x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" + number(size) +
             "\" fill=\"" + colourText(colour) + "\"";
    if (anchor == Anchor::Middle) body_ += " text-anchor=\"middle\"";
    if (anchor == Anchor::End) body_ += " text-anchor=\"end\"";
    if (angle != 0) {
        // Rotates about the anchor point x, y so the text turns in place; -90 gives rotate(-90 x
        // y), which reads upwards.
        body_ += " transform=\"rotate(" + number(angle) + " " + number(x) + " " + number(y) + ")\"";
    }
    body_ += '>';
    // The title goes before the text content, as the element's first child.
    if (!shape.title.empty()) body_ += "<title>" + escapeXml(shape.title) + "</title>";
    body_ += escapeXml(utf8);
    body_ += "</text>\n";
}

TextSize SvgCanvas::measure(std::string_view utf8, double size) {
    return estimateText(utf8, size);
}

// viewBox matches width and height, so one unit is one pixel; the font list falls back to Arial
// and then any sans-serif when the picture face is missing.
std::string SvgCanvas::document() const {
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    doc += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + number(width_) +
           "\" height=\"" + number(height_) + "\" viewBox=\"0 0 " + number(width_) + " " +
           number(height_) + "\" font-family=\"" + std::string(kPictureFace) +
           ", Arial, sans-serif\">\n";
    doc += body_;
    doc += "</svg>\n";
    return doc;
}

}  // namespace vrb::draw
