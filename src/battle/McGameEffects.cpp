// What a card does beyond its attack and health (`special`), then the trap under the piece.
//
// An effect whose outcome rests on a random decision, or that raises morale or draws, runs on the
// acting device only and sends its outcome as turn actions; every other effect is worked out again
// by the replaying device from its own board. Random draws that decide the game come from the
// game's random source and only on the acting device; the order of an animation (e3, c9) comes
// from a source of its own, so the replaying device never draws from the game's source.
//
// Game state changes at once (fields are taken and freed when the effect runs); only the pictures
// follow later. So the end state does not rest on the order an animation runs in.
#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "battle/McTime.hpp"
#include "core/AppXML.hpp"
#include "core/BoardGeometry.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/Sounds.hpp"
#include "mobile/Bzzz.hpp"
#include "mobile/MobileGameServices.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "pieces/McMiniW.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both lie 534 from x 384, the middle that the effects compare with: 384 - 534 = -150 and 384 +
// 534 = 918.
constexpr double kLeftX = -150, kRightX = 918;
// In seconds: push k, counted from 0, starts at 0.3 + 0.5 * k, so a third push starts at 1.3.
constexpr double kPushFirst = 0.3, kPushStep = 0.5;
constexpr double kStagger = 0.5;  // e3's fleeing pieces and c9's explosions
constexpr double kLunge = 0.2;    // e2's splash: one lunge, and the hit after its start
constexpr double kLungeShort = 60, kKnock = 10;
constexpr double kA5Delay = 2.1, kA5Flight = 0.4;
// How many pieces an effect must catch for its achievement; each is used beside the unlock of the
// same name.
constexpr unsigned kFuria = 3, kPanika = 5, kZwawy = 4, kZdarte = 4, kKasanowa = 2;
constexpr size_t kWeaponsE10 = 11;

// A piece that is dying or being unloaded can still be pointed to by a field or a weak pointer, so
// the effects test this and not just for null.
bool alive(const McMini* p) { return p && !p->isDeath && !p->isUnloading; }
bool stands(const std::shared_ptr<McMini>& p) { return alive(p.get()); }

std::string fieldText(unsigned a, unsigned b) { return std::to_string(a) + "," + std::to_string(b); }

}  // namespace

// Both devices pick the same pieces: the acting one finds the opponent's, the replaying one its
// own. Without a connection it counts as the opponent's turn, so the own pieces are off turn.
bool McGame::isOffTurn(const McMini& p) const {
    const bool myTurn = main->gameConnect && main->gameConnect->myTurn;
    return myTurn ? p.isEnemy : !p.isEnemy;
}

bool McGame::isArriving(const McMini& p) const {
    for (const auto& w : duel_.arriving)
        if (w.lock() == p.piece()) return true;
    return false;
}

// Draws from `looks_`, so the two devices may get different orders. Use it only where the order
// leaves the result alone.
std::vector<unsigned> McGame::looksOrder(unsigned n) {
    std::vector<unsigned> order(n);
    for (unsigned i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), looks_);
    return order;
}

// ------------------------------------------------------------------ dispatch

