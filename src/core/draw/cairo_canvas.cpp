#include "draw/cairo_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "draw/svg_canvas.h"

namespace vrb::draw {

struct CairoCanvas::State {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

namespace {

void setColour(cairo_t* cr, Colour c) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

CairoCanvas::CairoCanvas(double width, double height) : s_(std::make_unique<State>()) {
    const int w = std::max(1, static_cast<int>(std::ceil(width)));
    const int h = std::max(1, static_cast<int>(std::ceil(height)));
    s_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    s_->cr = cairo_create(s_->surface);
    cairo_select_font_face(s_->cr, kPictureFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(s_->cr, 1, 1, 1);
    cairo_paint(s_->cr);
}

CairoCanvas::~CairoCanvas() {
    cairo_destroy(s_->cr);
    cairo_surface_destroy(s_->surface);
}

void CairoCanvas::line(double x1, double y1, double x2, double y2, Colour colour, double width,
                       const Shape&) {
    cairo_t* cr = s_->cr;
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

void CairoCanvas::rect(double x, double y, double w, double h, Colour fill, const Shape&) {
    cairo_t* cr = s_->cr;
    setColour(cr, fill);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void CairoCanvas::frame(double x, double y, double w, double h, Colour stroke, double width,
                        const Shape&) {
    cairo_t* cr = s_->cr;
    setColour(cr, stroke);
    cairo_set_line_width(cr, width);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
}

void CairoCanvas::circle(double cx, double cy, double r, Colour fill, const Shape&) {
    cairo_t* cr = s_->cr;
    setColour(cr, fill);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

void CairoCanvas::text(double x, double y, std::string_view utf8, double size, Colour colour,
                       Anchor anchor, double angle, const Shape&) {
    cairo_t* cr = s_->cr;
    const std::string t(utf8);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, t.c_str(), &e);
    double dx = 0;
    if (anchor == Anchor::Middle) dx = -e.x_advance / 2;
    if (anchor == Anchor::End) dx = -e.x_advance;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle * M_PI / 180.0);
    cairo_move_to(cr, dx, 0);
    setColour(cr, colour);
    cairo_show_text(cr, t.c_str());
    cairo_restore(cr);
}

TextSize CairoCanvas::measure(std::string_view utf8, double size) {
    cairo_t* cr = s_->cr;
    const std::string t(utf8);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, t.c_str(), &e);
    cairo_font_extents_t f;
    cairo_font_extents(cr, &f);
    return TextSize{e.x_advance, f.ascent, f.descent};
}

std::string CairoCanvas::png() {
    std::string bytes;
    cairo_surface_flush(s_->surface);
    if (cairo_surface_write_to_png_stream(s_->surface, appendPng, &bytes) != CAIRO_STATUS_SUCCESS)
        return std::string();
    return bytes;
}

PictureFormat pictureFormat(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return PictureFormat::None;
    std::string ext = path.substr(dot + 1);
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == "svg") return PictureFormat::Svg;
    if (ext == "png") return PictureFormat::Png;
    return PictureFormat::None;
}

std::string renderPicture(PictureFormat format,
                          const std::function<PictureSize(Canvas& measure)>& layout,
                          const std::function<void(Canvas&)>& draw) {
    if (format == PictureFormat::Svg) {
        SvgCanvas measure(1, 1);
        const PictureSize size = layout(measure);
        SvgCanvas canvas(size.width, size.height);
        draw(canvas);
        return canvas.document();
    }
    if (format == PictureFormat::Png) {
        CairoCanvas measure(1, 1);
        const PictureSize size = layout(measure);
        CairoCanvas canvas(size.width, size.height);
        draw(canvas);
        return canvas.png();
    }
    return std::string();
}

}  // namespace vrb::draw
