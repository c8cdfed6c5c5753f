// What a piece does on the board: put, gifts and weapons, side changes, moves, attacks, heals and
// the e9's explosion. Every outcome was decided before these run (by the drop on the acting device,
// by the turn action on the other), so both devices run the same steps and their boards change alike.
#include "pieces/McMini.hpp"

#include "battle/McDrunkDriver.hpp"
#include "battle/McGame.hpp"
#include "battle/McLucky.hpp"
#include "battle/McMorale.hpp"
#include "battle/McTime.hpp"
#include "core/AppXML.hpp"
#include "core/BoardGeometry.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/Sounds.hpp"
#include "duel/DuelRules.hpp"
#include "mobile/Bzzz.hpp"
#include "mobile/MobileGameServices.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McField.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Scheduler key shared by the delayed action steps in this file. A step belongs to the pair of
// owner and key, so unscheduling the projectile with this key drops its pending flight steps
// together.
constexpr const char* kAct = "action";
constexpr const char* kBlast = McGame::kBlast;

// Declared ahead because startBoom starts the chain, while the definition comes after it in a
// second unnamed namespace.
void blastStep(McGame* g, std::vector<unsigned> around, size_t k);

// Delayed steps hold their target through this weak reference: a piece that leaves the game in
// between is not kept alive, and lock() then gives null. The piece must already be owned by a
// shared_ptr.
std::weak_ptr<McMini> weakOf(McMini& m) { return std::static_pointer_cast<McMini>(m.shared_from_this()); }

// An empty id gives 0, so callers can pass the weapon id of a piece that carries none and add or
// subtract the result without a check.
unsigned cardAttack(const Main* m, const std::string& id) {
    return (m && m->appXML && !id.empty()) ? m->appXML->getCardAttack(id) : 0;
}
unsigned cardHealth(const Main* m, const std::string& id) {
    return (m && m->appXML && !id.empty()) ? m->appXML->getCardHealth(id) : 0;
}

// Raises direct children of the battle screen and ignores null or pieces held elsewhere. Of
// several calls in a row the last one ends on top, so callers raise the target first and the
// acting piece after it.
void toTop(McGame* g, rt::DisplayObject* d) {
    if (g && d && d->parent() == g) d->bringToFront();
}

// The point `shortBy` units before `to` on the line from `from`.
rt::Point pointBefore(rt::Point from, rt::Point to, double shortBy) {
    // A negative shortBy gives a point beyond the target, which is how recoils are found. From
    // (0,0) to (100,0), 60 gives k = 0.4 and the point (40,0); -10 gives k = 1.1 and the point
    // (110,0).
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Both points coincide, so there is no direction to follow and the division below would be by
    // zero.
    if (d <= 0) return from;
    const double k = (d - shortBy) / d;
    return {from.x + dx * k, from.y + dy * k};
}

void vibrate(Main* m, double ms) {
    if (m && m->bzzz) m->bzzz->vib(ms);
}

void achieve(Main* m, const char* key) {
    if (m && m->gs) m->gs->unlockAchievement(key);
}

void timerActive(McGame* g) {
    if (g && g->time_mc) g->time_mc->setIsAnyAction(true);
}

}  // namespace

// ------------------------------------------------------------------ shared rules

unsigned McMini::moveState(unsigned state, const std::string& id, bool pushedByOtherSide, bool twoFields) {
    // Tested first, so being moved in the other side's turn gives 1 whatever the earlier state,
    // the id or the distance.
    if (pushedByOtherSide) return 1;
    // A step of two fields, a second step (1), a step after an e7's attack (4) and any own step of
    // a d2 end at 2. The remaining one-field steps keep something: 0 becomes 1, 3 becomes 7 and 5
    // becomes 6.
    if (twoFields || state == 1 || state == 4 || id == "d2") return 2;
    if (state == 2 || state == 6 || state == 7) return 2;
    if (state == 3) return 7;
    if (state == 5) return 6;
    return 1;
}

unsigned McMini::attackState(unsigned state, const std::string& id) {
    // A d8 reaches 6 in either order: attack then move goes 0, 5, 6 and move then attack goes 0,
    // 1, 6. An e7 that attacks from 0 or 1 gets 4, which moveState turns into 2. For other pieces
    // an attack leads straight to 2.
    if (id == "d8" && state == 0) return 5;
    if (id == "d8" && state == 1) return 6;
    if (id == "e7" && state <= 1) return 4;
    return 2;
}

unsigned McMini::healingAmount(unsigned shown, unsigned start, unsigned weaponHealth, unsigned n) {
    // Worked in signed numbers, since a shown health below the weapon's share would wrap around as
    // unsigned. With card health 5, weapon health 2 and 4 shown, base is 2 and room is 3: n = 2
    // heals 2 and n = 99 heals 3. With 7 shown, base is 5 and nothing is added.
    const long base = static_cast<long>(shown) - static_cast<long>(weaponHealth);
    if (base >= static_cast<long>(start)) return 0;
    const long room = static_cast<long>(start) + static_cast<long>(weaponHealth) - static_cast<long>(shown);
    return static_cast<unsigned>(std::min<long>(n, room));
}

unsigned McMini::w14Damage(unsigned attack, unsigned distance) { return DuelRules::w14Damage(attack, distance); }

double McMini::lookRandom() {
    if (McGame* g = game()) return g->looksRandom();
    // Outside a battle the piece steps its own linear congruential generator, whose unsigned
    // overflow is well defined. The result takes 16 bits above the lowest eight, as the low bits
    // of such a generator repeat quickly, and lies in 0 up to but not including 1.
    lookState_ = lookState_ * 1103515245u + 12345u;
    return ((lookState_ >> 8) & 0xFFFF) / 65536.0;
}

// ------------------------------------------------------------------ put, gifts, weapons

