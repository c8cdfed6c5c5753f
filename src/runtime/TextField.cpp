/*
 * Shows text in a box, laid out by Pango and painted from a cached picture. Setters that affect
 * the layout end in relayout(), which measures at once and fits the box when autosizing, and
 * otherwise only marks the measuring as due. The size getters and drawSelf() go through
 * measured(), which does any work still due. drawSelf() renders the picture again when a setter
 * has invalidated it or the device scale has changed, then paints it with the current transform
 * and alpha.
 */
#include "runtime/TextField.hpp"

#include "runtime/RenderContext.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
// Largest side of a field's cached picture, in device pixels.
constexpr double kMaxCacheSide = 4096;
}  // namespace

// The Pango layout of the text (in design units, unhinted so that it scales linearly) and the
// picture of the box drawn at the last device scale.
struct TextField::Layout {
    PangoContext* ctx = nullptr;
    PangoLayout* layout = nullptr;
    double width = 0, height = 0;  // logical extents
    // Left edge of the logical extents, taken off again when unwrapped text is placed in the box.
    double logicalX = 0;
    int lines = 1;
    bool measureDue = false;  // the layout and extents above are still to be made (a field not autosized)
    cairo_surface_t* cache = nullptr;
    // Device pixels per design unit the picture was drawn at, along each axis.
    double cacheSx = 0, cacheSy = 0;
    bool cacheValid = false;