void McGame::special(const std::string& id, McMini* piece) {
    // After the end of the battle nothing runs any more, not even the trap check at the bottom.
    if (isGameOver) return;
    // Liveness is tested per card and not up front, because z1 takes its token in whatever state
    // and c4 needs a dead piece.
    const bool live = alive(piece);
    const bool own = live && !piece->isEnemy;
    if (id == "z1") {
        if (piece) effectZ1(*piece);
    } else if (id == "z9") {
        effectZ9();
    } else if (id == "z11") {
        effectZ11();
    } else if (id == "z16") {
        effectZ16();
    } else if (id == "d4") {
        if (live) effectD4(*piece);
    } else if (id == "e10") {
        // The `own` condition keeps e10, a10 and b3 to the acting device. They draw at random and
        // send what came out as "GW", "M" and "STEAL" actions, so a replaying device must not draw
        // again.
        if (own) effectE10(*piece);
    } else if (id == "c8") {
        if (live) effectC8();
    } else if (id == "b8") {
        if (live) effectB8(*piece);
    } else if (id == "e5") {
        // its gain when hit belongs to the piece
    } else if (id == "a10") {
        if (own) effectA10(*piece);
    } else if (id == "e3") {
        if (live) effectE3();
    } else if (id == "c9") {
        if (live) effectC9(*piece);
    } else if (id == "e2") {
        if (live) effectE2(*piece);
    } else if (id == "c2") {
        // Runs only when called without a piece; a call that passes a c2 does nothing here.
        if (!piece) effectC2();
    } else if (id == "e6") {
        if (live) comeOver({"b5"}, *piece);
    } else if (id == "b7") {
        if (live) comeOver({"a1", "a3", "a5"}, *piece);
    } else if (id == "b3") {
        // A b3 that stands on a trap steals nothing; the trap check below springs the trap
        // instead.
        if (own && piece->field_mc() && !piece->field_mc()->trap_mc) effectB3(*piece);
    } else if (id == "c4") {
        // The reverse of the other conditions: the c4 must already be dead, since its death is
        // what brings the a5.
        if (piece && piece->isDeath) effectC4(*piece);
    }
    // Checked after the effect, so the piece's field is read as the effect left it. A z7 is
    // exempt, being the card whose attack value the trap deals.
    if (piece && id != "z7" && piece->field_mc() && piece->field_mc()->trap_mc) trapStep(*piece);
}

// The caller must have checked that the piece has a field and that the field holds a trap; both
// are used here without a test.
void McGame::trapStep(McMini& piece) {
    McField& f = *piece.field_mc();
    if (main->sounds) main->sounds->audioSound("trap");
    if (!piece.isEnemy && main->bzzz) main->bzzz->vib(0.2);
    // The trap is taken off the field before the damage is dealt, so whatever the damage sets off
    // no longer finds it there. The local pointer holds it for the unloading.
    auto trap = f.take(McField::Slot::Trap);
    trap->unloadMini();
    // A z1 token uses the trap up but takes no damage. For others the damage is the attack of card
    // z7, or 0 when the card data is not loaded.
    if (piece.sId != "z1") piece.updateParams("", 0, "sub", main->appXML ? main->appXML->getCardAttack("z7") : 0);
    updateAllMinis();
}

// ------------------------------------------------------------------ the effects

void McGame::effectZ1(McMini& token) {
    // All the pieces leave towards the side nearer the token and at its height, wherever they
    // stood: a token at x 200 sends them to -150.
    const double toX = token.x() <= 384 ? kLeftX : kRightX, toY = token.y();
    unsigned gone = 0;
    for (auto& f : fields_array) {
        // A copy of the pointer, because vacating the field below drops the field's own hold on
        // the piece.
        std::shared_ptr<McMini> p = f->mini_mc;
        if (!stands(p) || p->sex != "a") continue;
        f->vacate(McField::Slot::Piece);
        p->standOn(nullptr);
        p->bringToFront();
        p->actionCount = 2;
        p->updateParams();
        p->setEvents(McMini::kModeNoInput);
        McMini* raw = p.get();
        rt::tweenOf(main->sched(), *p, 0.6).x(toX).y(toY).ease(rt::Ease::SineIn).onComplete([raw] {
            raw->unloadMini();
        });
        ++gone;
    }
    // `gone` counts pieces of both sides, so own ones help towards the achievement too.
    if (!token.isEnemy && gone >= kZwawy && main->gs) main->gs->unlockAchievement("zwawySiersciuch");
    hideFields();
    updateAllMinis();
}

void McGame::effectZ9() {
    // Read before the first draw, which changes the count. With 0 cards left after the next one a
    // single card is drawn, with 1 two, with 2 or more three.
    const unsigned n = countRest();
    addCard(false);
    rt::Scheduler& s = main->sched();
    // The draws are spaced evenly: the third comes at 5.62, twice 2.81.
    if (n >= 1) s.schedule(this, kEffect, 2.81, [this] { addCard(false); });
    if (n >= 2) s.schedule(this, kEffect, 5.62, [this] { addCard(false); });
}

void McGame::pushDone(unsigned pushes) {
    // The hand is laid out again one step after the last push started: three pushes start at 0.3,
    // 0.8 and 1.3, so this runs at 1.8. Without a push it runs at 0.3.
    const double at = pushes == 0 ? kPushFirst : kPushFirst + kPushStep * (pushes - 1) + kPushStep;
    main->sched().schedule(this, kEffect, at, [this] { alignCards(); });
}

