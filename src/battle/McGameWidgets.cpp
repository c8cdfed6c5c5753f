// The battle screen's widgets: building them, the input blocker, the hit-chance label and the
// stop of every widget timer when the screen hides.
#include "battle/McBtnFinish.hpp"
#include "battle/McDisable.hpp"
#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "battle/McPercent.hpp"
#include "battle/McPile.hpp"
#include "battle/McPoints.hpp"
#include "battle/McTime.hpp"
#include "core/Main.hpp"
#include "online/GameConnect.hpp"

namespace {

// The morale counters' and the draw piles' places; while the opening cards lie on the board for the
// exchange, the second card would hide the opponent's counter and the edge of its pile, the fourth
// card the edge of the own pile and the Accept button the own counter, so all four stand aside in
// the margins, clear of every opening card and of the exchange's buttons.
constexpr rt::Point kMoralePlace{70, 880}, kMoraleEnemyPlace{600, 166};
constexpr rt::Point kMoraleAside{52, 790}, kMoraleEnemyAside{716, 270};
constexpr rt::Point kPilePlace{672, 858}, kPileEnemyPlace{688, 146};
constexpr rt::Point kPileAside{708, 850}, kPileEnemyAside{708, 146};

}  // namespace

void McGame::placeCountersAndPiles(bool aside) {
    const auto place = [aside](rt::DisplayObject& d, rt::Point at, rt::Point asideAt) {
        const rt::Point p = aside ? asideAt : at;
        d.setPosition(p.x, p.y);
    };
    place(*morale_mc, kMoralePlace, kMoraleAside);
    place(*moraleEnemy_mc, kMoraleEnemyPlace, kMoraleEnemyAside);
    place(*mcPile, kPilePlace, kPileAside);
    place(*mcPileEnemy, kPileEnemyPlace, kPileEnemyAside);
}

void McGame::buildWidgets() {
    Main& m = *main;
    addChild(morale_mc);
    addChild(moraleEnemy_mc);
    pointsEnemy_mc = std::make_shared<McPoints>(m, "mcPointsEnemy", duel_, Duel::Side::Remote, duelPlayer_);
    addChild(points_mc);
    addChild(pointsEnemy_mc);
    mcPile = std::make_shared<McPile>(m, "mcPile");
    mcPileEnemy = std::make_shared<McPile>(m, "mcPileEnemy");
    addChild(mcPile);
    addChild(mcPileEnemy);
    placeCountersAndPiles(false);
    finish_mc = std::make_shared<McBtnFinish>(*this);
    addChild(finish_mc);
    time_mc = std::make_shared<McTime>(*this);
    addChild(time_mc);
    mcPercent = std::make_shared<McPercent>();
    addChild(mcPercent);
    mcDisable = std::make_shared<McDisable>(m.sched());
    addChild(mcDisable);
    showSides();
}

// The counters show what the duel reports of each side, and what the duel sends goes out.
void McGame::showSides() {
    duelPlayer_.on<DuelEvents::MoraleChanged>([this](const DuelEvent&, const DuelEvents::MoraleChanged& c) {
        (c.side == Duel::Side::Local ? morale_mc : moraleEnemy_mc)->showChange(c);
    });
    duelPlayer_.on<DuelEvents::PointsChanged>([this](const DuelEvent&, const DuelEvents::PointsChanged& c) {
        (c.side == Duel::Side::Local ? points_mc : pointsEnemy_mc)->showPoints();
    });
    duelPlayer_.on<DuelEvents::GameOver>(
        [this](const DuelEvent&, const DuelEvents::GameOver& g) { showResult(g.result); });
    duelPlayer_.on<DuelEvents::Send>([this](const DuelEvent&, const DuelEvents::Send& s) {
        if (main->gameConnect) main->gameConnect->saveAction(s.text);
    });
}

void McGame::showDisable(double t) { mcDisable->showDisable(t); }

void McGame::hideDisable() { mcDisable->hideDisable(); }

void McGame::showPercent(const McMini& attacker, const McMini& target) {
    mcPercent->show(attacker, target, main->playerLng());
}

void McGame::hidePercent() { mcPercent->hide(); }

void McGame::cancelWidgetTimers() {
    time_mc->hide();
    finish_mc->cancelTimers();
    mcDisable->cancelTimers();
    for (auto* p : {points_mc.get(), pointsEnemy_mc.get()}) p->cancelTimers();
    for (auto* c : {morale_mc.get(), moraleEnemy_mc.get()}) c->cancelTimers();
    for (auto* p : {mcPile.get(), mcPileEnemy.get()}) p->cancelTimers();
}