    Layout() {
        ctx = pango_font_map_create_context(pango_cairo_font_map_get_default());  // per thread
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(ctx, fo);
        cairo_font_options_destroy(fo);
        pango_context_set_round_glyph_positions(ctx, FALSE);
        layout = pango_layout_new(ctx);
    }
    ~Layout() {
        if (cache) cairo_surface_destroy(cache);
        g_object_unref(layout);
        g_object_unref(ctx);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
};

TextField::TextField() : layout_(std::make_unique<Layout>()) {
    setMouseEnabled(false);
    relayout();
}

TextField::~TextField() = default;

std::shared_ptr<TextField> TextField::make(const std::string& name, const TextFormat& f) {
    auto t = std::make_shared<TextField>();
    t->setName(name);
    t->setFormat(f);
    return t;
}

std::shared_ptr<TextField> TextField::make(const std::string& name, const TextFormat& f, double boxW, double boxH) {
    auto t = make(name, f);
    t->setBoxSize(boxW, boxH);
    return t;
}

void TextField::setText(const std::string& utf8) {
    if (utf8 == text_) return;
    text_ = utf8;
    relayout();
}

void TextField::setFormat(const TextFormat& f) {
    fmt_ = f;
    relayout();
}

// Colour is no part of the Pango layout: it is set as the cairo source when the picture is drawn,
// so nothing has to be measured again.
void TextField::setColor(uint32_t rgb) {
    if (fmt_.color == rgb) return;
    fmt_.color = rgb;
    layout_->cacheValid = false;  // the layout stays
    invalidate();
}

void TextField::setSize(double s) {
    if (fmt_.size == s) return;
    fmt_.size = s;
    relayout();
}

void TextField::setBold(bool b) {
    if (fmt_.bold == b) return;
    fmt_.bold = b;
    relayout();
}

void TextField::setAlign(TextAlign a) {
    if (fmt_.align == a) return;
    fmt_.align = a;
    relayout();
}

void TextField::setLetterSpacing(double s) {
    if (fmt_.letterSpacing == s) return;
    fmt_.letterSpacing = s;
    relayout();
}

void TextField::setMultiline(bool m) {
    if (multiline_ == m) return;
    multiline_ = m;
    relayout();
}

void TextField::setWordWrap(bool w) {
    if (wrap_ == w) return;
    wrap_ = w;
    relayout();
}

void TextField::setAutoSize(AutoSize a) {
    if (auto_ == a) return;
    auto_ = a;
    relayout();
}

// With autosizing on, relayout() replaces the height by that of the text, and the width too unless
// the text wraps; the width given here is then the wrap width.
void TextField::setBoxSize(double w, double h) {
    boxW_ = std::max(0.0, w);
    boxH_ = std::max(0.0, h);
    relayout();
}

double TextField::textWidth() const { return measured().width; }
double TextField::textHeight() const { return measured().height; }
int TextField::numLines() const { return measured().lines; }

// Can be const because layout_ is a pointer: the Layout it points to may change while the field
// itself does not.
const TextField::Layout& TextField::measured() const {
    if (layout_->measureDue) measure();
    return *layout_;
}

void TextField::relayout() {
    Layout& L = *layout_;
    if (auto_ == AutoSize::None) {
        // No box to fit: the text is laid out when first drawn or measured, once for all the
        // settings made before (a field is mostly given its format, box, wrapping and text one
        // after the other, and many are never shown).
        L.measureDue = true;
        L.cacheValid = false;
        invalidate();
        return;
    }
    measure();
    const bool wraps = multiline_ && wrap_;
    if (auto_ != AutoSize::None) {
        const double newW = wraps ? boxW_ : L.width;
        // The share of the width change taken up by the left edge. A box of 100 shrinking to 60
        // gives dx = 20 when centred, so its middle stays at 50, and dx = 40 for the remaining
        // case, so its right edge stays at 100.
        const double keep = auto_ == AutoSize::Left ? 0.0 : auto_ == AutoSize::Center ? 0.5 : 1.0;
        const double dx = (boxW_ - newW) * keep;  // in own units; moved along the own x axis
        boxW_ = newW;
        boxH_ = L.height;
        if (dx != 0.0) {
            // dx is in the field's own units, while the position is in the parent's: a and b are
            // the field's x axis seen there. At scale 2 without rotation, a dx of 20 moves x by
            // 40.
            const Matrix m = localMatrix();
            setPosition(x() + m.a * dx, y() + m.b * dx);
        }
    }
    L.cacheValid = false;
    invalidate();
}

void TextField::measure() const {
    Layout& L = *layout_;
    L.measureDue = false;
    PangoLayout* pl = L.layout;
    const bool wraps = multiline_ && wrap_;

    // Outside text may hold broken UTF-8: Pango gets a repaired copy.
    gchar* valid = g_utf8_make_valid(text_.data(), static_cast<gssize>(text_.size()));
    pango_layout_set_text(pl, valid, -1);
    g_free(valid);

    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, fmt_.font.c_str());
    // An absolute size is not converted from points by the font resolution, so one unit of size is
    // one design unit: 24 becomes 24 * 1024 Pango units. The floor of 0.1 keeps a zero or negative
    // size valid.
    pango_font_description_set_absolute_size(fd, std::max(0.1, fmt_.size) * PANGO_SCALE);
    pango_font_description_set_weight(fd, fmt_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(fd, fmt_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(pl, fd);
    pango_font_description_free(fd);

    // A fresh list each time, so that an earlier letter spacing does not linger once it is set
    // back to 0.
    PangoAttrList* attrs = pango_attr_list_new();
    if (fmt_.letterSpacing != 0.0)
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(std::lround(fmt_.letterSpacing * PANGO_SCALE))));
    pango_layout_set_attributes(pl, attrs);
    pango_attr_list_unref(attrs);

    pango_layout_set_spacing(pl, static_cast<int>(std::lround(fmt_.leading * PANGO_SCALE)));
    pango_layout_set_alignment(pl, fmt_.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                   : fmt_.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                    : PANGO_ALIGN_LEFT);
    if (wraps) {
        // At least one unit, so a box of zero width still gives a valid wrap width; words too long
        // for a line break between characters.
        pango_layout_set_width(pl, static_cast<int>(std::max(1.0, boxW_) * PANGO_SCALE));
        pango_layout_set_wrap(pl, PANGO_WRAP_WORD_CHAR);
    } else {
        // -1 means no width limit: lines end only at breaks in the text, and drawSelf() places the
        // block in the box.
        pango_layout_set_width(pl, -1);
    }

    PangoRectangle logical;
    pango_layout_get_extents(pl, nullptr, &logical);
    L.width = double(logical.width) / PANGO_SCALE;
    L.height = double(logical.height) / PANGO_SCALE;
    L.logicalX = double(logical.x) / PANGO_SCALE;
    L.lines = pango_layout_get_line_count(pl);
}

