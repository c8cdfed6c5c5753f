#include "runtime/Geometry.hpp"

#include <limits>
#include <numbers>

namespace rt {

Rect Rect::united(const Rect& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
    return {l, t, r - l, b - t};
}

namespace {

// Sine and cosine of an angle in degrees, exact for multiples of 90 so that quarter turns leave
// no rounding residue in positions and bounds.
void sinCosDeg(double deg, double& s, double& c) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    if (r == 0.0) { s = 0; c = 1; return; }
    if (r == 90.0) { s = 1; c = 0; return; }
    if (r == 180.0) { s = 0; c = -1; return; }
    if (r == 270.0) { s = -1; c = 0; return; }
    double rad = r * std::numbers::pi / 180.0;
    s = std::sin(rad);
    c = std::cos(rad);
}

} // namespace

Matrix Matrix::compose(double x, double y, double scaleX, double scaleY, double rotationDeg) {
    double s, c;
    sinCosDeg(rotationDeg, s, c);
    // With y pointing down, the standard rotation matrix turns clockwise on screen.
    return {c * scaleX, s * scaleX, -s * scaleY, c * scaleY, x, y};
}

Matrix Matrix::operator*(const Matrix& r) const {
    return {a * r.a + c * r.b,
            b * r.a + d * r.b,
            a * r.c + c * r.d,
            b * r.c + d * r.d,
            a * r.tx + c * r.ty + tx,
            b * r.tx + d * r.ty + ty};
}

Matrix Matrix::inverted() const {
    double det = a * d - b * c;
    if (det == 0.0 || !std::isfinite(det)) {
        // A collapsed transform maps no point back: every result is NaN and contains nothing.
        double n = std::numeric_limits<double>::quiet_NaN();
        return {n, n, n, n, n, n};
    }
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Matrix::applyToRect(const Rect& r) const {
    Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                  apply({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

} // namespace rt
