#include "draw/cairo_canvas.h"

#include <cairo.h>
#include <dlfcn.h>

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

// Cairo is opened when the first PNG is drawn, not when the program
// starts: with it and the dozen libraries it needs linked in, every vrb
// command paid for them in the dynamic loader. Without a usable libcairo a
// canvas draws nothing and png() is empty.
#define VRB_CAIRO_FUNCTIONS(X)           \
    X(cairo_arc)                         \
    X(cairo_create)                      \
    X(cairo_destroy)                     \
    X(cairo_fill)                        \
    X(cairo_font_extents)                \
    X(cairo_image_surface_create)        \
    X(cairo_line_to)                     \
    X(cairo_move_to)                     \
    X(cairo_new_sub_path)                \
    X(cairo_paint)                       \
    X(cairo_rectangle)                   \
    X(cairo_restore)                     \
    X(cairo_rotate)                      \
    X(cairo_save)                        \
    X(cairo_select_font_face)            \
    X(cairo_set_font_size)               \
    X(cairo_set_line_width)              \
    X(cairo_set_source_rgb)              \
    X(cairo_set_source_rgba)             \
    X(cairo_show_text)                   \
    X(cairo_stroke)                      \
    X(cairo_surface_destroy)             \
    X(cairo_surface_flush)               \
    X(cairo_surface_write_to_png_stream) \
    X(cairo_text_extents)                \
    X(cairo_translate)

struct CairoApi {
#define VRB_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
    VRB_CAIRO_FUNCTIONS(VRB_CAIRO_MEMBER)
#undef VRB_CAIRO_MEMBER
    bool ok = false;
};

const CairoApi& cairoApi() {
    static const CairoApi api = [] {
        CairoApi a;
        void* library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return a;
        bool all = true;
#define VRB_CAIRO_LOOKUP(name)                                           \
    a.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    all = all && a.name != nullptr;
        VRB_CAIRO_FUNCTIONS(VRB_CAIRO_LOOKUP)
#undef VRB_CAIRO_LOOKUP
        a.ok = all;
        return a;
    }();
    return api;
}

void setColour(cairo_t* cr, Colour colour) {
    cairoApi().cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0,
                                     colour.a / 255.0);
}

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

CairoCanvas::CairoCanvas(double width, double height) : s_(std::make_unique<State>()) {
    const CairoApi& c = cairoApi();
    if (!c.ok) return;
    const int w = std::max(1, static_cast<int>(std::ceil(width)));
    const int h = std::max(1, static_cast<int>(std::ceil(height)));
    s_->surface = c.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    s_->cr = c.cairo_create(s_->surface);
    c.cairo_select_font_face(s_->cr, kPictureFace, CAIRO_FONT_SLANT_NORMAL,
                             CAIRO_FONT_WEIGHT_NORMAL);
    c.cairo_set_source_rgb(s_->cr, 1, 1, 1);
    c.cairo_paint(s_->cr);
}

CairoCanvas::~CairoCanvas() {
    const CairoApi& c = cairoApi();
    if (s_->cr == nullptr) return;
    c.cairo_destroy(s_->cr);
    c.cairo_surface_destroy(s_->surface);
}

void CairoCanvas::line(double x1, double y1, double x2, double y2, Colour colour, double width,
                       const Shape&) {
    const CairoApi& c = cairoApi();
    cairo_t* cr = s_->cr;
    if (cr == nullptr) return;
    setColour(cr, colour);
    c.cairo_set_line_width(cr, width);
    c.cairo_move_to(cr, x1, y1);
    c.cairo_line_to(cr, x2, y2);
    c.cairo_stroke(cr);
}

void CairoCanvas::rect(double x, double y, double w, double h, Colour fill, const Shape&) {
    const CairoApi& c = cairoApi();
    cairo_t* cr = s_->cr;
    if (cr == nullptr) return;
    setColour(cr, fill);
    c.cairo_rectangle(cr, x, y, w, h);
    c.cairo_fill(cr);
}

void CairoCanvas::frame(double x, double y, double w, double h, Colour stroke, double width,
                        const Shape&) {
    const CairoApi& c = cairoApi();
    cairo_t* cr = s_->cr;
    if (cr == nullptr) return;
    setColour(cr, stroke);
    c.cairo_set_line_width(cr, width);
    c.cairo_rectangle(cr, x, y, w, h);
    c.cairo_stroke(cr);
}

void CairoCanvas::circle(double cx, double cy, double r, Colour fill, const Shape&) {
    const CairoApi& c = cairoApi();
    cairo_t* cr = s_->cr;
    if (cr == nullptr) return;
    setColour(cr, fill);
    c.cairo_new_sub_path(cr);
    c.cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    c.cairo_fill(cr);
}

void CairoCanvas::text(double x, double y, std::string_view utf8, double size, Colour colour,
                       Anchor anchor, double angle, const Shape&) {
    const CairoApi& c = cairoApi();
    cairo_t* cr = s_->cr;
    if (cr == nullptr) return;
    const std::string t(utf8);
    c.cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    c.cairo_text_extents(cr, t.c_str(), &e);
    double dx = 0;
    if (anchor == Anchor::Middle) dx = -e.x_advance / 2;
    if (anchor == Anchor::End) dx = -e.x_advance;
    c.cairo_save(cr);
    c.cairo_translate(cr, x, y);
    c.cairo_rotate(cr, angle * M_PI / 180.0);
    c.cairo_move_to(cr, dx, 0);
    setColour(cr, colour);
    c.cairo_show_text(cr, t.c_str());
    c.cairo_restore(cr);
}

TextSize CairoCanvas::measure(std::string_view utf8, double size) {
    const CairoApi& c = cairoApi();
    cairo_t* cr = s_->cr;
    if (cr == nullptr) return TextSize{0, 0, 0};
    const std::string t(utf8);
    c.cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    c.cairo_text_extents(cr, t.c_str(), &e);
    cairo_font_extents_t f;
    c.cairo_font_extents(cr, &f);
    return TextSize{e.x_advance, f.ascent, f.descent};
}

std::string CairoCanvas::png() {
    const CairoApi& c = cairoApi();
    std::string bytes;
    if (s_->surface == nullptr) return bytes;
    c.cairo_surface_flush(s_->surface);
    if (c.cairo_surface_write_to_png_stream(s_->surface, appendPng, &bytes) != CAIRO_STATUS_SUCCESS)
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
