/*
 * Records drawing calls as a list of commands and turns them into cairo paths whenever the shape
 * is painted or tested for a hit. Recording also widens a bounding box and reports each change to
 * the owning shape, which drops its kept pixels and redraws. Painting and hit testing share one
 * walk over the list, so a point counts as hit by the same fills and lines that are drawn. On top
 * of that, the shape chooses between copying a kept picture, drawing directly, and drawing through
 * a group when it is partly transparent.
 */
#include "runtime/Shape.hpp"

#include "runtime/RenderContext.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

// One record serves every command, and `v` is read according to `kind`: a Linear holds x0, y0, x1,
// y1, a Radial cx, cy, r, a Line only its width, a Cubic two control points and the end. `rgb` and
// `alpha` matter for Solid and Line, `stops` for gradients, `pts` for Polygon.
struct Graphics::Cmd {
    enum class Kind {
        Solid, Linear, Radial, EndFill, Line,                                 // paint state
        Move, LineTo, Curve, Cubic, Close, RectPath, RoundRect, Circle, Ellipse, Polygon  // path
    };
    Kind kind = Kind::EndFill;
    double v[6] = {0, 0, 0, 0, 0, 0};
    uint32_t rgb = 0;
    double alpha = 1.0;
    std::vector<Stop> stops;
    std::vector<Point> pts;
};

using Kind = Graphics::Cmd::Kind;