void McMini::put(McField* dst) {
    McGame* g = game();
    if (!g || !dst) return;
    rt::Scheduler& s = main->sched();
    g->time_mc->pause();
    // The starting action state: 3 for the instant attackers, which moveState later turns into 7
    // and fight checks for a d7; 0 for an e1; 2 for the rest.
    actionCount = CONST::isInstaAttack(sId) ? 3 : sId == "e1" ? 0 : 2;
    if (main->sounds) main->sounds->audioSound("s", sId);
    // Held to the end of the function. A slot needs a shared owner, and a branch below may unload
    // the piece while later lines still read its members.
    const auto self = std::static_pointer_cast<McMini>(shared_from_this());
    // These four act and leave without occupying any slot of the field. The z7 and z8 do stay, but
    // in slots of their own, so they do not take the place of a piece.
    const bool noSlot = sId == "z1" || sId == "z9" || sId == "z11" || sId == "z16";
    if (sId == "z7")
        dst->place(McField::Slot::Trap, self);
    else if (sId == "z8")
        dst->place(McField::Slot::Dung, self);
    else if (!noSlot)
        dst->place(McField::Slot::Piece, self);
    else
        standOn(dst);  // over its field while it acts, in no slot
    const bool own = !isEnemy;
    const double fx = dst->x(), fy = dst->y();
    // The exit nearer to the piece: from x = 384 or less it leaves to the left at -150, otherwise
    // to the right at 918. The position is read when the lambda is called, so on the opponent's
    // branch the side follows from the field it has flown to.
    const auto sideX = [this] { return x() <= 384 ? -150.0 : 918.0; };
    if (sId == "z1") {
        if (own) {
            // An own z1 is already near its field when dropped and leaves at once, with its effect
            // starting at 0.3 s, halfway through the flight. The opponent's first flies to the
            // field for 0.4 s, and its effect starts at 0.5 s.
            rt::tweenOf(s, *this, 0.6).x(sideX()).ease(rt::Ease::SineIn).onComplete([this, g] {
                g->alignCards();
                unloadMini();
            });
            s.schedule(this, kAct, 0.3, [this, g] { g->special("z1", this); });
        } else {
            rt::tweenOf(s, *this, 0.4).x(fx).y(fy).scale(1).ease(rt::Ease::SineInOut);
            s.schedule(this, kAct, 0.4, [this, g, sideX] {
                rt::tweenOf(main->sched(), *this, 0.4).x(sideX()).ease(rt::Ease::SineIn).onComplete([this, g] {
                    g->alignReverse();
                    unloadMini();
                });
            });
            s.schedule(this, kAct, 0.5, [this, g] { g->special("z1", this); });
        }
    } else if (noSlot || (sId == "z7" && !own)) {
        if (own) {
            // Copied before the unload because the effect is started after it, by id alone and
            // without a piece.
            const std::string id = sId;
            auto keep = shared_from_this();
            unloadMini();
            if (id == "z16") g->alignCards();
            g->special(id);
        } else {
            // The opponent's card is held in view in the middle of the screen, then fades from 1.0
            // s to 2.0 s. A z7 is already in its trap slot during this; only its picture travels.
            rt::tweenOf(s, *this, 0.3).x(384).y(154).scale(1);
            const bool trap = sId == "z7";
            s.schedule(this, kAct, 1.0, [this, g, trap, fx, fy] {
                rt::tweenOf(main->sched(), *this, 1.0).alpha(0).scale(0.5).onComplete([this, g, trap, fx, fy] {
                    isDraging = false;
                    if (trap) {
                        // it stays on its field, unseen by the player it is laid for
                        setPosition(fx, fy);
                        // The fade has left it at alpha 0, so it stays invisible. Mouse input is
                        // switched off as well, otherwise the pointer could still find the trap.
                        setScale(1);
                        setMouseEnabled(false);
                    } else {
                        unloadMini();
                    }
                    g->alignReverse();
                });
            });
            // Runs while the card is still on show, well before the fade begins.
            if (sId == "z16") s.schedule(this, kAct, 0.4, [g] { g->special("z16"); });
        }
    } else {
        // The slot was taken above, so the field counts as occupied during the flight. The hand is
        // realigned on landing, and the card's special effect follows 0.1 s later.
        rt::tweenOf(s, *this, own ? 0.3 : 0.4).x(fx).y(fy).scale(1).onComplete([this, g, own] {
            isDraging = false;
            // A b3 landing in the local player's turn skips this refresh; on landing in the other
            // player's turn it gets it like the rest.
            if (!(sId == "b3" && myTurn())) updateParams();
            if (own)
                g->alignCards();
            else
                g->alignReverse();
            main->sched().schedule(this, kAct, 0.1, [this, g] { g->special(sId, this); });
        });
    }
    if (own) {
        if (sId == "c10") g->showEnemyCardsStep1();
        g->showDisable(0.5);
        timerActive(g);
    }
}

void McMini::putAdd(McField* dst, double delayPut) {
    McGame* g = game();
    if (!g || !dst) return;
    // The field is occupied at once although the flight starts after delayPut, so rules that look
    // at the board in between already find the piece there.
    dst->place(McField::Slot::Piece, std::static_pointer_cast<McMini>(shared_from_this()));
    toTop(g, this);
    const double fx = dst->x(), fy = dst->y();
    main->sched().schedule(this, kAct, delayPut, [this, fx, fy] {
        rt::tweenOf(main->sched(), *this, 0.4).x(fx).y(fy).scale(1);
        if (main->sounds) main->sounds->audioSound("s", sId);
    });
    g->showDisable(delayPut);
}

