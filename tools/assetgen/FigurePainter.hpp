#pragma once
#include "Canvas.hpp"
#include "Colour.hpp"
#include "Rng.hpp"

#include <string>

// The look of one drawn person (or animal, or mascot): chosen once from a seed, so that the
// same card always gets the same face.
struct FigureLook {
    enum class Kind { Man, Woman, Dog, Mascot };
    Kind kind = Kind::Man;
    Colour skin, hair, shirt, trousers, shoes, scarfA, scarfB, eyes, fur;
    int hairStyle = 0;   // man: 0 short, 1 spiky, 2 bald, 3 mohawk, 4 curly; woman: 0 long, 1 ponytail, 2 bun, 3 bob
    int headwear = 0;    // 0 none, 1 cap, 2 beanie, 3 headband
    int mouth = 0;       // 0 grin, 1 smirk, 2 shout, 3 smile
    bool beard = false, moustache = false, glasses = false, shades = false, earring = false;
    bool angry = false;  // brows drawn down
    double lookX = 0;    // pupils: -1 left .. 1 right

    // A look for a seed; `main` and `second` are the colours the figure wears.
    static FigureLook random(Kind kind, Rng& rng, const Colour& main, const Colour& second);
};

// Poses of a full figure's arms.
enum class Pose { Down, Wave, Cheer, Point, Fist, Banner };

// Draws people and animals with Cairo in a clean cartoon style.
class FigurePainter {
public:
    explicit FigurePainter(const Canvas& canvas) : c_(canvas) {}

    // Head and shoulders filling a box: the head's centre at (cx, cy), head height `size`.
    void bust(const FigureLook& look, double cx, double cy, double size, bool mirrored = false) const;
    // A whole figure standing with its feet at (x, footY), `height` tall.
    void full(const FigureLook& look, Pose pose, double x, double footY, double height, bool mirrored = false) const;

private:
    void head(const FigureLook& look) const;       // centred at (0, 0), about 60 units tall
    void humanHead(const FigureLook& look) const;
    void dogHead(const FigureLook& look) const;
    void mascotHead(const FigureLook& look) const;
    void hairBack(const FigureLook& look) const;
    void hairFront(const FigureLook& look) const;
    void headwear(const FigureLook& look) const;
    void face(const FigureLook& look) const;
    void torso(const FigureLook& look, double top, double bottom, double halfWidth) const;
    void scarf(const FigureLook& look, double y, double halfWidth, bool hangingEnd) const;
    void arm(const FigureLook& look, double sx, double sy, double ex, double ey, double hx, double hy) const;
    void limb(double x0, double y0, double x1, double y1, double x2, double y2, double width, const Colour& c) const;

    const Canvas& c_;
};