namespace {

// Colours are packed as 0xRRGGBB and bits above the red byte are ignored: 0xFF8000 gives 1.0,
// about 0.502 and 0.
void setRgba(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// A gradient carries its opacity in its stops, so the overall alpha is multiplied into each one
// here.
void addStops(cairo_pattern_t* p, const std::vector<Graphics::Stop>& stops, double alpha) {
    for (const auto& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.offset, ((s.rgb >> 16) & 0xFF) / 255.0, ((s.rgb >> 8) & 0xFF) / 255.0,
                                          (s.rgb & 0xFF) / 255.0, s.alpha * alpha);
}

// Sets the paint of a fill command as the source.
void setFillSource(cairo_t* cr, const Graphics::Cmd& f, double alpha) {
    if (f.kind == Kind::Solid) {
        setRgba(cr, f.rgb, f.alpha * alpha);
        return;
    }
    // Both circles of a radial gradient share a centre and the inner one has radius 0, so offset 0
    // is the centre and offset 1 the rim.
    cairo_pattern_t* p = f.kind == Kind::Linear ? cairo_pattern_create_linear(f.v[0], f.v[1], f.v[2], f.v[3])
                                                : cairo_pattern_create_radial(f.v[0], f.v[1], 0, f.v[0], f.v[1], f.v[2]);
    addStops(p, f.stops, alpha);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern by now; this drops only the one from
    // creation.
    cairo_pattern_destroy(p);
}

// Draws a unit circle under a stretched matrix. The path keeps its shape once the matrix is
// restored, and a later stroke then has even width instead of a stretched one. A zero radius must
// return early, because a scale of 0 would put the context into an error state.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path, cairo would join the current point to the start of the arc with a
    // straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Adds the path commands to cairo's path; a leading segment starts at `start`.
void emit(cairo_t* cr, const std::vector<const Graphics::Cmd*>& ops, Point start) {
    // Tells whether a segment can continue from cairo's current point; if not, `ensureStart` first
    // moves to `start`.
    bool open = false;
    for (const Graphics::Cmd* c : ops) {
        const double* v = c->v;
        auto ensureStart = [&] {
            if (!open) cairo_move_to(cr, start.x, start.y);
            open = true;
        };
        switch (c->kind) {
        case Kind::Move: cairo_move_to(cr, v[0], v[1]); open = true; break;
        case Kind::LineTo: ensureStart(); cairo_line_to(cr, v[0], v[1]); break;
        case Kind::Curve: {
            // This has to come before the current point is read, since the conversion needs it.
            // From (0,0) with control (3,3) and end (6,0), the cubic's control points come out as
            // (2,2) and (4,2).
            ensureStart();
            double x0, y0;
            cairo_get_current_point(cr, &x0, &y0);
            // The quadratic as a cubic: control points two thirds of the way to the quadratic one.
            cairo_curve_to(cr, x0 + 2.0 / 3.0 * (v[0] - x0), y0 + 2.0 / 3.0 * (v[1] - y0), v[2] + 2.0 / 3.0 * (v[0] - v[2]),
                           v[3] + 2.0 / 3.0 * (v[1] - v[3]), v[2], v[3]);
            break;
        }
        case Kind::Cubic: ensureStart(); cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case Kind::Close: if (open) cairo_close_path(cr); break;
        case Kind::RectPath:
            cairo_rectangle(cr, v[0], v[1], v[2], v[3]);
            open = false;
            break;
        case Kind::RoundRect: {
            const double x = v[0], y = v[1], w = v[2], h = v[3];
            // The radius is limited to half the shorter side so that corners cannot overlap: 100
            // by 20 with radius 30 gives 10, which makes both ends half circles. A radius of zero
            // or less falls back to a plain rectangle.
            const double r = std::min({v[4], w / 2, h / 2});
            if (r <= 0) {
                cairo_rectangle(cr, x, y, w, h);
            } else {
                const double pi = std::numbers::pi;
                cairo_new_sub_path(cr);
                // The corners run clockwise from the top right, as y points down; cairo adds the
                // straight sides between one arc and the next.
                cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
                cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
                cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
                cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
                cairo_close_path(cr);
            }
            open = false;
            break;
        }
        case Kind::Circle: ellipsePath(cr, v[0], v[1], v[2], v[2]); open = false; break;
        // An ellipse is recorded by its box, not its centre: (10, 20, 40, 30) becomes centre (30,
        // 35) with radii 20 and 15.
        case Kind::Ellipse: ellipsePath(cr, v[0] + v[2] / 2, v[1] + v[3] / 2, v[2] / 2, v[3] / 2); open = false; break;
        case Kind::Polygon:
            if (c->pts.size() >= 2) {
                cairo_move_to(cr, c->pts[0].x, c->pts[0].y);
                for (size_t i = 1; i < c->pts.size(); ++i) cairo_line_to(cr, c->pts[i].x, c->pts[i].y);
                cairo_close_path(cr);
            }
            open = false;
            break;
        default: break;
        }
    }
}

// Slots without a value stay 0, and values past the sixth are dropped to fit `v`.
std::shared_ptr<Graphics::Cmd> makeCmd(Kind k, std::initializer_list<double> v = {}) {
    auto c = std::make_shared<Graphics::Cmd>();
    c->kind = k;
    std::copy(v.begin(), v.begin() + std::min<size_t>(v.size(), 6), c->v);
    return c;
}

// Where the pen stands after a path command (for a stroke that starts after a style change).
Point penAfter(const Graphics::Cmd& c, Point pen) {
    switch (c.kind) {
    case Kind::Move:
    case Kind::LineTo: return {c.v[0], c.v[1]};
    case Kind::Curve: return {c.v[2], c.v[3]};
    case Kind::Cubic: return {c.v[4], c.v[5]};
    // Closing a path or drawing a whole figure leaves the pen where it was.
    default: return pen;
    }
}

}  // namespace

// --- Graphics recording

Graphics::Graphics(const Graphics& o)
    : cmds_(o.cmds_), bounds_(o.bounds_), hasBounds_(o.hasBounds_), lineWidth_(o.lineWidth_), pen_(o.pen_),
      penPending_(o.penPending_) {}

Graphics& Graphics::operator=(const Graphics& o) {
    if (this == &o) return *this;
    cmds_ = o.cmds_;  // commands are never changed once recorded: sharing them is safe
    bounds_ = o.bounds_;
    hasBounds_ = o.hasBounds_;
    lineWidth_ = o.lineWidth_;
    pen_ = o.pen_;
    penPending_ = o.penPending_;
    if (onChange_) onChange_();
    return *this;
}

// Every recorded command passes through here, after its caller has updated the bounds, so the
// callback sees a finished state.
void Graphics::add(std::shared_ptr<Cmd> c) {
    cmds_.push_back(std::move(c));
    if (onChange_) onChange_();
}

// Widens the box by a square around the point: (10,10) with pad 2 covers 8 to 12 both ways. With
// pad 0 the first square has no size, which is why a separate flag, not an empty box, marks that
// nothing is counted yet.
void Graphics::grow(double x, double y, double pad) {
    Rect r{x - pad, y - pad, 2 * pad, 2 * pad};
    if (!hasBounds_) {
        bounds_ = r;
        hasBounds_ = true;
        return;
    }
    double l = std::min(bounds_.x, r.x), t = std::min(bounds_.y, r.y);
    double rr = std::max(bounds_.right(), r.right()), b = std::max(bounds_.bottom(), r.bottom());
    bounds_ = {l, t, rr - l, b - t};
}

// Counts the point of an earlier moveTo once a segment really leaves it, so a move that draws
// nothing does not enlarge the bounds.
void Graphics::growSegmentStart() {
    if (penPending_) grow(pen_.x, pen_.y, lineWidth_ / 2);
    penPending_ = false;
}

void Graphics::clear() {
    // Clearing an already empty drawing causes no redraw, though the line width and pen are still
    // reset.
    const bool had = !cmds_.empty();
    cmds_.clear();
    bounds_ = {};
    hasBounds_ = false;
    lineWidth_ = 0;
    pen_ = {};
    penPending_ = false;
    if (had && onChange_) onChange_();
}

void Graphics::beginFill(uint32_t rgb, double alpha) {
    auto c = makeCmd(Kind::Solid);
    c->rgb = rgb;
    c->alpha = alpha;
    add(std::move(c));
}

void Graphics::beginLinearGradient(double x0, double y0, double x1, double y1, std::vector<Stop> stops) {
    auto c = makeCmd(Kind::Linear, {x0, y0, x1, y1});
    c->stops = std::move(stops);
    add(std::move(c));
}

void Graphics::beginRadialGradient(double cx, double cy, double r, std::vector<Stop> stops) {
    auto c = makeCmd(Kind::Radial, {cx, cy, r});
    c->stops = std::move(stops);
    add(std::move(c));
}

void Graphics::endFill() { add(makeCmd(Kind::EndFill)); }

void Graphics::lineStyle(double width, uint32_t rgb, double alpha) {
    // Kept for padding the bounds of what is drawn next, so the style has to be set before the
    // figures it outlines. Negative widths become 0, which means no line.
    lineWidth_ = std::max(0.0, width);
    auto c = makeCmd(Kind::Line, {lineWidth_});
    c->rgb = rgb;
    c->alpha = alpha;
    add(std::move(c));
}

void Graphics::moveTo(double x, double y) {
    pen_ = {x, y};
    penPending_ = true;
    add(makeCmd(Kind::Move, {x, y}));
}

void Graphics::lineTo(double x, double y) {
    growSegmentStart();
    grow(x, y, lineWidth_ / 2);
    pen_ = {x, y};
    add(makeCmd(Kind::LineTo, {x, y}));
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    growSegmentStart();
    grow(cx, cy, lineWidth_ / 2);  // the curve stays inside the hull of its control points
    grow(x, y, lineWidth_ / 2);
    pen_ = {x, y};
    add(makeCmd(Kind::Curve, {cx, cy, x, y}));
}

void Graphics::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    growSegmentStart();
    grow(c1x, c1y, lineWidth_ / 2);
    grow(c2x, c2y, lineWidth_ / 2);
    grow(x, y, lineWidth_ / 2);
    pen_ = {x, y};
    add(makeCmd(Kind::Cubic, {c1x, c1y, c2x, c2y, x, y}));
}

