#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <cstdint>
#include <memory>
#include <string>

// The code-drawn parts of a piece (130 x 150 around its centre): frames, badges, stat boxes,
// overlays and markers. Each builder returns the part at its place, named as the piece reaches it.
class MiniArt {
public:
    static constexpr double kWidth = 130, kHeight = 150;
    static constexpr double kLeft = -65, kTop = -75;
    // The portrait window inside the level frame.
    static constexpr double kWinX = -57, kWinY = -67, kWinW = 114, kWinH = 134, kWinR = 12;

    // Colour of a card level (1-7) for the level frame.
    static uint32_t levelColour(unsigned level);

    static std::shared_ptr<rt::Shape> mask();                  // mcMask (the portrait window)
    static std::shared_ptr<rt::Shape> portraitBackdrop();      // behind a missing portrait
    static std::shared_ptr<rt::Shape> virus();                 // mcVirus
    static std::shared_ptr<rt::Clip> levelFrame();             // mcP, frames 1-7
    static std::shared_ptr<rt::Clip> statBackground();         // mcBgs, frames 1 and 2
    static std::shared_ptr<rt::TextField> statText(const std::string& name, double size);
    static std::shared_ptr<rt::Clip> border();                 // mcBorder with mcRight
    static std::shared_ptr<rt::Shape> clover();                // mcLucky
    static std::shared_ptr<rt::Clip> instigator();             // mcProvocateur, frames 1 (pl) and 2 (en)
    static std::shared_ptr<rt::Shape> throwMark(bool bottle);  // mcA1-3 (w9 bottles) and mcK1-3 (w2 knives)
    static std::shared_ptr<rt::Shape> pagingArrow(bool next);  // mcPrev, mcNext
    static std::shared_ptr<rt::Shape> smoke();                 // mcSmoke
    static std::shared_ptr<rt::Clip> gravestone();             // mcRip (origin at its top edge)
    static std::shared_ptr<rt::Shape> gravestoneMask();
    static std::shared_ptr<rt::Clip> hitMarker();              // mcHit, four looks, with hit_txt
    static std::shared_ptr<rt::Clip> copiesBadge();            // mcCounter, frames 1 and 2
    static std::shared_ptr<rt::Clip> costBadge();              // mcPoints with points_txt
    static std::shared_ptr<rt::Shape> lock();                  // mcLock
    static std::shared_ptr<rt::Shape> boom();                  // mcBoom
    static std::shared_ptr<rt::Shape> fragment(int n);         // ali1-ali6

    // Centres of the stat numbers.
    static constexpr double kAttackX = -40, kHealthX = 40, kStatY = 50;
    static constexpr double kAttackUpY = 40, kModAttackY = 62;
    // Places a centred single-line text field with its centre at (cx, cy).
    static void centreText(rt::TextField& t, double cx, double cy);
};