void McGame::effectZ11() {
    time_mc->pause();
    morale_mc->add(10);  // the counter caps it and sends "MADD,10"
    auto enemyOnOwnHalf = [this](bool nonSmokingOnly) {
        unsigned n = 0;
        for (unsigned i = 8; i < 16; ++i) {
            const auto& p = fields_array[i]->mini_mc;
            if (stands(p) && p->isEnemy && (!nonSmokingOnly || p->smokeCounter == 0)) ++n;
        }
        return n;
    };
    // Counted before the pushes and without the smoking pieces, which cannot be pushed.
    const unsigned before = enemyOnOwnHalf(true);
    unsigned pushes = 0;
    // Going up from field 4 lets the pieces with lower indices move first, so the fields they
    // leave are free for those that come after. Fields 0 to 3 are not visited: nothing is pushed
    // from there.
    for (unsigned i = 4; i < 16; ++i) {
        std::shared_ptr<McMini> p = fields_array[i]->mini_mc;
        if (!stands(p) || !p->isEnemy || p->smokeCounter > 0) continue;
        std::vector<unsigned> backs = BoardGeometry::backFieldsAscending(i);
        // With two fields to choose from, a draw decides which is tried first; the other is the
        // fallback when the first is taken. The replaying device learns the choice from the "M"
        // action.
        if (backs.size() == 2 && main->jux->randRange(0, 1) == 1) std::swap(backs[0], backs[1]);
        for (unsigned b : backs) {
            McField& dst = *fields_array[b];
            if (dst.mini_mc || dst.shit_mc) continue;
            main->gameConnect->saveAction("M," + fieldText(i, b));
            p->move(&dst, kPushFirst + kPushStep * pushes);
            ++pushes;
            break;
        }
    }
    // The second count includes smoking pieces, so each one left there raises the bar. With 5
    // others before and 1 piece of either kind left, 5 >= 1 + 4 holds; with 4 before and 1 left it
    // does not.
    if (before >= enemyOnOwnHalf(false) + kZdarte && main->gs) main->gs->unlockAchievement("zdarteGardlo");
    pushDone(pushes);
}

void McGame::effectZ16() {
    for (auto& f : fields_array) {
        std::shared_ptr<McMini> p = f->mini_mc;
        if (!stands(p) || !isOffTurn(*p)) continue;
        p->isVirus = true;
        p->updateParams("", 0, "", 0, true);
    }
}

void McGame::effectD4(McMini& d4) {
    for (auto& f : fields_array) {
        std::shared_ptr<McMini> p = f->mini_mc;
        if (!stands(p) || p.get() == &d4 || p->isEnemy != d4.isEnemy) continue;
        // A c8 gets nothing even though its sex may be "m" or "f", while another d4 on the same
        // side gains whatever its sex.
        const bool person = (p->sex == "m" || p->sex == "f") && p->sId != "c8";
        if (p->sId == "d4" || person) p->updateParams("add", 1);
    }
}

void McGame::effectE10(McMini&) {
    std::vector<std::string> weapons;
    for (size_t k = 1; k <= kWeaponsE10; ++k) weapons.push_back("w" + std::to_string(k));
    main->jux->shuffle(weapons);
    size_t next = 0;
    // Fields are filled in index order; chance lies only in the shuffled weapons. No weapon is
    // given twice, and the loop ends when all 11 are gone.
    for (unsigned i = 0; i < 16 && next < weapons.size(); ++i) {
        std::shared_ptr<McMini> p = fields_array[i]->mini_mc;
        if (!stands(p) || p->isEnemy || !p->sIdWeapon.empty() || !CONST::canUseWeapon(p->sex, p->sId)) continue;
        const std::string& w = weapons[next++];
        main->gameConnect->saveAction("GW," + w + "," + std::to_string(i));
        p->giveWeapon(w);
    }
}

void McGame::effectC8() {
    for (auto& f : fields_array) {
        std::shared_ptr<McMini> p = f->mini_mc;
        // The test for "o" makes the gain happen once: the piece becomes "m" below, so a later c8
        // passes it by. The b4s of both sides are changed.
        if (!stands(p) || p->sId != "b4" || p->sex != "o") continue;
        p->sex = "m";
        p->updateParams("add", 3, "", 0, true);
    }
}