void McMini::giveWeapon(const std::string& w) {
    sIdWeapon = w;
    // Three throws. throwLands counts them down and takes the weapon away at 0.
    if (w == "w2" || w == "w9") ammoCounter = 3;
    // The w12 and w13 cost attack instead of giving it, while their health is added like that of
    // the other weapons. When a w14 breaks a w12, throwLands undoes both halves.
    const bool lowers = w == "w12" || w == "w13";
    updateParams(lowers ? "sub" : "add", cardAttack(main, w), "add", cardHealth(main, w));
}

void McMini::give(McField* dst) {
    McGame* g = game();
    if (!g || !dst) return;
    rt::Scheduler& s = main->sched();
    standOn(dst);
    if (main->sounds) main->sounds->audioSound("s", sId);
    g->time_mc->pause();
    const bool own = !isEnemy;
    // The gift flies to a point 60 units below the centre of the field while shrinking to 0.37.
    // Its effect waits until 0.5 s on the own side and 0.8 s on the opponent's, when flight and
    // shrinking are over.
    rt::tweenOf(s, *this, own ? 0.3 : 0.5).x(dst->x()).y(dst->y() + 60).ease(rt::Ease::SineOut);
    s.schedule(this, kAct, own ? 0.1 : 0.4,
               [this] { rt::tweenOf(main->sched(), *this, 0.4).scale(0.37).ease(rt::Ease::BackIn); });
    s.schedule(this, kAct, own ? 0.5 : 0.8, [this, g, dst, own] {
        isDraging = false;
        // Keeps the card alive through the unload at the end of this step, since the callback
        // itself captured only a raw pointer.
        auto keep = shared_from_this();
        // the piece may have died meanwhile: a gift to an empty field does nothing
        if (auto t = dst->mini_mc; t && !t->isDeath) {
            McMini& T = *t;
            const std::string& c = sId;
            if (!c.empty() && c[0] == 'w') {
                T.giveWeapon(c);
            } else if (c == "z2") {
                T.changeSide();
            } else if (c == "z3") {
                // Trades attack for health: modAttack 5 and modHealth 4 give "sub" 2, by integer
                // division, and "add" 4. Clamping at 0 before the cast matters, as a negative
                // number would become a huge unsigned one.
                T.updateParams("sub", static_cast<unsigned>(std::max(0, T.modAttack) / 2), "add",
                               static_cast<unsigned>(std::max(0, T.modHealth)));
            } else if (c == "z4") {
                T.updateParams("add", static_cast<unsigned>(std::max(0, T.modAttack)));
            } else if (c == "z5") {
                T.updateParams("add", 0, "add", cardHealth(main, "z5"));
            } else if (c == "z6") {
                T.updateParams("add", cardAttack(main, "z6"), "add", cardHealth(main, "z6"));
            } else if (c == "z10") {
                // Swaps attack and health by moving the difference across. With 7 and 3, attack
                // loses 4 and health gains 4, giving 3 and 7. Both are copied first because the
                // update changes them; equal values need no update.
                const unsigned a = T.attack(), h = T.health();
                if (a > h)
                    T.updateParams("sub", a - h, "add", a - h);
                else if (a < h)
                    T.updateParams("add", h - a, "sub", h - a);
                addAttack = 0;
                addHealth = 0;
            } else if (c == "z12") {
                // The smoke takes the target's remaining action for this turn and runs from 4. No
                // number changes here, so the last argument of updateParams forces the new
                // picture.
                T.actionCount = 2;
                T.smokeCounter = 4;
                T.updateParams("", 0, "", 0, true);
                if (T.field_mc()) T.field_mc()->setFrame();
            } else if (c == "z13") {
                T.isProvocateur = true;
                T.updateParams("", 0, "", 0, true);
            } else if (c == "z15") {
                T.isLucky = true;
                T.updateParams("", 0, "", 0, true);
            } else if (c == "z17") {
                // A d2 gets one more of each. The bonus is applied before the possible change of
                // side, so the piece takes it along. changeSide itself does nothing if the piece
                // already belongs to the player on turn.
                const unsigned extra = T.sId == "d2" ? 1 : 0;
                T.updateParams("add", cardAttack(main, "z17") + extra, "add", cardHealth(main, "z17") + extra);
                if (T.sex == "a") T.changeSide();
            } else if (c == "z18") {
                // The 99 stands above the missing health, so the cap in healingAmount decides. The
                // virus flag is cleared before the update so that the forced picture no longer
                // shows it, even when the gain is 0.
                const unsigned gain =
                    healingAmount(T.health(), T.startHealth, cardHealth(main, T.sIdWeapon), 99);
                T.isVirus = false;
                T.updateParams("add", 0, "add", gain, true);
            } else if (c == "z19") {
                // Gives the piece a fresh action state and forgets that it has hit a woman. The
                // field is marked active just on the device whose player is on turn.
                T.actionCount = 0;
                T.isHitWoman = false;
                T.updateParams("", 0, "", 0, true);
                if (myTurn() && T.field_mc()) T.field_mc()->setFrame("active");
            }
        }
        if (own)
            g->alignCards();
        else
            g->alignReverse();
        unloadMini();
    });
    if (own) {
        g->showDisable(0.8);
        timerActive(g);
    }
}

void McMini::putDriver(McField* dst) {
    McGame* g = game();
    if (!g || !dst) return;
    g->time_mc->pause();
    const bool own = !isEnemy;
    // Copied now, as the drive starts after the card has flown off the left edge.
    const unsigned row = dst->index;
    rt::tweenOf(main->sched(), *this, 0.8)
        .x(-100)
        .y(dst->y())
        .scale(0.8)
        .ease(rt::Ease::SineIn)
        .onComplete([this, g, own, row] {
            isDraging = false;
            if (own) {
                g->alignCards();
                timerActive(g);
            } else {
                g->alignReverse();
            }
            // The last argument tells whether the opponent played the card. The drive starts
            // before the card unloads, since this call still reads the card's main.
            if (g->drunkDriver_mc) g->drunkDriver_mc->drive(*main, row, !own);
            unloadMini();
        });
    // Both sides block input here, unlike in the other put actions, and for 3 s: 0.8 s for the
    // flight, the rest for the drive.
    g->showDisable(3);
}

