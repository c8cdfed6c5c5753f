#pragma once
#include "Canvas.hpp"
#include "Colour.hpp"

#include <string>

// Draws the emblems of weapons and special cards: a named object (bat, bottle, trap, car ...)
// filling a box, in the same inked style as the figures.
class GlyphPainter {
public:
    explicit GlyphPainter(const Canvas& canvas) : c_(canvas) {}

    // The glyph `name` centred at (cx, cy) in a square of side `size`, tinted with `accent`.
    // An unknown name draws a star.
    void draw(const std::string& name, double cx, double cy, double size, const Colour& accent, double turn = 0) const;

private:
    void stick(const Colour& a) const;
    void throwknife(const Colour& a) const;
    void knuckles(const Colour& a) const;
    void baton(const Colour& a) const;
    void chain(const Colour& a) const;
    void knife(const Colour& a) const;
    void penknife(const Colour& a) const;
    void bat(const Colour& a) const;
    void bottle(const Colour& a) const;
    void machete(const Colour& a) const;
    void axe(const Colour& a) const;
    void shield(const Colour& a) const;
    void muzzle(const Colour& a) const;
    void flare(const Colour& a) const;
    void net(const Colour& a) const;
    void money(const Colour& a) const;
    void kebab(const Colour& a) const;
    void pill(const Colour& a) const;
    void bandage(const Colour& a) const;
    void beer(const Colour& a) const;
    void trap(const Colour& a) const;
    void dung(const Colour& a) const;
    void cards(const Colour& a) const;
    void swap(const Colour& a) const;
    void megaphone(const Colour& a) const;
    void joint(const Colour& a) const;
    void flag(const Colour& a) const;
    void car(const Colour& a) const;
    void clover(const Colour& a) const;
    void virus(const Colour& a) const;
    void sausage(const Colour& a) const;
    void medkit(const Colour& a) const;
    void can(const Colour& a) const;
    void fist(const Colour& a) const;
    void heart(const Colour& a) const;
    void bolt(const Colour& a) const;
    void whistle(const Colour& a) const;
    void starGlyph(const Colour& a) const;

    void ink(double width = 3.0) const;
    const Canvas& c_;
};
