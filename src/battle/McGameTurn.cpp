// The turn boundaries of the battle screen, the refresh of the pieces, and the notices that end a
// battle through a dialog.
//
// Each device runs both boundaries from its own side: the device whose turn ends runs endTurn, the
// other runs startTurn when it replays that "endTurn". Both work the same effects out from their
// own boards; only c2's morale gain and the no-people loss travel as turn actions.
#include "battle/McBtnFinish.hpp"
#include "battle/McGame.hpp"
#include "battle/McMan.hpp"
#include "battle/McMorale.hpp"
#include "battle/McPoints.hpp"
#include "battle/McTime.hpp"
#include "core/AppXML.hpp"
#include "core/Main.hpp"
#include "core/McInfo.hpp"
#include "duel/DuelTimings.hpp"
#include "mobile/MobileGameServices.hpp"
#include "online/GameConnect.hpp"
#include "online/McGameResult.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/Scheduler.hpp"
#include "tutorial/McTip.hpp"

#include <memory>
#include <string>

namespace {

constexpr double kRefreshAfterStart = 1.0;
constexpr double kNoPeopleDelay = 2.0;
constexpr unsigned kDungLife = 5;

// A piece that still takes part in the battle (not dead, not exploding).
bool stands(const std::shared_ptr<McMini>& p) { return p && !p->isDeath && !p->isUnloading; }

}  // namespace

// ------------------------------------------------------------------ refresh

void McGame::updateAllMinis() {
    const bool myTurn = main->gameConnect && main->gameConnect->myTurn;
    for (auto& f : fields_array) {
        std::shared_ptr<McMini> p = f->mini_mc;  // a redraw may end the battle and clear the board
        if (!p) continue;
        p->updateParams();
        if (myTurn && !p->isEnemy && stands(p) && p->actionCount != 2 && f->mini_mc == p) f->setFrame("active");
    }
}

void McGame::hideFields() {
    for (auto& f : fields_array) f->setFrame();
}

// ------------------------------------------------------------------ turn boundaries

void McGame::turnBoundaryPiece(McField& f, bool endingTurn) {
    std::shared_ptr<McMini> p = f.mini_mc;
    if (!p) return;
    bool smokeEnded = false;
    if (p->smokeCounter > 0) {
        --p->smokeCounter;
        smokeEnded = p->smokeCounter == 0;
        if (smokeEnded) p->actionCount = 0;
        else if (endingTurn) p->actionCount = 2;
    } else if (endingTurn) {
        p->actionCount = 0;
    }
    // The virus costs its owner's pieces 1 health at the end of each of its owner's turns: on the
    // device whose turn ends these are its own pieces, on the other the opponent's.
    const bool infectedLoses = p->isVirus && (endingTurn ? !p->isEnemy : p->isEnemy);
    if (infectedLoses)
        p->updateParams("", 0, "sub", 1, smokeEnded);
    else
        p->updateParams("", 0, "", 0, smokeEnded);
    if (!endingTurn && stands(p)) {
        p->actionCount = p->smokeCounter > 0 ? 2 : 0;
        p->isHitWoman = false;
    }
}

void McGame::ageDung(bool enemyDung) {
    for (auto& f : fields_array) {
        std::shared_ptr<McMini> d = f->shit_mc;
        if (!d || d->isEnemy != enemyDung) continue;
        if (++d->countShit >= kDungLife) {
            f->vacate(McField::Slot::Dung);
            d->unloadMini();
        }
    }
}

void McGame::setTurn(bool mine) {
    duel_.setTurn(mine ? Duel::Side::Local : Duel::Side::Remote);
    if (main->gameConnect) main->gameConnect->myTurn = mine;
}

bool McGame::hasPeopleLeft() const {
    for (const McCard* c : handCards()) {
        const std::string& id = c->sId;
        const unsigned lvl = AppXML::category(id);
        if ((lvl >= 1 && lvl <= 5) || id == "z7" || id == "z2" || id == "z14" || id == "z16" || id == "z17")
            return true;
    }
    for (const auto& f : fields_array) {
        if (f->trap_mc) return true;
        const auto& p = f->mini_mc;
        if (!stands(p)) continue;
        if (!p->isEnemy || p->isVirus) return true;
    }
    return false;
}