void McMini::changeSide() {
    McGame* g = game();
    if (!main) return;
    const bool turn = myTurn();
    // Equal flags mean that the piece belongs to the waiting player. In the local turn (true) an
    // opponent's piece (true) goes on and changes sides, while an own piece (false) returns here.
    if (isEnemy != turn) return;  // it already belongs to the player on turn
    if (isEnemy && sId == "e5") achieve(main, "korupcja");
    actionCount = 0;
    // Taken from the old owner, so it must come before the flip on the next line: an opponent's
    // piece gets the own mode and the reverse.
    miniMode = isEnemy ? kModeOwn : kModeEnemy;
    isEnemy = !isEnemy;
    setEvents(miniMode);
    isChanged = true;
    // The portrait file depends on the owner, so the old one is dropped before the refresh. This
    // has to come after the flip, as the path is worked out from isEnemy.
    releasePortrait();
    updateParams();
    if (g) {
        g->hideFields();
        g->updateAllMinis();
    }
}

void McMini::giveM(McField* target, const std::string& item) {
    McGame* g = game();
    if (!g || !target || !target->mini_mc) return;
    // The action is spent at once, while the gift is handed over at 0.5 s, when lungeAt has
    // reached the target: 0.2 s of growing plus 0.3 s of travel. If the target is gone or dead by
    // then, the gift has no effect but the action stays spent.
    actionCount = 2;
    lungeAt(*target->mini_mc, 40, 0, 0, rt::Ease::SineOut);
    auto t = weakOf(*target->mini_mc);
    main->sched().schedule(this, kAct, 0.5, [this, t, item] {
        if (auto T = t.lock(); T && !T->isDeath) {
            if (item == "z12") {
                T->actionCount = 2;
                T->smokeCounter = 4;
                T->updateParams("", 0, "", 0, true);
                if (T->field_mc()) T->field_mc()->setFrame();
            } else {
                T->giveWeapon(item);
            }
        }
        updateParams();
    });
}

void McMini::cure(McField* target) {
    McGame* g = game();
    if (!g || !target || !target->mini_mc) return;
    actionCount = 2;
    lungeAt(*target->mini_mc, 40, 0, 0, rt::Ease::SineOut);
    auto t = weakOf(*target->mini_mc);
    // A b4 heals at most 2; for other healers 99 leaves the limit to the cap in healingAmount. The
    // gain is worked out at contact, from the health the target has then and not from that at the
    // drop.
    const unsigned n = sId == "b4" ? 2 : 99;
    main->sched().schedule(this, kAct, 0.5, [this, t, n] {
        if (auto T = t.lock(); T && !T->isDeath) {
            const unsigned gain = healingAmount(T->health(), T->startHealth, cardHealth(main, T->sIdWeapon), n);
            T->isVirus = false;
            T->updateParams("add", 0, "add", gain, true);
        }
        updateParams();
    });
}

void McMini::cureD(McField* target) {
    McGame* g = game();
    if (!g || !target || !target->mini_mc) return;
    actionCount = 2;
    lungeAt(*target->mini_mc, 40, 0, 0, rt::Ease::SineOut);
    auto t = weakOf(*target->mini_mc);
    main->sched().schedule(this, kAct, 0.5, [this, t] {
        if (auto T = t.lock(); T && !T->isDeath)
            T->updateParams("add", static_cast<unsigned>(addAttack), "add", static_cast<unsigned>(addHealth));
        // The stored bonus is cleared even when the target has died on the way, so it can be
        // handed over once at most. The amounts must not be negative, because the casts above
        // would make them huge.
        addAttack = 0;
        addHealth = 0;
        updateParams();
    });
}

// Grow, go to `stopShort` units before the target and, for the helpers (inTime 0), come back and
// finish at 1.0 s with the input blocked 0.8 s on the own side.
void McMini::lungeAt(McMini& target, double stopShort, double delay, double inTime, rt::Ease ease) {
    McGame* g = game();
    rt::Scheduler& s = main->sched();
    toTop(g, &target);
    toTop(g, this);
    // Fixed before either piece moves. The later steps use this point even if the target shifts in
    // the meantime.
    const rt::Point to = pointBefore({x(), y()}, {target.x(), target.y()}, stopShort);
    rt::tweenOf(s, *this, 0.2).scale(1.1).delay(delay);
    s.schedule(this, kAct, 0.2 + delay, [this, to, inTime, ease] {
        rt::tweenOf(main->sched(), *this, inTime > 0 ? inTime : 0.3).x(to.x).y(to.y).ease(ease);
    });
    // With a positive inTime this ends after the approach: the blow, the way home, the input block
    // and the sound choice are then the caller's. In fight the approach ends at 0.4 s plus the
    // delay, exactly when the blow is scheduled.
    if (inTime > 0) return;  // an attack goes on by itself
    if (main->sounds) main->sounds->audioSound("a", sId);
    s.schedule(this, kAct, 0.5, [this] {
        // Home is looked up when the return starts, so a piece that has been given another field
        // goes there. Without a field it stays where it is.
        const double fx = field_mc() ? field_mc()->x() : x(), fy = field_mc() ? field_mc()->y() : y();
        rt::tweenOf(main->sched(), *this, 0.3).x(fx).y(fy).ease(rt::Ease::SineIn);
    });
    s.schedule(this, kAct, 0.8, [this] { rt::tweenOf(main->sched(), *this, 0.2).scale(1); });
    s.schedule(this, kAct, 1.0, [this, g] {
        isDraging = false;
        if (g) g->updateAllMinis();
    });
    if (!isEnemy && g) {
        g->showDisable(0.8);
        timerActive(g);
    }
}

