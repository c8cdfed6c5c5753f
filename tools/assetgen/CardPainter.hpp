#pragma once
#include "CardCatalog.hpp"
#include "FigurePainter.hpp"
#include "Manifest.hpp"

#include <memory>
#include <string>

class Canvas;

// Draws the pictures of one card: its piece portrait (own and opponent's), its full card
// picture, its name layer per language, and a finished card sample as the tutorial shows it.
class CardPainter {
public:
    static constexpr int kMiniW = 130, kMiniH = 150;

    explicit CardPainter(const Manifest& manifest) : m_(manifest) {}

    // `enemy`: the opponent's portrait of a character; `man`: the b4 turned man.
    std::unique_ptr<Canvas> mini(const CardInfo& card, bool enemy, bool man) const;
    std::unique_ptr<Canvas> bigi(const CardInfo& card) const;
    // lang 0 Polish, 1 English.
    std::unique_ptr<Canvas> textLayer(const CardInfo& card, int lang) const;
    // The whole card with its numbers and description, scaled to `width`.
    std::unique_ptr<Canvas> sample(const CardInfo& card, int lang, int width) const;

    // The card's name in a language; derived from its description when the list has none.
    std::string displayName(const CardInfo& card, int lang) const;
    FigureLook lookOf(const CardInfo& card, bool enemy, bool man) const;

private:
    void artBackground(const Canvas& c, const CardInfo& card, double x, double y, double w, double h, bool enemy) const;
    void subject(const Canvas& c, const CardInfo& card, double cx, double cy, double size, bool enemy, bool man) const;
    void badge(const Canvas& c, double cx, double cy, double r, const Colour& fill, const std::string& glyph) const;
    void ribbon(const Canvas& c, double y, double h, const CategoryStyle& s) const;

    const Manifest& m_;
};