void McGame::startTurn() {
    if (!visible()) return;
    rt::Scheduler& s = main->sched();
    closeTip();
    tip_mc = McTip::create(*main, *this, "zakoncz", 330, 720, kTipDelay);
    setTurn(true);
    pointsEnemy_mc->setOff();
    if (man_mc) man_mc->setOff();
    for (auto& f : fields_array) {
        turnBoundaryPiece(*f, false);
        if (isGameOver && !visible()) return;  // a death ended the battle and the board is gone
    }
    ageDung(false);
    // c2's gain, unless a death by the virus has already ended the battle
    if (!isGameOver) special("c2");
    // occupation of the opponent's half
    unsigned occupation = 0;
    for (unsigned i = 0; i < 8; ++i) {
        const auto& p = fields_array[i]->mini_mc;
        if (stands(p) && !p->isEnemy) occupation += i < 4 ? 2 : 1;
    }
    if (occupation > 0) moraleEnemy_mc->reduce(occupation);
    if (isGameOver) return;
    if (cardsLeft() == 0 && !hasPeopleLeft()) {
        s.schedule(this, kNoPeople, kNoPeopleDelay, [this] {
            if (isGameOver) return;
            main->gameConnect->saveAction("noPeople");
            showNoPeople(false);
        });
        return;
    }
    if (morale_mc->morale > 0 && moraleEnemy_mc->morale > 0) {
        s.unschedule(this, kUpdateAllMinis);
        s.schedule(this, kUpdateAllMinis, kRefreshAfterStart, [this] { updateAllMinis(); });
        time_mc->show();
        addCard();
    }
}

void McGame::endTurn() {
    if (!visible() || acceptVisible()) return;
    finish_mc->setTrash(0);
    time_mc->hide();
    // the coach mark has done its work once the player ends a turn, seen or not
    closeTip(true);
    // a drag under way goes back; its drop does nothing
    if (miniDragging_mc) {
        auto dragged = std::move(miniDragging_mc);
        dragged->cancelDrag();
    }
    setTurn(false);
    std::string hand;
    for (McCard* c : handCards()) hand += (hand.empty() ? "" : ",") + c->sId;
    main->gameConnect->saveAction("endTurn," + hand);
    if (man_mc) man_mc->setOn();
    // steps of the duel: the opponent's points are read from the board when they come
    duelPlayer_.apply([this] {
        duel_.timeline().after(DuelTimings::kOwnPointsOff, [this] { duel_.pointsOff(Duel::Side::Local); });
        duel_.timeline().after(DuelTimings::kEnemyPoints, [this] { duel_.newTurnPoints(Duel::Side::Remote); });
    });
    for (auto& c : cards_array) c->setIsOff(true);
    bool a4 = false, b5 = false, d6 = false;
    for (auto& f : fields_array) {
        turnBoundaryPiece(*f, true);
        if (!visible()) return;  // the battle ended and the board is gone
        const auto& p = f->mini_mc;
        if (!stands(p) || p->isEnemy) continue;
        a4 = a4 || p->sId == "a4";
        b5 = b5 || p->sId == "b5";
        d6 = d6 || p->sId == "d6";
    }
    if (a4 && b5 && d6 && main->gs) main->gs->unlockAchievement("pogaduchy");
    // the opponent's occupation of the own half
    unsigned occupation = 0;
    for (unsigned i = 8; i < 16; ++i) {
        const auto& p = fields_array[i]->mini_mc;
        if (stands(p) && p->isEnemy) occupation += i < 12 ? 1 : 2;
    }
    if (occupation > 0) morale_mc->reduce(occupation);
    if (!visible()) return;
    ageDung(true);
    hidePercent();
    hideFields();
}

// ------------------------------------------------------------------ notices

void McGame::showEndNotice(const char* key) {
    if (main->info_mc)
        main->info_mc->show({key}, {.gameOverLose = [this] { gameOverLose(); },
                                    .gameOverWin = [this] { gameOverWin(); },
                                    .gameOverError = [this] { gameOverError(); }});
    gameOver(true);
}

void McGame::showServerInfo() {
    if (isGameOver) return;
    main->sched().unschedule(this, kCheckEnemyAM);
    main->sched().unschedule(this, kCheckEnemyAC);
    if (main->gr_mc) main->gr_mc->rematchPossible = false;
    showEndNotice("serverError");
}

void McGame::showEnemyGiveUp() {
    if (isGameOver) return;
    showEndNotice("enemyGiveUp");
}

void McGame::showNoPeople(bool isEnemyNoPeople) {
    if (isGameOver) return;
    showEndNotice(isEnemyNoPeople ? "enemyNoPeople" : "noPeople");
}