// ------------------------------------------------------------------ move

void McMini::move(McField* dst, double d) {
    McGame* g = game();
    if (!g || !dst) return;
    rt::Scheduler& s = main->sched();
    // True when the piece is moved in the turn of the side that does not own it.
    const bool pushed = isEnemy == myTurn();
    // Measured from the old field, so it must be read before the slot changes below; more than 200
    // units counts as two fields. A piece without a field counts as making a single step.
    const bool twoFields = field_mc() && Jux::distance2points(field_mc()->x(), dst->x(), field_mc()->y(), dst->y()) > 200;
    actionCount = moveState(actionCount, sId, pushed, twoFields);
    // The board changes here at once, old field first, and the animation only catches up. vacateIf
    // leaves the old slot alone if another piece has taken it.
    if (McField* from = field_mc()) from->vacateIf(this);
    dst->place(McField::Slot::Piece, std::static_pointer_cast<McMini>(shared_from_this()));
    const double fx = dst->x(), fy = dst->y();
    s.schedule(this, kAct, d, [this] { rt::tweenOf(main->sched(), *this, 0.2).scale(1.1); });
    s.schedule(this, kAct, 0.2 + d, [this, fx, fy] { rt::tweenOf(main->sched(), *this, 0.3).x(fx).y(fy); });
    s.schedule(this, kAct, 0.5 + d, [this] {
        rt::tweenOf(main->sched(), *this, 0.2).scale(1);
        main->playSound("put");
    });
    // The own move on the own turn holds the turn timer until the trap on the field has sprung:
    // a turn running out in between would end it here on the board before the trap, while the
    // opponent's device replays the turn end only after it.
    const bool holdsTimer = !isEnemy && !pushed;
    s.schedule(this, kAct, 0.7 + d, [this, dst, g, holdsTimer] {
        isDraging = false;
        // The trap springs 0.7 s after the start, if the piece is alive and still on this field.
        // Its slot is emptied before the damage is dealt, so the same trap cannot spring twice;
        // the local copy keeps it alive for the unload.
        if (auto trap = dst->trap_mc; trap && !isDeath && field_mc() == dst) {
            main->playSound("trap");
            if (!isEnemy) vibrate(main, 250);
            dst->vacate(McField::Slot::Trap);
            trap->unloadMini();
            updateParams("", 0, "sub", cardAttack(main, "z7"));
        } else {
            updateParams();
        }
        if (holdsTimer) g->resumeAfterAttack();
    });
    if (holdsTimer) g->time_mc->pause();
    if (!isEnemy) {
        g->showDisable(0.7 + d);
        // Replaces a redraw still pending from an earlier move, so moves made close together end
        // in a single one. It runs 0.1 s after the trap step, with the trap's damage already
        // counted.
        s.unschedule(g, McGame::kUpdateAllMinis);
        s.schedule(g, McGame::kUpdateAllMinis, 0.8 + d, [g] { g->updateAllMinis(); });
        timerActive(g);
    }
}

// ------------------------------------------------------------------ attacks