void McGame::effectB8(McMini& b8) {
    for (auto& f : fields_array) {
        std::shared_ptr<McMini> p = f->mini_mc;
        // Clears the mark on both sides; pieces with the id b8 keep theirs.
        if (!stands(p) || p.get() == &b8 || p->sId == "b8" || !p->isProvocateur) continue;
        p->isProvocateur = false;
        p->updateParams("", 0, "", 0, true);
    }
}

void McGame::effectA10(McMini& a10) {
    time_mc->pause();
    const unsigned home = a10.field_mc()->index;
    std::vector<unsigned> around = BoardGeometry::adjacentFields(home, 1);
    // The order matters to the game, since an earlier push can take the field a later one would
    // need. It is therefore drawn from the game's source and not from `looks_`.
    main->jux->shuffle(around);
    unsigned pushes = 0;
    for (unsigned n : around) {
        std::shared_ptr<McMini> p = fields_array[n]->mini_mc;
        if (!stands(p)) continue;
        std::vector<unsigned> free;
        for (unsigned c : BoardGeometry::adjacentFields(n, 1))
            if (c != home && !fields_array[c]->mini_mc && !BoardGeometry::areNeighbours(c, home)) free.push_back(c);
        // A piece with nowhere to go stays. The draw below also relies on this, as an empty list
        // would give it an upper bound of -1.
        if (free.empty()) continue;
        const unsigned dst = free[static_cast<size_t>(main->jux->randRange(0, static_cast<int>(free.size()) - 1))];
        main->gameConnect->saveAction("M," + fieldText(n, dst));
        p->move(fields_array[dst].get(), kPushFirst + kPushStep * pushes);
        fields_array[n]->setFrame();
        ++pushes;
    }
    pushDone(pushes);
}

void McGame::effectE3() {
    // The order sets only who runs first; which pieces flee depends on the board alone.
    const std::vector<unsigned> order = looksOrder(16);
    unsigned fled = 0;
    bool acting = false;
    for (unsigned i : order) {
        std::shared_ptr<McMini> p = fields_array[i]->mini_mc;
        if (!stands(p) || p->smokeCounter > 0 || (p->level != 1 && p->level != 2) || !isOffTurn(*p)) continue;
        acting = acting || p->isEnemy;  // the acting device sends the opponent's pieces away
        // The field is free at once, although the picture may wait several steps before it leaves.
        fields_array[i]->vacate(McField::Slot::Piece);
        fields_array[i]->setFrame();
        p->standOn(nullptr);
        p->setEvents(McMini::kModeNoInput);
        p->bringToFront();
        // The third piece starts at 1.0: it swells for 0.2, then runs from 1.2 to 1.6.
        const double start = kStagger * fled;
        const double toX = p->x() < 390 ? kLeftX : kRightX, toY = p->y() - 100;
        McMini* raw = p.get();
        rt::tweenOf(main->sched(), *p, 0.2).scale(1.1).delay(start);
        rt::tweenOf(main->sched(), *p, 0.4).x(toX).y(toY).delay(start + 0.2).ease(rt::Ease::SineIn).onComplete([raw] {
            raw->unloadMini();
        });
        ++fled;
    }
    if (acting && fled >= kPanika && main->gs) main->gs->unlockAchievement("panika");
    if (fled > 0) showDisable(kStagger * fled);
}

void McGame::effectC9(McMini& c9) {
    for (auto& f : fields_array) {
        std::shared_ptr<McMini> p = f->mini_mc;
        if (!stands(p) || p->sId != "b7") continue;
        // The b7s of both sides gain the 2 and 2, but only those opposed to the c9 change side.
        p->updateParams("add", 2, "add", 2);
        if (p->isEnemy != c9.isEnemy) p->changeSide();
    }
    // Held weakly, because an earlier blast may kill or remove an e9 whose turn is still to come;
    // it is then skipped.
    std::vector<std::weak_ptr<McMini>> e9s;
    for (unsigned i : looksOrder(16)) {
        const auto& p = fields_array[i]->mini_mc;
        if (stands(p) && p->sId == "e9") e9s.push_back(p);
    }
    for (size_t k = 0; k < e9s.size(); ++k) {
        auto boom = [w = e9s[k]] {
            if (auto p = w.lock(); p && !p->isDeath) p->startBoom();
        };
        // The first e9 goes off within this call, the rest 0.5 apart: the third at 1.0.
        if (k == 0)
            boom();
        else
            main->sched().schedule(this, kEffect, kStagger * static_cast<double>(k), boom);
    }
    if (!e9s.empty()) showDisable(kStagger * static_cast<double>(e9s.size()));
}

