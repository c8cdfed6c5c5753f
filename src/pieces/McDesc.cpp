/*
 * Shows an enlarged card as a popup beside or above a piece until a press on it or a release
 * reported by the stage. show sets the listeners, picks a place and starts loading; the popup
 * itself becomes visible only when the card is composed. hide undoes all of it and also cancels a
 * load still under way.
 */
#include "pieces/McDesc.hpp"

#include "battle/McGame.hpp"
#include "core/Main.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "pieces/McCard.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>

namespace {
constexpr double kStageW = 768, kCardW = McCard::kWidth;
constexpr double kOffsetV = 86;
constexpr double kRoomNeeded = 468;  // room above the piece that the card needs
constexpr double kCentreBelowTop = 234;
}  // namespace

McDesc::McDesc(Main& m) : HasMain(&m) {
    setName("desc_mc");
    setVisible(false);
    card = std::make_shared<McCard>();
}

McDesc::~McDesc() { stopListening(); }

bool McDesc::inBattle() const { return main && main->game_mc && main->game_mc->visible(); }

McDesc::Place McDesc::placeFor(double x, double y, bool battle, double heightMod) {
    const double e = battle ? 10 : 20;
    const double h = battle ? 80 : 90;
    const double room = y + heightMod - kOffsetV - e;
    // In battle with heightMod 0, y 600 leaves 504 and the card goes above, at y 280; y 500 leaves
    // 404, so it goes beside the piece, at y 244.
    if (room < kRoomNeeded) {
        const double cy = kCentreBelowTop + e - heightMod;
        // In battle the limit is 768 - 330 - 80 = 358: x 300 puts the card on the right at 545, x
        // 400 on the left at 155.
        const double cx = (x > kStageW - kCardW - h) ? x - kCardW / 2 - h : x + kCardW / 2 + h;
        return {cx, cy};
    }
    const double cx = std::clamp(x, kCardW / 2 + e, kStageW - kCardW / 2 - e);
    return {cx, y - kCentreBelowTop - kOffsetV};
}

void McDesc::show(const std::string& sId, unsigned a, unsigned h, unsigned p, const std::string& d, unsigned x,
                  unsigned y, const std::string& sIdWeapon) {
    const bool battle = inBattle();
    if (main && main->ga) main->ga->mini(battle ? "Desc in game" : "Desc in edit", sId);
    // Listening starts before loading, so a release during the load still closes the popup.
    listen();
    // 2.-4.
    const Place pl = placeFor(x, y, battle, main ? main->heightMod : 0);
    card->setPosition(pl.x, pl.y);
    // the popup shows once the card is composed
    McCard::Text weapon = (battle && !sIdWeapon.empty()) ? McCard::Text(sIdWeapon) : std::nullopt;
    card->loadCard(this, true, 1, sId, static_cast<int>(a), static_cast<int>(h), static_cast<int>(p), d, weapon);
}

void McDesc::hide() {
    stopListening();
    setVisible(false);
    // A card whose pictures are still on the way must not bring the popup back.
    card->unloadCard();
}

void McDesc::listen() {
    // show may be called again without hide, and the ids of the earlier listeners must not be
    // lost.
    stopListening();
    tapId_ = on(rt::EventType::MouseDown, [this](rt::Event&) { hide(); });
    if (main && main->env.stage) {
        releaseOn_ = main->env.stage;
        releaseId_ = releaseOn_->on(rt::EventType::MouseUp, [this](rt::Event&) { hide(); });
    }
}

void McDesc::stopListening() {
    if (tapId_) off(tapId_);
    tapId_ = 0;
    if (releaseOn_ && releaseId_) releaseOn_->off(releaseId_);
    releaseOn_ = nullptr;
    releaseId_ = 0;
}