void Graphics::closePath() { add(makeCmd(Kind::Close)); }

// Two opposite corners are enough for the bounds, and they may come in either order: x 10 with
// width -4 covers 6 to 10.
void Graphics::drawRect(double x, double y, double w, double h) {
    grow(x, y, lineWidth_ / 2);
    grow(x + w, y + h, lineWidth_ / 2);
    add(makeCmd(Kind::RectPath, {x, y, w, h}));
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double radius) {
    grow(x, y, lineWidth_ / 2);
    grow(x + w, y + h, lineWidth_ / 2);
    add(makeCmd(Kind::RoundRect, {x, y, w, h, radius}));
}

void Graphics::drawCircle(double cx, double cy, double r) {
    grow(cx - r, cy - r, lineWidth_ / 2);
    grow(cx + r, cy + r, lineWidth_ / 2);
    add(makeCmd(Kind::Circle, {cx, cy, r}));
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    grow(x, y, lineWidth_ / 2);
    grow(x + w, y + h, lineWidth_ / 2);
    add(makeCmd(Kind::Ellipse, {x, y, w, h}));
}

void Graphics::drawPolygon(const std::vector<Point>& pts) {
    for (const Point& p : pts) grow(p.x, p.y, lineWidth_ / 2);
    auto c = makeCmd(Kind::Polygon);
    c->pts = pts;
    add(std::move(c));
}