void McGame::effectE2(McMini& e2) {
    e2.actionCount = 2;
    const unsigned home = e2.field_mc() ? e2.field_mc()->index : 0;
    if (!e2.field_mc()) return;
    const double homeX = e2.field_mc()->x(), homeY = e2.field_mc()->y();
    // The pieces hit are fixed now; a piece that arrives during the splash is not among them.
    std::vector<std::weak_ptr<McMini>> victims;
    for (unsigned n : BoardGeometry::adjacentFields(home, 1)) {
        std::shared_ptr<McMini> p = fields_array[n]->mini_mc;
        if (!stands(p) || isArriving(*p)) continue;
        // The hit takes 2, so health of 2 or less is counted as a kill now, before the blow lands.
        // Comparing with == unlocks the achievement at the third kill and not again at the fourth.
        if (!e2.isEnemy && p->isEnemy && p->health() <= 2) {
            if (++szajbusKillCounter == kFuria && main->gs) main->gs->unlockAchievement("furia");
        }
        // Neighbours of either side are hit, the e2's own included.
        victims.push_back(p);
    }
    rt::Scheduler& s = main->sched();
    McMini* self = &e2;
    std::weak_ptr<McMini> selfW = std::static_pointer_cast<McMini>(e2.shared_from_this());
    for (size_t k = 0; k < victims.size(); ++k) {
        auto v = victims[k].lock();
        // Lunge k lasts from 0.2 * k to 0.2 * (k + 1), and its hit is scheduled for the moment it
        // arrives.
        const double start = kLunge * static_cast<double>(k);
        const double dx = v->x() - homeX, dy = v->y() - homeY;
        // At least 1, so that equal positions do not divide by zero.
        const double len = std::max(1.0, std::hypot(dx, dy));
        // Stops 60 short of the victim along the line from home: for one 160 to the right, the e2
        // goes 100 to the right.
        const double toX = v->x() - dx / len * kLungeShort, toY = v->y() - dy / len * kLungeShort;
        rt::tweenOf(s, *self, kLunge).x(toX).y(toY).delay(start).ease(rt::Ease::SineIn).onComplete([this, selfW] {
            if (selfW.lock() && main->sounds) main->sounds->audioSound("jeb");
        });
        McField* vField = v->field_mc();
        s.schedule(this, kEffect, start + kLunge, [w = victims[k], dx, dy, len, vField, this] {
            auto p = w.lock();
            if (!alive(p.get())) return;
            p->updateParams("", 0, "sub", 2);
            // The 2 damage may just have killed the piece, and a dead one must not be knocked
            // about.
            if (!alive(p.get()) || !vField) return;
            const double bx = vField->x() + dx / len * kKnock, by = vField->y() + dy / len * kKnock;
            McMini* raw = p.get();
            rt::tweenOf(main->sched(), *raw, 0.1).x(bx).y(by).onComplete([this, w, vField] {
                // The piece slides back only if it still stands on that field; otherwise this
                // would drag it away from where it has since gone.
                if (auto q = w.lock(); q && q->field_mc() == vField)
                    rt::tweenOf(main->sched(), *q, 0.1).x(vField->x()).y(vField->y());
            });
        });
    }
    // The moment the last lunge arrives: 0.6 for three victims. With none it is 0, and the timer
    // still gets its resume.
    const double end = kLunge * static_cast<double>(victims.size());
    rt::tweenOf(s, *self, kLunge).x(homeX).y(homeY).scale(1).delay(end).onComplete([selfW] {
        if (auto p = selfW.lock()) {
            p->isDraging = false;
            p->updateParams();
        }
    });
    // the own e2's attack held the turn timer until its splash has struck
    s.schedule(this, kEffect, end, [this, own = !e2.isEnemy] {
        updateAllMinis();
        if (own) resumeAfterAttack();
    });
    if (!victims.empty()) showDisable(kLunge * static_cast<double>(victims.size()));
}

