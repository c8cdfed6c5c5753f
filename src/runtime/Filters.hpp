#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

// Colour adjustment of a subtree: hue rotation in degrees, saturation factor (1 unchanged, 0 grey,
// 2 doubled), brightness factor (1 unchanged, 0 black).
struct ColorAdjust {
    double hue = 0.0;
    double saturation = 1.0;
    double brightness = 1.0;
    bool isIdentity() const { return hue == 0.0 && saturation == 1.0 && brightness == 1.0; }
};

// 4x5 colour matrix (RGBA rows; column 5 is the offset in 0..255) for a colour adjustment.
struct ColorMatrix {
    double m[20];
    static ColorMatrix from(const ColorAdjust& c);
    // Applies to one unpremultiplied RGBA pixel (0..255 each), clamping.
    void apply(unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a) const;
};

// Pixel passes over a premultiplied ARGB32 image surface, in place.
// The matrix works on unpremultiplied colour (then premultiplied again).
void applyColorMatrix(cairo_surface_t* s, const ColorMatrix& m);
// Box radius of each of the three passes of blurSurface; 3 * it is how far colour spreads.
int blurBoxRadius(double radius);
// Three box passes each way, close to a gaussian of sigma radius / 2; outside counts as clear.
void blurSurface(cairo_surface_t* s, double radius);

} // namespace rt
