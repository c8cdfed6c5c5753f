#pragma once
#include "runtime/Clip.hpp"

#include <memory>
#include <string>

struct TutorialStepScript;

// The code-drawn parts of the tutorial's scenes. Clips with a frame per language show frame 1 in
// Polish and frame 2 in English; the caller picks the frame.
namespace TutorialArt {
// A step's text pages: frame 1 blank, then one frame per page, centred on the clip's origin so that
// it sits in the middle of the speech cloud.
std::shared_ptr<rt::Clip> pageClip(const std::string& name, const TutorialStepScript& script);
// The morale display: a caption clip "mcTxt" (per language) over the opponent's number "enemy_txt".
std::shared_ptr<rt::Clip> morale();
// A board marker (per language) pointing right at the row it names; its origin is the arrow's tip.
std::shared_ptr<rt::Clip> marker(const std::string& name, const std::string& pl, const std::string& en);
// "McTutorialPoints": the movement points a player gets in the first rounds (per language).
std::shared_ptr<rt::Clip> pointsPanel();
// "McTutorialCategories": the seven card categories (per language).
std::shared_ptr<rt::Clip> categoriesPanel();
// "McTutorialGR": the tilted frame that holds the result picture.
std::shared_ptr<rt::Clip> resultHolder();
// "mcCardDesc": the labels of a character card's parts, laid over the card (per language).
std::shared_ptr<rt::Clip> cardDescription();
// "mcTouchO": the ring of a demonstrated touch, centred on its origin.
std::shared_ptr<rt::Clip> touchRing();
}  // namespace TutorialArt