void McGame::resumeAfterAttack(double delay) {
    for (const auto& f : fields_array)
        if (f->mini_mc && f->mini_mc->isExploding()) return;
    time_mc->resume(delay);
}

void McGame::effectC2() {
    unsigned n = 0;
    // Each living own c2 is worth one morale; with none, nothing is added or sent.
    for (auto& f : fields_array)
        if (stands(f->mini_mc) && !f->mini_mc->isEnemy && f->mini_mc->sId == "c2") ++n;
    if (n > 0) morale_mc->add(n);  // the counter caps it and sends "MADD," with the count
}

void McGame::comeOver(std::initializer_list<const char*> ids, McMini& owner) {
    unsigned taken = 0;
    for (auto& f : fields_array) {
        std::shared_ptr<McMini> p = f->mini_mc;
        if (!stands(p) || p.get() == &owner) continue;
        if (std::none_of(ids.begin(), ids.end(), [&](const char* id) { return p->sId == id; })) continue;
        const bool wasEnemy = p->isEnemy;
        // A match changes side whichever side it was on, so an own piece goes over to the opponent
        // as well. That is why only those that arrived are counted.
        p->changeSide();
        if (wasEnemy && !p->isEnemy) ++taken;
    }
    if (owner.sId == "e6" && !owner.isEnemy && taken >= kKasanowa && main->gs) main->gs->unlockAchievement("kasanowa");
}

bool McGame::effectB3(McMini& b3) {
    const unsigned home = b3.field_mc()->index;
    std::vector<unsigned> around = BoardGeometry::adjacentFields(home, 1);
    // The loop takes the first neighbour that fits, so the shuffle is what makes the victim
    // random.
    main->jux->shuffle(around);
    for (unsigned n : around) {
        std::shared_ptr<McMini> p = fields_array[n]->mini_mc;
        if (!stands(p) || !p->isEnemy || p->sex == "a" || p->sIdWeapon.empty()) continue;
        main->gameConnect->saveAction("STEAL," + fieldText(home, n));
        addChild(std::make_shared<McMiniW>(*p, b3));
        return true;
    }
    b3.updateParams();
    return false;
}

void McGame::effectC4(McMini& c4) {
    // The dead c4 must still know its field while the field no longer holds it. If another piece
    // stands there, no a5 comes.
    if (!c4.field_mc() || c4.field_mc()->mini_mc) return;
    auto a5 = std::make_shared<McMini>(*main, "a5", c4.isEnemy ? McMini::kModeEnemy : McMini::kModeOwn, 2);
    a5->setPosition(c4.x() < 384 ? kLeftX : kRightX, c4.y() + 100);
    addChild(a5);
    a5->putAdd(c4.field_mc(), kA5Delay);
    // The field is the a5's from now on; it is spared by a splash until it has landed.
    std::vector<std::weak_ptr<DuelPiece>>& arriving = duel_.arriving;
    // Entries of pieces that are gone are dropped before adding, so the list does not grow over a
    // duel.
    arriving.erase(std::remove_if(arriving.begin(), arriving.end(), [](auto& w) { return w.expired(); }),
                   arriving.end());
    arriving.push_back(a5->piece());
    std::weak_ptr<McMini> w = a5;
    // Runs at 2.1 + 0.4 = 2.5, when the flight is over; from then on a splash can hit the a5. If
    // it is gone by then, only expired entries are removed.
    main->sched().schedule(this, kEffect, kA5Delay + kA5Flight, [this, w] {
        const std::shared_ptr<McMini> landed = w.lock();
        std::vector<std::weak_ptr<DuelPiece>>& arriving = duel_.arriving;
        arriving.erase(std::remove_if(arriving.begin(), arriving.end(),
                                      [&](auto& x) { return x.expired() || (landed && x.lock() == landed->piece()); }),
                       arriving.end());
    });
    if (main->gameConnect) main->gameConnect->extendDelay();
}