Rect Graphics::bounds() const { return hasBounds_ ? bounds_ : Rect{}; }

bool Graphics::costly() const {
    for (const auto& c : cmds_) {
        switch (c->kind) {
            case Kind::Line:
                if (c->v[0] > 0) return true;
                break;
            case Kind::Linear: case Kind::Radial: case Kind::Curve: case Kind::Cubic: case Kind::RoundRect:
            case Kind::Circle: case Kind::Ellipse: case Kind::Polygon:
                return true;
            default:
                break;
        }
    }
    return false;
}

// Counts fills begun, not areas that really overlap, so two fills lying apart also answer true.
// All visible line styles together count once: one fill with two styles gives 1 + 1, which is more
// than 1.
bool Graphics::overlapsPaints() const {
    int fills = 0;
    bool lines = false;
    for (const auto& c : cmds_) {
        if (c->kind == Kind::Solid || c->kind == Kind::Linear || c->kind == Kind::Radial) ++fills;
        if (c->kind == Kind::Line && c->v[0] > 0) lines = true;
    }
    return fills + (lines ? 1 : 0) > 1;
}

// --- Graphics replay

void Graphics::replay(cairo_t* cr, double alpha) const { walk(cr, alpha, nullptr); }

bool Graphics::hits(Point p) const {
    // The cheap box test comes first, as the full test has to rebuild paths.
    if (cmds_.empty() || !bounds().contains(p.x, p.y)) return false;
    // The single pixel is never painted; the surface exists only because cairo needs a context to
    // test a path. Its matrix is the identity, so the point stays in the drawing's own space.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    const bool hit = walk(cr, 1.0, &p);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return hit;
}

