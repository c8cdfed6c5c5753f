// The drop of a dragged piece or card token: the one place where the acting device turns a gesture
// into a move of the game. It takes the card's cost, decides every random outcome, sends the move
// as a turn action and only then carries it out on its own board.
#include "pieces/McMini.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McGame.hpp"
#include "battle/McPoints.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "duel/TurnActions.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McField.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <vector>


void McMini::dragStop() {
    if (!isDraging || isDeath || !main) return;
    McGame* g = game();
    if (!g) return;
    auto keep = shared_from_this();
    GameConnect& gc = *main->gameConnect;
    offMoves();
    g->hideFields();
    if (g->miniDragging_mc.get() == this) g->miniDragging_mc.reset();
    if (g->arrow_mc) g->arrow_mc->setVisible(false);
    g->hidePercent();
    if (main->ga) main->ga->mini(actionType.empty() || !actionField_mc ? "cancel" : actionType, sId);
    // trash
    if (g->finish_mc && g->finish_mc->getTrash() == 2 && cardToUnload_mc) {
        main->playSound("trash");
        auto card = std::move(cardToUnload_mc);
        g->removeFromHand(card.get());
        g->alignCards();
        gc.saveAction(TurnActions::trash());
        g->finish_mc->setTrash(0);
        unloadMini();
        g->updateAllMinis();
        return;
    }
    if (g->finish_mc) g->finish_mc->setTrash(0);
    McField* target = actionField_mc;
    // the record is spent: a second release can never repeat the move
    const std::string kind = actionType;
    setActionField();
    // A target that died (or left) while it was dragged onto is no target any more.
    McMini* onTarget = target ? target->mini_mc.get() : nullptr;
    const bool liveTarget = onTarget && onTarget->health() > 0 && !onTarget->isDeath;
    if (!target || kind.empty()) {
        returnFromDrop();
    } else if (kind == "put") {
        charge();
        gc.saveAction(TurnActions::put(sId, target->index));
        put(target);
        g->updateAllMinis();
    } else if (kind == "putDriver") {
        charge();
        gc.saveAction(TurnActions::driver(target->index));
        putDriver(target);
        g->updateAllMinis();
    } else if (kind == "give") {
        if (!onTarget) {
            returnFromDrop();
            return;
        }
        charge();
        if (sId == "z10") {
            addAttack = 0;
            addHealth = 0;
            gc.saveAction(TurnActions::giveR(sId, target->index, addAttack, addHealth));
        } else {
            gc.saveAction(TurnActions::give(sId, target->index));
        }
        give(target);
        g->updateAllMinis();
    } else if (kind == "move") {
        if (!field_mc() || target->mini_mc) {
            returnFromDrop();
            return;
        }
        gc.saveAction(TurnActions::move(field_mc()->index, target->index));
        move(target);
    } else if (!liveTarget || !field_mc()) {
        returnFromDrop();
    } else if (kind == "fight") {
        attackDecision(target);
    } else if (kind == "cure") {
        gc.saveAction(TurnActions::cure(field_mc()->index, target->index));
        cure(target);
    } else if (kind == "cureD") {
        // c6's boost, from the target's effective values
        if (onTarget->attack() < onTarget->health()) {
            addAttack = 1;
            addHealth = 0;
        } else if (onTarget->attack() > onTarget->health()) {
            addAttack = 0;
            addHealth = 1;
        } else {
            addAttack = main->jux->randRange(0, 1);
            addHealth = 1 - addAttack;
        }
        gc.saveAction(TurnActions::cureD(field_mc()->index, target->index, addAttack, addHealth));
        cureD(target);
    } else if (kind == "giveM") {
        // b9's gift: the muzzle for an animal, a joint for the opponent's man, a weapon for an own one
        std::string item;
        if (onTarget->sex == "a") {
            item = "w13";
        } else if (onTarget->isEnemy) {
            item = "z12";
        } else {
            std::vector<std::string> weapons;
            for (unsigned i = 1; i <= 11; ++i) weapons.push_back("w" + std::to_string(i));
            main->jux->shuffle(weapons);
            item = weapons.front();
        }
        gc.saveAction(TurnActions::giveM(field_mc()->index, target->index, item));
        giveM(target, item);
    } else {
        returnFromDrop();
    }
}

void McMini::charge() {
    McGame* g = game();
    if (!cardToUnload_mc || !g) return;
    const unsigned cost = cardToUnload_mc->points;
    auto card = std::move(cardToUnload_mc);
    g->removeFromHand(card.get());
    if (g->points_mc) g->points_mc->reducePoints(cost);
    g->duel().stats().points += cost;
}

void McMini::attackDecision(McField* target) {
    GameConnect& gc = *main->gameConnect;
    const unsigned own = field_mc()->index, dst = target->index;
    McMini& t = *target->mini_mc;
    bool miss = false;
    // an a2 misses one time in two, never with the clover
    if (sId == "a2" && !isLucky && main->jux->randRange(1, 2) == 1) miss = true;
    // a thrown weapon rolls; the piece's misses in a row improve its odds
    const bool thrown = CONST::isThrowWeapon(sIdWeapon);
    if (!miss && thrown) {
        const bool hit = main->constants->throwResult(sIdWeapon, field_mc()->index, target->index, sId,
                                                      throwFailResultCounter);
        if (hit)
            throwFailResultCounter = 0;
        else
            ++throwFailResultCounter;
        if (throwFailResultCounter > 0 && !isLucky) miss = true;
    }
    if (miss) {
        gc.saveAction(TurnActions::fightFail(own, dst));
        fightFail(target);
        return;
    }
    if (thrown) {
        gc.saveAction(TurnActions::fight(own, dst));
        fightThrow(target);
        return;
    }
    // melee: an instant kill is certain with the clover and a weapon that has the chance
    const bool instaKill = (isLucky && CONST::instaKillTenths(sIdWeapon) > 0) ||
                           main->constants->isInstaKill(sIdWeapon);
    if (instaKill && t.health() > attack()) {
        gc.saveAction(TurnActions::fightKill(own, dst));
        fight(target, true);
    } else {
        gc.saveAction(TurnActions::fight(own, dst));
        fight(target);
    }
}

void McMini::returnFromDrop() {
    McGame* g = game();
    if (!g) return;
    rt::Scheduler& s = main->sched();
    if (g->isGameOver) {
        isDraging = false;
        if (cardToUnload_mc) {
            unloadMini();
        } else if (field_mc()) {
            // the battle is over: the piece is put back at once, for the result's picture
            s.killTweensOf(this);
            setPosition(field_mc()->x(), field_mc()->y());
            setScale(1);
        }
        return;
    } else if (cardToUnload_mc) {
        McCard& c = *cardToUnload_mc;
        rt::tweenOf(s, *this, 0.3).x(c.startX).y(c.startY).onComplete([this] { unloadMini(); });
    } else {
        const double fx = field_mc() ? field_mc()->x() : x(), fy = field_mc() ? field_mc()->y() : y();
        rt::tweenOf(s, *this, 0.3).x(fx).y(fy).scale(1).onComplete([this] { isDraging = false; });
    }
    g->updateAllMinis();
    g->showDisable(0.31);
}