void McMini::fight(McField* target, bool isInstaKill) {
    McGame* g = game();
    if (!g || !target || !target->mini_mc || !field_mc()) return;
    if (sId == "e9") {
        startBoom();
        return;
    }
    rt::Scheduler& s = main->sched();
    McMini& T = *target->mini_mc;
    auto t = weakOf(T);
    toTop(g, &T);
    toTop(g, this);
    // Lead time added to the steps below: 0 for a plain attack, 1.1 s when the lucky scene plays
    // first.
    double L = 0;
    // A d7 in state 3, or 7 after one step, strikes with the target's health when its own attack
    // is lower: 4 against 6 becomes 6. Checked before attackState, which would overwrite the state
    // this depends on.
    if (sId == "d7" && (actionCount == 3 || actionCount == 7) && T.health() > attack()) {
        updateParams("temp", T.health());
    } else if (isInstaKill) {
        L = kLuckyLead;
        if (g->lucky_mc) g->lucky_mc->show(true, *this);
        // At 1.0 s, shortly before the blow at 1.5 s, the attacker shows an attack equal to the
        // health the target has at that moment.
        s.schedule(this, kAct, 1.0, [this, t] {
            if (auto T = t.lock()) updateParams("temp", T->health());
        });
    }
    actionCount = attackState(actionCount, sId);

    const rt::Point tp{T.x(), T.y()};
    const rt::Point recoil = pointBefore({x(), y()}, tp, -10);
    lungeAt(T, 60, L, 0.2, rt::Ease::SineIn);
    // the blow
    s.schedule(this, kAct, 0.4 + L, [this, g, t, isInstaKill] {
        main->playSound("jeb");
        vibrate(main, 50);
        auto T = t.lock();
        // A target that fell during the approach neither strikes back nor adds to the damage
        // count; the attacker still returns home in the later steps.
        if (!T || T->isDeath) return;
        const unsigned th = T->health();
        if (!isEnemy && g) g->duel().stats().damage += isInstaKill ? th : attack();
        // The blow is fixed here, before the counter damage touches the attacker. An attacker
        // killed by that counter damage therefore still deals its full blow below.
        const unsigned D = attack();
        const bool ko = D >= th || isInstaKill;
        if (T->isEnemy) {
            if (level == 1 && T->level == 5 && ko) achieve(main, "waleczneSerce");
            if (isInstaKill && (sIdWeapon == "w6" || sIdWeapon == "w7")) achieve(main, "nozownik");
            if (sId == "d6" && T->sId == "c5" && ko) achieve(main, "zonaMnieBije");
            if (sId == "c5" && T->sId == "d6" && ko) achieve(main, "boZupaBylaZaSlona");
        }
        g->szajbusKillCounter = 0;
        if (!isEnemy && sId == "e2" && ko) g->szajbusKillCounter = 1;
        if (sId == "d8" && T->sex == "f") isHitWoman = true;
        // the counter damage comes first: the attacker's side loses its morale first
        if (sId != "b6") updateParams("add", 0, "sub", T->attack());
        // Luck is spent by an instant kill, and by an a2 with any attack that lands.
        if ((isInstaKill || sId == "a2") && isLucky) {
            isLucky = false;
            updateParams("", 0, "", 0, true);
        }
        T->updateParams("", 0, "sub", isInstaKill ? th : D);
    });
    // the target recoils
    s.schedule(this, kAct, 0.4 + L, [this, t, recoil] {
        if (auto T = t.lock()) rt::tweenOf(main->sched(), *T, 0.1).x(recoil.x).y(recoil.y).ease(rt::Ease::SineOut);
    });
    // The target slides back after 0.1 s to the field it has at that time, or stays in place when
    // it has none.
    s.schedule(this, kAct, 0.5 + L, [this, t] {
        auto T = t.lock();
        if (!T) return;
        const double fx = T->field_mc() ? T->field_mc()->x() : T->x(), fy = T->field_mc() ? T->field_mc()->y() : T->y();
        rt::tweenOf(main->sched(), *T, 0.1).x(fx).y(fy).ease(rt::Ease::SineIn);
    });
    // back home
    s.schedule(this, kAct, 0.4 + L, [this] {
        const double fx = field_mc() ? field_mc()->x() : x(), fy = field_mc() ? field_mc()->y() : y();
        rt::tweenOf(main->sched(), *this, 0.2).x(fx).y(fy).ease(rt::Ease::SineOut);
    });
    s.schedule(this, kAct, 0.6 + L, [this, g] {
        // An e2 that survives the counter damage gets state 1 back and goes on with its special
        // effect. Returning here skips the timer resume of the ordinary ending.
        if (sId == "e2" && !isDeath) {
            actionCount = 1;
            g->special("e2", this);  // the splash resumes the own turn timer when it is over
            return;
        }
        rt::tweenOf(main->sched(), *this, 0.2).scale(1);
        main->sched().schedule(this, kAct, 0.2, [this, g] {
            isDraging = false;
            g->updateAllMinis();
            if (!isEnemy) g->resumeAfterAttack();
        });
    });
    // Input stays blocked, and the turn timer held, until the blow and its deaths are over: a
    // turn that ran out in between would count the occupation of a piece that is about to fall,
    // while the opponent's device replays the turn end only after the blow.
    if (!isEnemy) {
        g->showDisable(1 + L);
        g->time_mc->pause();
        timerActive(g);
    }
}

void McMini::fightThrow(McField* target) {
    McGame* g = game();
    if (!g || !target || !target->mini_mc || !field_mc() || !g->ammo_mc) return;
    rt::Scheduler& s = main->sched();
    // A copy, because the thrower's weapon id is cleared when its last throw lands, and the
    // arrival still needs to know what was thrown.
    const std::string W = sIdWeapon;
    McMini& T = *target->mini_mc;
    auto t = weakOf(T);
    rt::Clip& ammo = *g->ammo_mc;
    actionCount = attackState(actionCount, sId);
    toTop(g, &T);
    toTop(g, this);
    toTop(g, &ammo);
    rt::tweenOf(s, *this, 0.2).scale(1.1);
    // Never below 1, so the flight time cannot be 0.
    const unsigned dist = std::max(1u, BoardGeometry::fieldsDistance(field_mc()->index, target->index));
    // Flight time grows with distance: over 4 fields a w9 takes 0.6 s and the others 1.2 s. A w14
    // thrown at a neighbour gets 0.5 s instead of 0.3 s.
    double F = dist * (W == "w9" ? 0.15 : 0.3);
    if (W == "w14" && dist == 1) F = 0.5;
    const double S = W == "w9" ? 0.9 : 0.2;
    // One projectile clip serves all throws, so leftovers of an earlier one are dropped before it
    // is placed again.
    s.killTweensOf(&ammo);
    s.unschedule(&ammo, kAct);
    ammo.setPosition(x(), y());
    ammo.setScale(W == "w9" ? 0.3 : 0.5);
    ammo.setRotation(lookRandom() * 360);
    ammo.setAlpha(1);
    ammo.setVisible(false);
    if (W == "w9") main->playSound("w9");
    const bool arc = W == "w2" || W == "w14";
    // The flight is the battle screen's: it lands (or is hidden) even if the thrower is gone.
    const double fx = target->x(), fy = target->y();
    const double turn = W == "w14" ? 180 : 360;
    Main* m = main;
    std::weak_ptr<rt::Clip> aw = g->ammo_mc;
    s.schedule(&ammo, kAct, S, [m, aw, arc, F, fx, fy, turn] {
        auto a = aw.lock();
        if (!a) return;
        rt::Scheduler& s2 = m->sched();
        a->setVisible(true);
        if (arc) m->playSound("w2");
        rt::tweenOf(s2, *a, F).x(fx).y(fy).rotation(a->rotation() + turn).ease(rt::Ease::Linear);
        if (arc) {
            // The arc is drawn by size: the clip grows to 1 during the first half of the flight
            // and shrinks to 0.5 during the second, while the path itself stays straight.
            rt::tweenOf(s2, *a, F / 2).scale(1).ease(rt::Ease::SineOut);
            s2.schedule(a.get(), kAct, F / 2, [m, aw, F] {
                if (auto a2 = aw.lock()) rt::tweenOf(m->sched(), *a2, F / 2).scale(0.5).ease(rt::Ease::SineIn);
            });
        }
    });
    // the arrival
    std::weak_ptr<McMini> self = weakOf(*this);
    s.schedule(&ammo, kAct, S + F, [aw, self, g, t, W, dist] {
        auto a = aw.lock();
        auto me = self.lock();
        if (!a) return;
        // Without its thrower the projectile just disappears and deals no damage. The thrower is
        // held weakly because this step belongs to the projectile and can run after the thrower
        // has left.
        if (!me || me->isUnloading) {
            a->setVisible(false);
            return;
        }
        me->throwLands(*g, *a, t.lock(), W, dist);
    });
    // Input stays blocked, and the turn timer held, until the projectile has landed, so the turn
    // cannot end while it flies.
    if (!isEnemy) {
        // At least 0.8 s: a w2 over one field needs 0.2 + 0.3 + 0.2 = 0.7 s and is raised to that,
        // while a w9 over five fields needs 0.9 + 0.75 + 0.2 = 1.85 s.
        g->showDisable(std::max(0.8, S + F + 0.2));
        g->time_mc->pause();
        timerActive(g);
    }
}

