/*
 * Draws shapes, gradients and text with cairo and Pango on one ARGB32 image surface and saves it
 * as PNG. The shape methods only add to the context's current path; nothing is painted until a
 * stroke or fill, which also uses up the path. The source set by colour, linear or radial stays in
 * force until another replaces it, so set it just before painting. grain bypasses the context and
 * edits the pixels, and vignette paints over what is there, so both belong after the drawing. The
 * methods are const because they change cairo's state, not the members.
 */
#include "Canvas.hpp"

#include "PngWriter.hpp"

#include "Rng.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The caller owns the returned layout and must release it with g_object_unref. A wrapWidth of 0 or
// less sets no width, so the text breaks only at its own newlines.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& s, double size, double wrapWidth) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, s.family.c_str());
    pango_font_description_set_weight(fd, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    if (s.condensed) pango_font_description_set_stretch(fd, PANGO_STRETCH_CONDENSED);
    // Pango counts in 1/PANGO_SCALE units, 1024 to a pixel, so size 24 is passed as 24576. The
    // absolute size is in pixels, not points, so it does not depend on the font resolution.
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    if (s.letterSpacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(s.letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        // The layout holds its own reference to the list, so ours can go; the list in turn owns
        // the attribute put into it.
        pango_attr_list_unref(attrs);
    }
    PangoAlignment al = s.align == TextStyle::Align::Left ? PANGO_ALIGN_LEFT
                      : s.align == TextStyle::Align::Right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_CENTER;
    pango_layout_set_alignment(layout, al);
    if (wrapWidth > 0) {
        pango_layout_set_width(layout, static_cast<int>(wrapWidth * PANGO_SCALE));
        // Breaks between words, and inside a word only when the word alone is wider than the line.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::colour(const Colour& c, double alpha) const { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }

void Canvas::stroke(double width, const Colour& c, double alpha) const {
    cairo_set_line_width(cr_, width);
    colour(c, alpha);
    cairo_stroke(cr_);
}

void Canvas::linear(double x0, double y0, double x1, double y1,
                    const std::vector<std::pair<double, Colour>>& stops, double alpha) const {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, alpha);
    cairo_set_source(cr_, p);
    // The context keeps its own reference to the pattern, so dropping ours here leaves the source
    // usable.
    cairo_pattern_destroy(p);
}

void Canvas::radial(double cx, double cy, double r0, double r1,
                    const std::vector<std::pair<double, Colour>>& stops, const std::vector<double>& alphas) const {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // Stops beyond the end of alphas are opaque: three stops with alphas {0.5} get 0.5, 1 and
        // 1.
        double a = i < alphas.size() ? alphas[i] : 1.0;
        const Colour& c = stops[i].second;
        cairo_pattern_add_color_stop_rgba(p, stops[i].first, c.r, c.g, c.b, a);
    }
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
}

void Canvas::roundedRect(double x, double y, double w, double h, double r) const {
    // Limits the radius to half the shorter side so that the corners cannot overlap: for 100 x 20
    // and r = 30 it becomes 10, which makes the short ends half circles.
    r = std::min({r, w / 2, h / 2});
    // Starts a fresh sub-path; otherwise cairo_arc would draw a line from the current point to the
    // first corner.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr_, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr_, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr_);
}

void Canvas::hexagon(double cx, double cy, double w, double h) const {
    cairo_new_sub_path(cr_);
    cairo_move_to(cr_, cx, cy - h / 2);
    cairo_line_to(cr_, cx + w / 2, cy - h / 4);
    cairo_line_to(cr_, cx + w / 2, cy + h / 4);
    cairo_line_to(cr_, cx, cy + h / 2);
    cairo_line_to(cr_, cx - w / 2, cy + h / 4);
    cairo_line_to(cr_, cx - w / 2, cy - h / 4);
    cairo_close_path(cr_);
}

void Canvas::star(double cx, double cy, double rOut, double rIn, int points, double turn) const {
    cairo_new_sub_path(cr_);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate, so 5 points give 10 corners, 36 degrees apart. The
        // -kPi / 2 puts the first outer one at the top; turn is in radians, clockwise as y grows
        // downwards.
        double a = turn - kPi / 2 + i * kPi / points;
        double r = (i % 2 == 0) ? rOut : rIn;
        if (i == 0) cairo_move_to(cr_, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr_, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr_);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry) const {
    if (rx < 0.01 || ry < 0.01) return;  // a zero scale would break the context
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
    // The path survives the restore but the scale does not, so a later stroke keeps an even line
    // width instead of being stretched by rx and ry.
    cairo_restore(cr_);
}

void Canvas::fillPreserveStroke(const Colour& fill, const Colour& line, double width, double fillAlpha) const {
    colour(fill, fillAlpha);
    // Keeps the path for the stroke below. The stroke is centred on the edge, so its inner half
    // covers the rim of the fill.
    cairo_fill_preserve(cr_);
    cairo_set_line_width(cr_, width);
    colour(line);
    cairo_stroke(cr_);
}

// Lays the text out again at 93 % of the size until it fits: 24, 22.32, 20.76 and so on, but not
// below minSize, where it is drawn even if it overflows. A path still pending on entry would be
// painted together with the glyphs.
double Canvas::text(const std::string& text, const TextStyle& s, double x, double y, double w, double h) const {
    double size = s.size;
    PangoLayout* layout = nullptr;
    int tw = 0, th = 0;
    for (;;) {
        layout = makeLayout(cr_, text, s, size, s.wrap ? w : -1);
        pango_layout_get_pixel_size(layout, &tw, &th);
        bool fits = tw <= w + 0.5 && th <= h + 0.5;
        // Leaving here keeps the layout alive for drawing; a rejected one is released before the
        // next try.
        if (fits || size <= s.minSize) break;
        g_object_unref(layout);
        size = std::max(s.minSize, size * 0.93);
    }
    // Without wrapping the layout is as wide as its text: align it inside the box here.
    double lx = x;
    if (!s.wrap) {
        // With w = 200 and tw = 120, centring moves the text by 40 and right alignment by 80.
        // Wrapped text is aligned by Pango within the width w.
        if (s.align == TextStyle::Align::Centre) lx = x + (w - tw) / 2;
        else if (s.align == TextStyle::Align::Right) lx = x + w - tw;
    }
    double ly = y + (h - th) / 2;
    cairo_save(cr_);
    if (s.shadow > 0) {
        cairo_move_to(cr_, lx + s.shadow * 0.6, ly + s.shadow);
        pango_cairo_layout_path(cr_, layout);
        cairo_set_source_rgba(cr_, 0, 0, 0, s.shadowAlpha * s.alpha);
        if (s.outline > 0) {
            cairo_set_line_width(cr_, s.outline * 2);
            cairo_stroke_preserve(cr_);
        }
        cairo_fill(cr_);
    }
    cairo_move_to(cr_, lx, ly);
    pango_cairo_layout_path(cr_, layout);
    if (s.outline > 0) {
        // The stroke lies half inside the glyph edge, and the fill below paints over that half, so
        // doubling the width leaves the full outline showing outside. The fill must therefore come
        // last.
        cairo_set_line_width(cr_, s.outline * 2);
        colour(s.outlineColour, s.alpha);
        cairo_stroke_preserve(cr_);
    }
    colour(s.colour, s.alpha);
    cairo_fill(cr_);
    cairo_restore(cr_);
    g_object_unref(layout);
    return th;
}

void Canvas::grain(double amount, unsigned seed) const {
    // Pending drawing must reach the memory before it is read directly; the mark_dirty at the end
    // tells cairo that the pixels changed.
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    Rng rng(seed);
    for (int yy = 0; yy < height_; ++yy) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + yy * stride);
        for (int xx = 0; xx < width_; ++xx) {
            std::uint32_t p = row[xx];
            int a = p >> 24;
            if (a == 0) continue;
            // Colours are stored multiplied by alpha, so the noise is scaled by it too: a draw of
            // 0.05 gives 12 at alpha 255 and 6 at 128. One d serves all three channels, and they
            // are clamped to a because a premultiplied channel may not exceed its alpha.
            int d = static_cast<int>(rng.range(-amount, amount) * a);
            auto ch = [&](int shift) {
                int v = static_cast<int>((p >> shift) & 0xFF) + d;
                return static_cast<std::uint32_t>(std::clamp(v, 0, a)) << shift;
            };
            row[xx] = (p & 0xFF000000u) | ch(16) | ch(8) | ch(0);
        }
    }
    cairo_surface_mark_dirty(surface_);
}

void Canvas::vignette(double strength) const {
    double cx = width_ / 2.0, cy = height_ / 2.0;
    // The distance from centre to corner: 500 for 800 x 600, so the picture stays unchanged within
    // 225 and darkens to strength at the corners.
    double r = std::hypot(cx, cy);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.45, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
    cairo_save(cr_);
    // ATOP keeps the alpha already there, so transparent areas are not darkened.
    cairo_set_operator(cr_, CAIRO_OPERATOR_ATOP);
    cairo_set_source(cr_, p);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(p);
}

bool Canvas::savePng(const std::filesystem::path& file, std::string* error) const {
    // An error in a cairo context sticks, so this one check covers the drawing calls made before
    // it.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr_));
        return false;
    }
    cairo_surface_flush(surface_);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return PngWriter::save(surface_, file, error);
}
