// The replay of the opponent's actions on the local board. Fields are local numbers, already
// mirrored; nothing here checks a rule again or draws from the game's random source: every chance
// outcome arrives in the action.
#include "battle/McGame.hpp"

#include "battle/McPoints.hpp"
#include "battle/McReverse.hpp"
#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/Main.hpp"
#include "core/Sounds.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "pieces/McMiniW.hpp"
#include "runtime/NodeTween.hpp"

#include <optional>

namespace {

constexpr double kEnemyCardX = 384;
constexpr double kAboveEnemyPoints = 160;
constexpr double kBelowBack = 40;
constexpr const char* kReplayGive = "replayGive";
constexpr const char* kReplayDriver = "replayDriver";

McMini* pieceOn(McGame& g, unsigned field) {
    return field < g.fields_array.size() ? g.fields_array[field]->mini_mc.get() : nullptr;
}

McField* fieldOf(McGame& g, unsigned field) {
    return field < g.fields_array.size() ? g.fields_array[field].get() : nullptr;
}

// Takes the opponent's oldest card back for a card it played; answers where the back stood. A back
// that a new piece replaces fades out; a trashed one flies up. Without a back the analytics hear of
// it and the action goes on all the same.
std::optional<rt::Point> takeEnemyCard(McGame& g, const char* operation, bool trashed) {
    std::shared_ptr<McReverse> back = g.changeEnemyHand();
    if (!back) {
        if (g.main->ga) g.main->ga->exc(std::string(operation) + ", reverse_array.length = 0");
        return std::nullopt;
    }
    const rt::Point at{back->x(), back->y()};
    rt::Scheduler& s = g.main->sched();
    if (trashed) {
        g.main->playSound("trash");
        rt::tweenOf(s, *back, 0.6).y(back->y() - 200).onComplete([back] { back->hide(); });
        g.alignReverse();
    } else {
        rt::tweenOf(s, *back, 0.3).alpha(0).onComplete([back] { back->hide(); });
    }
    return at;
}

// Where a piece of a card the opponent played starts: the back's place, 40 lower, or above the
// opponent's movement points.
rt::Point enemyCardStart(McGame& g, const std::optional<rt::Point>& back) {
    if (back) return {back->x, back->y + kBelowBack};
    return {kEnemyCardX, g.pointsEnemy_mc->y() - kAboveEnemyPoints};
}

void payEnemyPoints(McGame& g, const std::string& id) {
    if (g.main->appXML) g.pointsEnemy_mc->reducePoints(g.main->appXML->getCardPoints(id));
}

std::shared_ptr<McMini> makeEnemyPiece(McGame& g, const std::string& id, rt::Point at) {
    auto p = std::make_shared<McMini>(*g.main, id, McMini::kModeEnemy);
    p->setPosition(at.x, at.y);
    g.addChild(p);
    return p;
}

}  // namespace

void McGame::putEnemy(const std::string& id, unsigned field) {
    McField* dst = fieldOf(*this, field);
    if (!dst) return;
    const auto back = takeEnemyCard(*this, "putEnemy", false);
    auto piece = makeEnemyPiece(*this, id, enemyCardStart(*this, back));
    payEnemyPoints(*this, id);
    piece->setAlpha(0);
    rt::tweenOf(main->sched(), *piece, 0.2).alpha(1).delay(0.1).onComplete([piece, dst] { piece->put(dst); });
}

void McGame::putDriverEnemy(unsigned field) {
    McField* dst = fieldOf(*this, field);
    if (!dst) return;
    const auto back = takeEnemyCard(*this, "putDriverEnemy", false);
    const double y = back ? back->y : pointsEnemy_mc->y() - kAboveEnemyPoints;
    auto piece = makeEnemyPiece(*this, "z14", {kEnemyCardX, y});
    payEnemyPoints(*this, "z14");
    main->sched().schedule(piece.get(), kReplayDriver, 0.2, [piece, dst] { piece->putDriver(dst); });
}

void McGame::trashEnemy() { takeEnemyCard(*this, "trashEnemy", true); }

void McGame::giveEnemy(const std::string& id, unsigned field, int addAttack, int addHealth) {
    McField* dst = fieldOf(*this, field);
    if (!dst) return;
    const auto back = takeEnemyCard(*this, "giveEnemy", false);
    auto token = makeEnemyPiece(*this, id, enemyCardStart(*this, back));
    payEnemyPoints(*this, id);
    token->addAttack = addAttack;
    token->addHealth = addHealth;
    main->sched().schedule(token.get(), kReplayGive, 0.2, [token, dst] { token->give(dst); });
}

void McGame::giveWeaponEnemy(const std::string& weapon, unsigned field) {
    if (McMini* p = pieceOn(*this, field)) p->giveWeapon(weapon);
}

void McGame::moveEnemy(unsigned from, unsigned to) {
    McMini* p = pieceOn(*this, from);
    McField* dst = fieldOf(*this, to);
    if (!p || !dst) return;
    p->bringToFront();
    p->move(dst);
}

void McGame::fightEnemy(unsigned from, unsigned to, bool isInstaKillLucky) {
    McMini* attacker = pieceOn(*this, from);
    McMini* target = pieceOn(*this, to);
    if (!attacker || !target) return;
    attackVoice(*attacker, *target);
    if (CONST::isThrowWeapon(attacker->sIdWeapon))
        attacker->fightThrow(fieldOf(*this, to));
    else
        attacker->fight(fieldOf(*this, to), isInstaKillLucky);
}

void McGame::stealEnemy(unsigned from, unsigned to) {
    McMini* thief = pieceOn(*this, from);
    McMini* robbed = pieceOn(*this, to);
    if (!thief || !robbed) return;
    addChild(std::make_shared<McMiniW>(*robbed, *thief));
}

void McGame::cureEnemy(unsigned from, unsigned to) {
    if (McMini* healer = pieceOn(*this, from); healer && pieceOn(*this, to)) healer->cure(fieldOf(*this, to));
}

void McGame::cureDEnemy(unsigned from, unsigned to, int addAttack, int addHealth) {
    McMini* c6 = pieceOn(*this, from);
    if (!c6 || !pieceOn(*this, to)) return;
    c6->addAttack = addAttack;
    c6->addHealth = addHealth;
    c6->cureD(fieldOf(*this, to));
}

void McGame::giveMEnemy(unsigned from, unsigned to, const std::string& item) {
    if (McMini* b9 = pieceOn(*this, from); b9 && pieceOn(*this, to)) b9->giveM(fieldOf(*this, to), item);
}

void McGame::fightFailEnemy(unsigned from, unsigned to) {
    if (McMini* attacker = pieceOn(*this, from); attacker && pieceOn(*this, to)) attacker->fightFail(fieldOf(*this, to));
}

bool McGame::isResolving() const {
    const rt::Scheduler& s = main->sched();
    if (s.isScheduled(this, kBlast) || s.isScheduled(this, kEffect)) return true;
    // an exploding e9 and a dying piece stay on the screen until their picture is over
    for (size_t i = 0; i < numChildren(); ++i) {
        const auto* p = dynamic_cast<const McMini*>(childAt(i));
        if (p && p->isDeath && !p->isUnloading) return true;
    }
    return false;
}
