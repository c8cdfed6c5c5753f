#pragma once
#include <algorithm>
#include <cmath>

namespace rt {

struct Point {
    double x = 0.0, y = 0.0;
};

struct Rect {
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    bool empty() const { return w <= 0.0 || h <= 0.0; }
    bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    Rect united(const Rect& o) const;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // Translate, then rotate (degrees, clockwise on screen), then scale: the display-object order.
    static Matrix compose(double x, double y, double scaleX, double scaleY, double rotationDeg);
    Matrix operator*(const Matrix& rhs) const;  // this after rhs: (this * rhs)(p) = this(rhs(p))
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Matrix inverted() const;
    Rect applyToRect(const Rect& r) const;  // bounding box of the transformed rectangle
};

} // namespace rt