// Gathers path commands until a fill begins or ends, then handles the batch in one go. For a fill,
// a line style of width 2, a rectangle and an endFill, the rectangle joins both the fill and the
// stroke, and endFill paints the area first and the outline over it.
bool Graphics::walk(cairo_t* cr, double alpha, const Point* probe) const {
    bool hit = false;
    struct Stroke { const Cmd* style; Point start; std::vector<const Cmd*> ops; };
    const Cmd* fill = nullptr;
    const Cmd* line = nullptr;
    std::vector<const Cmd*> fillOps;
    std::vector<Stroke> strokes;  // painted above the fill they belong to
    Point pen, fillStart;

    cairo_save(cr);
    // Under this rule, a rectangle inside another in the same fill leaves a hole, both on screen
    // and for hits.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    auto flush = [&] {
        if (fill && !fillOps.empty()) {
            cairo_new_path(cr);
            emit(cr, fillOps, fillStart);
            if (probe) {
                hit = hit || cairo_in_fill(cr, probe->x, probe->y);
            } else {
                setFillSource(cr, *fill, alpha);
                cairo_fill(cr);
            }
        }
        for (const Stroke& s : strokes) {
            if (s.ops.empty()) continue;
            cairo_new_path(cr);
            emit(cr, s.ops, s.start);
            cairo_set_line_width(cr, s.style->v[0]);
            if (probe) {
                hit = hit || cairo_in_stroke(cr, probe->x, probe->y);
            } else {
                setRgba(cr, s.style->rgb, s.style->alpha * alpha);
                cairo_stroke(cr);
            }
        }
        fillOps.clear();
        strokes.clear();
        // An active line style outlives the batch, so it goes on in the next one from where the
        // pen stands.
        if (line) strokes.push_back({line, pen, {}});
    };
    for (const auto& cp : cmds_) {
        const Cmd& c = *cp;
        switch (c.kind) {
        case Kind::Solid:
        case Kind::Linear:
        case Kind::Radial:
            // The flush must run before `fill` changes, because it paints the gathered path with
            // the old one.
            flush();
            fill = &c;
            fillStart = pen;
            break;
        case Kind::EndFill:
            flush();
            fill = nullptr;
            break;
        case Kind::Line:
            line = c.v[0] > 0 ? &c : nullptr;
            // A new style starts its own stroke at the pen, so segments already gathered keep the
            // style they were drawn with.
            if (line) strokes.push_back({line, pen, {}});
            else if (!strokes.empty() && strokes.back().ops.empty()) strokes.pop_back();
            break;
        default:
            if (fill) fillOps.push_back(&c);
            if (line && !strokes.empty() && strokes.back().style == line) strokes.back().ops.push_back(&c);
            pen = penAfter(c, pen);
            break;
        }
    }
    // Paints what is still gathered, so a drawing need not end with endFill.
    flush();
    cairo_restore(cr);
    return hit;
}

// --- Shape

Shape::Shape() {
    // Only the pixels are dropped; the remembered placement stays, so an altered drawing of
    // unchanged size and place is rendered into a new picture at its next eligible draw.
    g_.onChange_ = [this] {
        kept_.pixels.reset();
        invalidate();
    };
}

Graphics& Shape::graphics() { return g_; }

// The bounds are taken on trust for hit tests and for the clip at partial opacity, so they must
// cover everything the painter draws.
void Shape::setPainter(Painter p, Rect bounds) {
    kept_.pixels.reset();
    painter_ = std::move(p);
    painterBounds_ = bounds;
    invalidate();
}