void McMini::throwLands(McGame& gm, rt::Clip& ammo, const std::shared_ptr<McMini>& T, const std::string& W,
                        unsigned dist) {
    McGame* g = &gm;
    {  // at the arrival
        rt::Scheduler& s2 = main->sched();
        if (isEnemy) vibrate(main, 50);
        // The target may have died or left during the flight. The projectile then lands without
        // effect, but the throw is still used up below.
        const bool hitsSomeone = T && !T->isDeath;
        if (hitsSomeone && W != "w14" && attack() >= T->health() && T->isEnemy && dist == 5)
            achieve(main, "sokoleOko");
        if (hitsSomeone && T->sIdWeapon == "w12") {
            if (main->sounds) main->sounds->audioSound("a", "w12");
            // A w12 bounces the projectile without damage, and a w14 breaks it. Its attack penalty
            // is given back and its health taken away, the latter as "subNoHit" because losing the
            // shield is not a wound to be marked.
            if (W == "w14") {
                T->sIdWeapon.clear();
                T->updateParams("add", cardAttack(main, "w12"), "subNoHit", cardHealth(main, "w12"));
            }
            // Between -200 and 968, so the bounce can end past either side; the height of -200
            // puts it above the screen in any case.
            const double offX = -200 + lookRandom() * 1168;
            s2.killTweensOf(&ammo);
            rt::tweenOf(s2, ammo, W == "w14" ? 1.2 : 0.7)
                .x(offX)
                .y(-200)
                .rotation(ammo.rotation() + (W == "w14" ? 90 : 180))
                .onComplete([&ammo] { ammo.setVisible(false); });
        } else {
            main->playSound("jeb");
            s2.killTweensOf(&ammo);
            ammo.setVisible(false);
            if (hitsSomeone) {
                // Worked out before the weapon is removed below, while the attack still stands as
                // it was thrown with.
                const unsigned D = W == "w14" ? w14Damage(attack(), dist) : attack();
                T->updateParams("", 0, "sub", D);
                if (!isEnemy) g->duel().stats().damage += D;
            }
        }
        // throws used
        if (W == "w2" || W == "w9") {
            isLucky = false;
            // The check keeps the unsigned counter from wrapping below 0. From 3, the third throw
            // brings it to 0, and the attack the weapon gave is then taken back using W, as the
            // weapon id has just been cleared.
            if (ammoCounter > 0) --ammoCounter;
            if (ammoCounter == 0) {
                sIdWeapon.clear();
                updateParams("sub", cardAttack(main, W), "", 0, true);
            } else {
                updateParams("", 0, "", 0, true);
            }
        } else if (W == "w14") {
            sIdWeapon.clear();
            updateParams("", 0, "", 0, true);
        }
        rt::tweenOf(s2, *this, 0.2).scale(1);
        s2.schedule(this, kAct, 0.2, [this, g] {
            isDraging = false;
            g->updateAllMinis();
            if (!isEnemy) g->resumeAfterAttack();
        });
    }
}

void McMini::fightFail(McField* target) {
    McGame* g = game();
    if (!g) return;
    // A miss costs the same action as a hit, and a d8 is marked for striking at a woman even
    // though no damage is dealt.
    actionCount = attackState(actionCount, sId);
    McMini* T = target ? target->mini_mc.get() : nullptr;
    if (T && sId == "d8" && T->sex == "f") isHitWoman = true;
    toTop(g, T);
    toTop(g, this);
    rt::tweenOf(main->sched(), *this, 0.2).scale(1).onComplete([this, g] {
        isDraging = false;
        g->updateAllMinis();
    });
    if (g->lucky_mc) g->lucky_mc->show(false, *this);
}

// ------------------------------------------------------------------ the explosion

