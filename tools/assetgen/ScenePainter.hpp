/*
 * Declares a painter whose public drawing methods share one signature, so that a static table of
 * member pointers can stand for them. Code that walks the table takes an entry's name, language
 * flag and cost, and calls its pointer on a ScenePainter with a language. Each call hands back a
 * canvas that the caller owns. The painter itself keeps just two references, and its drawing
 * methods are const.
 */
#pragma once
#include "CardCatalog.hpp"
#include "FigurePainter.hpp"
#include "Manifest.hpp"

#include <memory>
#include <string>
#include <vector>

// A forward declaration is enough for the signatures here, but code that destroys a returned
// unique_ptr needs the full Canvas type.
class Canvas;

// Draws the screen pictures under content/: backgrounds, the board and its overlays, the
// intro scene's layers, the versus and result banners, and the tutorial's pictures.
class ScenePainter {
public:
    using Draw = std::unique_ptr<Canvas> (ScenePainter::*)(int lang) const;
    struct Picture {
        std::string name;   // file name without the language code and extension
        bool perLanguage;   // one file per language: name + "1" / "2"
        // Needs an object to be called on, as in (painter.*picture.draw)(lang).
        Draw draw;
        int cost;
    };
    static const std::vector<Picture>& pictures();

    // Stores references, not copies, so the manifest and the catalogue must outlive the painter.
    ScenePainter(const Manifest& manifest, const CardCatalog& cards) : m_(manifest), cards_(cards) {}

    // To fit the Draw type, a method in this group must stay const and take lang, even when its
    // picture is the same in both languages.
    std::unique_ptr<Canvas> menuBackground(int lang) const;
    std::unique_ptr<Canvas> board(int lang) const;
    std::unique_ptr<Canvas> halfMine(int lang) const;
    std::unique_ptr<Canvas> halfEnemy(int lang) const;
    std::unique_ptr<Canvas> framesBlue(int lang) const;
    std::unique_ptr<Canvas> frameRed(int lang) const;
    std::unique_ptr<Canvas> frameRedFull(int lang) const;
    std::unique_ptr<Canvas> finger(int lang) const;
    std::unique_ptr<Canvas> cloud(int lang) const;
    std::unique_ptr<Canvas> narrator(int lang) const;
    std::unique_ptr<Canvas> characterCard(int lang) const;
    std::unique_ptr<Canvas> weaponCard(int lang) const;
    std::unique_ptr<Canvas> addonCard(int lang) const;
    std::unique_ptr<Canvas> resultScreen(int lang) const;
    std::unique_ptr<Canvas> sky(int lang) const;
    std::unique_ptr<Canvas> city(int lang) const;
    std::unique_ptr<Canvas> ground(int lang) const;
    std::unique_ptr<Canvas> girls(int lang) const;
    std::unique_ptr<Canvas> left1(int lang) const;
    std::unique_ptr<Canvas> right1(int lang) const;
    std::unique_ptr<Canvas> left2(int lang) const;
    std::unique_ptr<Canvas> right2(int lang) const;
    std::unique_ptr<Canvas> left3(int lang) const;
    std::unique_ptr<Canvas> right3(int lang) const;
    std::unique_ptr<Canvas> attack(int lang) const;
    std::unique_ptr<Canvas> win(int lang) const;
    std::unique_ptr<Canvas> loss(int lang) const;
    std::unique_ptr<Canvas> draw(int lang) const;
    std::unique_ptr<Canvas> splash(int lang) const;

private:
    // A crowd layer of the intro (and the versus animation): `depth` 1 front .. 3 back.
    std::unique_ptr<Canvas> crowd(int width, int height, int depth, bool ownSide) const;
    // The private helpers take sizes, text or a target canvas, so they don't fit Draw and can't be
    // table entries themselves.
    std::unique_ptr<Canvas> cardPicture(const std::string& role, const std::string& fallback, int lang) const;
    std::unique_ptr<Canvas> banner(int width, int height, const std::string& text, int mood) const;
    void boardFields(const Canvas& c, double dy, int from, int to, const Colour& tint, double alpha) const;
    void warmBackdrop(const Canvas& c, unsigned seed) const;

    const Manifest& m_;
    const CardCatalog& cards_;
};