// The first draw at a placement only remembers it and answers false, the second renders the
// picture, and later ones just copy it.
bool Shape::drawKept(cairo_t* cr) const {
    constexpr int kMaxSide = 1024;
    const Rect b = g_.bounds();
    if (b.empty()) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double xs[4] = {b.x, b.right(), b.x, b.right()}, ys[4] = {b.y, b.y, b.bottom(), b.bottom()};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
    // Turning or skewing can make any corner the outermost, so all four are compared. The extra
    // pixel on each side leaves room for softened edges.
    const double l = std::floor(std::min({xs[0], xs[1], xs[2], xs[3]})) - 1;
    const double t = std::floor(std::min({ys[0], ys[1], ys[2], ys[3]})) - 1;
    const double r = std::ceil(std::max({xs[0], xs[1], xs[2], xs[3]})) + 1;
    const double bt = std::ceil(std::max({ys[0], ys[1], ys[2], ys[3]})) + 1;
    // Written as a negated test so that NaN fails it too. The size limit bounds the memory kept
    // per shape and keeps the conversions to int in range.
    if (!(r - l <= kMaxSide && bt - t <= kMaxSide) || !std::isfinite(l) || !std::isfinite(t)) return false;
    // Where the picture's corner is, at a whole pixel; the rest of the place goes into the picture.
    const double fx = m.x0 - l, fy = m.y0 - t;
    const cairo_antialias_t aa = cairo_get_antialias(cr);
    Kept& k = kept_;
    // A move by whole pixels still matches: an origin at 100.25 with left edge 95 and one at
    // 103.25 with edge 98 both give 5.25. A changed scale, turn or fraction of a pixel does not.
    const bool same = k.xx == m.xx && k.yx == m.yx && k.xy == m.xy && k.yy == m.yy && k.fx == fx && k.fy == fy &&
                      k.antialias == aa && k.w == int(r - l) && k.h == int(bt - t);
    if (!same) {
        // A shape on the move is drawn as it is; once it is drawn again where it was, it keeps.
        k = {nullptr, m.xx, m.yx, m.xy, m.yy, fx, fy, aa, int(r - l), int(bt - t)};
        return false;
    }
    if (!k.pixels) {
        cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(r - l), int(bt - t));
        if (cairo_surface_status(surf) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surf);
            return false;
        }
        cairo_t* p = cairo_create(surf);
        cairo_set_antialias(p, aa);
        cairo_matrix_t pm = m;
        // Only the translation is replaced, which puts device point (l, t) at the picture's pixel
        // (0, 0).
        pm.x0 = fx;
        pm.y0 = fy;
        cairo_set_matrix(p, &pm);
        g_.replay(p, 1.0);
        cairo_destroy(p);
        cairo_surface_flush(surf);
        k.pixels = std::shared_ptr<cairo_surface_t>(surf, cairo_surface_destroy);
    }
    cairo_save(cr);
    // The picture is already in device pixels and `l` and `t` are whole numbers, so it is copied
    // pixel for pixel, without a second transform or smoothing.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, k.pixels.get(), l, t);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

void Shape::drawSelf(cairo_t* cr) const {
    const double a = RenderContext::alphaOf(cr);
    if (!painter_ && a >= 1.0 && g_.costly() && drawKept(cr)) return;
    // At opacity 0.5, a line painted straight over its fill would let the fill show through. The
    // group flattens both first and fades them once. A painter always needs this, since it is not
    // told the opacity.
    const bool group = a < 1.0 && (painter_ || g_.overlapsPaints());
    if (group) {
        // The group covers only this shape's pixels: a whole-target group would cost a full frame.
        const Rect b = selfBounds();
        double xs[4] = {b.x, b.right(), b.x, b.right()}, ys[4] = {b.y, b.y, b.bottom(), b.bottom()};
        for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
        const double l = std::floor(std::min({xs[0], xs[1], xs[2], xs[3]})) - 1;
        const double t = std::floor(std::min({ys[0], ys[1], ys[2], ys[3]})) - 1;
        const double r = std::ceil(std::max({xs[0], xs[1], xs[2], xs[3]})) + 1;
        const double bt = std::ceil(std::max({ys[0], ys[1], ys[2], ys[3]})) + 1;
        cairo_save(cr);
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // The clip is set in device pixels and before the group is pushed, because cairo sizes a
        // group by the current clip.
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, l, t, r - l, bt - t);
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
        cairo_push_group(cr);
    }
    // Opacity is applied once: by the group as a whole, or by the commands when there is none.
    const double inner = group ? 1.0 : a;
    if (!g_.empty()) g_.replay(cr, inner);
    if (painter_) {
        // Keeps changes the painter makes to the matrix, clip or source from reaching the steps
        // below.
        cairo_save(cr);
        painter_(cr);
        cairo_restore(cr);
    }
    if (group) {
        // The group has to be popped before the restore, which then undoes the clip set ahead of
        // it.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, a);
        cairo_restore(cr);
    }
}

// A painter is hit anywhere in its stated rectangle, even where it paints nothing; elsewhere the
// recorded paths decide.
bool Shape::hitSelf(Point local) const {
    if (painter_ && !painterBounds_.empty() && painterBounds_.contains(local.x, local.y)) return true;
    return g_.hits(local);
}

Rect Shape::selfBounds() const {
    Rect r = g_.bounds();
    if (painter_) r = r.united(painterBounds_);
    return r;
}

} // namespace rt