void McMini::startBoom() {
    // A second call while the explosion runs is ignored, otherwise the morale loss and the blast
    // would be counted twice.
    if (booming_ || !main) return;
    booming_ = true;
    McGame* g = game();
    rt::Scheduler& s = main->sched();
    // out of play at once: no further damage, no target
    isDeath = true;
    // Set in advance so that setHealth(0) at 2.0 s finds the death already applied and does not
    // take the morale again.
    deathApplied_ = true;  // the explosion counts its own loss
    actionCount = 2;
    toTop(g, this);
    if (main->sounds) main->sounds->audioSound("a", "e9");
    mcBoom->setVisible(true);
    mcBoom->setScale(0);
    mcBoom->bringToFront();
    for (auto& f : ali) {
        f->setAlpha(0);
        f->setScale(1);
        f->setPosition(0, 0);
        f->setVisible(true);
        f->bringToFront();
    }
    if (field_mc()) field_mc()->setFrame();
    if (g) {
        g->time_mc->pause();
        g->showDisable(3.5);
    }
    rt::tweenOf(s, *this, 1.0).scale(1.2).ease(rt::Ease::Linear);
    for (auto& f : ali) rt::tweenOf(s, *f, 1.0).alpha(1).ease(rt::Ease::Linear);
    // End positions of the six parts in ali, as offsets from the centre where the loop above has
    // placed them: two to the sides, two above and two below.
    static constexpr rt::Point kOut[6] = {{70, -116}, {132, 0}, {70, 128}, {-70, 128}, {-132, 0}, {-70, -116}};
    s.schedule(this, kAct, 1.0, [this, g] {
        rt::Scheduler& s2 = main->sched();
        if (snapshot_) snapshot_->setVisible(false);
        // Paused again in case the timer was resumed during the first second; the end of blastStep
        // lets it run on.
        if (g) g->time_mc->pause();
        for (size_t k = 0; k < ali.size(); ++k)
            rt::tweenOf(s2, *ali[k], 0.7)
                .x(kOut[k].x)
                .y(kOut[k].y)
                .rotation(lookRandom() * 360)
                .scale(0)
                .ease(rt::Ease::SineOut);
        rt::tweenOf(s2, *mcBoom, 1.0).scale(1).ease(rt::Ease::BackOut);
    });
    // the blast runs on the battle screen: it outlives the piece
    if (g && field_mc()) {
        // Collected and copied now, because the piece gives up its field at 2.0 s. The first hit
        // comes at 1.7 s, so with 0.15 s between hits the fourth at 2.15 s already falls after
        // that.
        const std::vector<unsigned> around = BoardGeometry::adjacentFields(field_mc()->index, 1);
        s.schedule(this, kAct, 1.7, [g, around] { blastStep(g, around, 0); });
    }
    s.schedule(this, kAct, 2.0, [this, g] {
        if (g) {
            // The loss goes to the side that owns the piece, by its level, and counts as a kill or
            // as an own dead. Field and health follow after it, and the unload comes last because
            // the lines before it still use the piece.
            if (isEnemy) {
                g->moraleEnemy_mc->reduce(level);
                g->duel().stats().kill += 1;
            } else {
                g->morale_mc->reduce(level);
                g->duel().stats().dead += 1;
            }
        }
        if (field_mc()) field_mc()->vacateIf(this);
        setHealth(0);
        unloadMini();
    });
}

namespace {

// One step of an e9's blast: the next field in `around` from k that holds a piece not exploding
// itself takes 6 damage, and the step after it follows 0.15 s later; when none is left, the board is
// redrawn and the turn timer resumes 1 s after. It runs on the battle screen, as the e9 leaves at 2.0 s.
void blastStep(McGame* g, std::vector<unsigned> around, size_t k) {
    rt::Scheduler& s = g->main->sched();
    // Each field is judged when its turn comes, so a piece that has died or left since the
    // explosion began is passed over at no cost in time. An e9 already exploding is skipped too.
    for (; k < around.size(); ++k) {
        if (around[k] >= g->fields_array.size()) continue;
        auto p = g->fields_array[around[k]]->mini_mc;
        if (!p || p->isDeath || p->isExploding()) continue;
        g->main->playSound("jeb");
        p->updateParams("add", 0, "sub", 6);
        // The vector is copied into the next step, which goes on from k + 1, so a field is hit
        // once at most. The battle screen owns the step, hence the removal of the exploding piece
        // does not stop the chain.
        s.schedule(g, kBlast, 0.15, [g, around, k] { blastStep(g, around, k + 1); });
        return;
    }
    g->updateAllMinis();
    s.schedule(g, kBlast, 1.0, [g] { g->time_mc->resume(); });
}

}  // namespace

// ------------------------------------------------------------------ tutorial

void McMini::fightTutorial(McMini* enemy) {
    if (!enemy || !main) return;
    rt::Scheduler& s = main->sched();
    actionCount = 2;
    // Both starting places are remembered because the figures return to them; fight looks up the
    // field of the piece instead.
    const rt::Point a0{std::round(x()), std::round(y())}, e0{std::round(enemy->x()), std::round(enemy->y())};
    if (parent()) {
        enemy->bringToFront();
        bringToFront();
    }
    const rt::Point to = pointBefore(a0, e0, 60), recoil = pointBefore(a0, e0, -10);
    auto e = weakOf(*enemy);
    rt::tweenOf(s, *this, 0.2).scale(1.1);
    s.schedule(this, kAct, 0.2, [this, to] { rt::tweenOf(main->sched(), *this, 0.2).x(to.x).y(to.y).ease(rt::Ease::SineIn); });
    s.schedule(this, kAct, 0.4, [this, e, a0, recoil] {
        main->playSound("jeb");
        vibrate(main, 50);
        if (auto E = e.lock()) {
            // Figures trade blows in the order used by fight, counter damage first, but without
            // achievements, duel counters or timer. If the other figure is gone, this one simply
            // goes back.
            updateParams("add", 0, "sub", E->attack());
            E->updateParams("", 0, "sub", attack());
            rt::tweenOf(main->sched(), *E, 0.1).x(recoil.x).y(recoil.y).ease(rt::Ease::SineOut);
        }
        rt::tweenOf(main->sched(), *this, 0.2).x(a0.x).y(a0.y).ease(rt::Ease::SineOut);
    });
    s.schedule(this, kAct, 0.5, [this, e, e0] {
        if (auto E = e.lock()) rt::tweenOf(main->sched(), *E, 0.1).x(e0.x).y(e0.y).ease(rt::Ease::SineIn);
    });
    s.schedule(this, kAct, 0.6, [this] { rt::tweenOf(main->sched(), *this, 0.2).scale(1); });
}