void TextField::drawSelf(cairo_t* cr) const {
    // Also keeps the divisions by the box sides below from dividing by zero.
    if (text_.empty() || boxW_ <= 0 || boxH_ <= 0) return;
    // Called for its effect: a layout still due must be made before its width and lines are used
    // below.
    measured();
    Layout& L = *layout_;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Lengths of the transformed unit axes, so rotation does not matter: a quarter turn at scale 2
    // has xx = 0 and yx = 2, giving sx = 2.
    double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy);
    // A box 2000 wide at scale 3 would need 6000 pixels; sx drops to 4096 / 2000 = 2.048 and the
    // final painting enlarges the picture by the rest.
    sx = std::min(sx, kMaxCacheSide / boxW_);
    sy = std::min(sy, kMaxCacheSide / boxH_);
    // Written as a negation so that NaN is turned away as well as zero.
    if (!(sx > 0) || !(sy > 0)) return;
    const int cw = static_cast<int>(std::ceil(boxW_ * sx)), ch = static_cast<int>(std::ceil(boxH_ * sy));

    if (!L.cacheValid || std::abs(sx - L.cacheSx) > 1e-9 * sx || std::abs(sy - L.cacheSy) > 1e-9 * sy) {
        // A surface of the right size is used again, which is why it is cleared before drawing.
        if (L.cache && (cairo_image_surface_get_width(L.cache) != cw || cairo_image_surface_get_height(L.cache) != ch)) {
            cairo_surface_destroy(L.cache);
            L.cache = nullptr;
        }
        if (!L.cache) L.cache = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw, ch);
        // Cairo reports a failed creation through the status of the surface, not by a null
        // pointer.
        if (cairo_surface_status(L.cache) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(L.cache);
            L.cache = nullptr;
            return;
        }
        cairo_t* t = cairo_create(L.cache);
        cairo_set_operator(t, CAIRO_OPERATOR_CLEAR);
        cairo_paint(t);
        cairo_set_operator(t, CAIRO_OPERATOR_OVER);
        cairo_scale(t, sx, sy);
        cairo_rectangle(t, 0, 0, boxW_, boxH_);  // the text shows inside its box only
        cairo_clip(t);
        const bool wraps = multiline_ && wrap_;
        const double place = fmt_.align == TextAlign::Center ? 0.5 : fmt_.align == TextAlign::Right ? 1.0 : 0.0;
        // Wrapped text is aligned by Pango within the wrap width; other text is shifted here as
        // one block. Centring 120 units in a box of 200 gives (200 - 120) * 0.5 = 40. Text wider
        // than the box gives a negative offset when centred or right-aligned, and the clip cuts
        // what sticks out.
        const double ox = wraps ? 0.0 : (boxW_ - L.width) * place - L.logicalX;
        cairo_move_to(t, ox, 0);
        const uint32_t c = fmt_.color;
        cairo_set_source_rgb(t, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
        pango_cairo_show_layout(t, L.layout);
        cairo_destroy(t);
        cairo_surface_flush(L.cache);
        L.cacheSx = sx;
        L.cacheSy = sy;
        L.cacheValid = true;
    }

    // Alpha is applied while painting and is not part of the picture, so a fade does not render
    // the text again.
    const double a = RenderContext::alphaOf(cr);
    // Rotated, skewed or mirrored fields fail this test, as do those whose scale was capped above,
    // since their picture is not at device size.
    const bool aligned = m.xy == 0.0 && m.yx == 0.0 && m.xx > 0 && m.yy > 0 && std::abs(m.xx - L.cacheSx) < 1e-9 &&
                         std::abs(m.yy - L.cacheSy) < 1e-9;
    if (aligned) {
        // Upright at the cached scale: the picture goes on whole pixels, unfiltered.
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, L.cache, std::round(m.x0), std::round(m.y0));
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    } else {
        // Brings picture pixels back to design units; the transform already on cr then does the
        // rest.
        cairo_scale(cr, 1.0 / L.cacheSx, 1.0 / L.cacheSy);
        cairo_set_source_surface(cr, L.cache, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), RenderContext::pictureFilter(cr, true));
    }
    if (a >= 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, a);
}

// The box, not the text extents, in line with the clip in drawSelf(); asking for it leaves a due
// layout unmade.
Rect TextField::selfBounds() const { return {0, 0, boxW_, boxH_}; }

} // namespace rt
