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

namespace {

// The morale counters' places; while the opening cards lie on the board for the exchange, the
// second card would hide the opponent's counter and the Accept button the own one, so both stand
// aside in the margins, clear of every opening card.
constexpr rt::Point kMoralePlace{70, 880}, kMoraleEnemyPlace{600, 166};
constexpr rt::Point kMoraleAside{52, 790}, kMoraleEnemyAside{716, 270};

}  // namespace

void McGame::placeMoraleCounters(bool aside) {
    const rt::Point own = aside ? kMoraleAside : kMoralePlace, enemy = aside ? kMoraleEnemyAside : kMoraleEnemyPlace;
    morale_mc->setPosition(own.x, own.y);
    moraleEnemy_mc->setPosition(enemy.x, enemy.y);
}

void McGame::buildWidgets() {
    Main& m = *main;
    placeMoraleCounters(false);
    addChild(morale_mc);
    addChild(moraleEnemy_mc);
    pointsEnemy_mc = std::make_shared<McPoints>(m, "mcPointsEnemy");
    addChild(points_mc);
    addChild(pointsEnemy_mc);
    mcPile = std::make_shared<McPile>(m, "mcPile");
    mcPile->setPosition(672, 858);
    mcPileEnemy = std::make_shared<McPile>(m, "mcPileEnemy");
    mcPileEnemy->setPosition(688, 146);
    addChild(mcPile);
    addChild(mcPileEnemy);
    finish_mc = std::make_shared<McBtnFinish>(*this);
    addChild(finish_mc);
    time_mc = std::make_shared<McTime>(*this);
    addChild(time_mc);
    mcPercent = std::make_shared<McPercent>();
    addChild(mcPercent);
    mcDisable = std::make_shared<McDisable>(m.sched());
    addChild(mcDisable);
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
