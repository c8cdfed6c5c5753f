// The legal-target rules: which fields a dragged own piece or hand-card token may go to, recomputed
// from the board at every call. Nothing here changes the game state.
#include "battle/McGame.hpp"

#include "battle/McBtnFinish.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McToast.hpp"
#include "core/Sounds.hpp"
#include "mobile/Bzzz.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

using Fields = std::vector<unsigned>;

bool isOneOf(std::string_view s, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

bool has(const Fields& v, unsigned i) { return std::find(v.begin(), v.end(), i) != v.end(); }

const McMini* livingPiece(const McField& f) {
    const McMini* p = f.mini_mc.get();
    return p && !p->isDeath ? p : nullptr;
}

// No piece holds the field: an exploding e9 is out of play, yet keeps its field until it is gone.
bool holdsNoPiece(const McField& f) { return !f.mini_mc; }

bool anyOnBoard(const McGame& g, std::string_view id) {
    return std::any_of(g.fields_array.begin(), g.fields_array.end(), [id](const auto& f) {
        const McMini* p = livingPiece(*f);
        return p && p->sId == id;
    });
}

// e8 is a target only for pieces of card level 5, animals and a2.
bool mayHitE8(const McMini& a) { return a.level == 5 || a.sex == "a" || a.sId == "a2"; }

// Whether the dragged piece A may attack (or, as b9, hand an item to) P in the second pass.
bool isOrdinaryTarget(const McMini& a, const McMini& p) {
    if (&a == &p || p.isDeath) return false;
    if (!p.isEnemy) {
        if (a.sId != "b9" || isOneOf(p.sId, {"b9", "d7", "e5", "e9"})) return false;
    }
    if (p.sId == "e8" && !mayHitE8(a)) return false;
    if ((isOneOf(a.sId, {"c5", "a2"}) && p.sId == "d6") || (a.sId == "a8" && p.sId == "b7")) return true;
    const bool smokeShield =
        p.smokeCounter > 0 && (a.sex == "m" || a.sex == "f") && !isOneOf(a.sId, {"a2", "d7", "e9"});
    if (smokeShield) return false;
    const bool d8Exception = a.sId == "d8" && !a.isHitWoman && p.sex == "f" && p.sId != "b7";
    if (d8Exception) return true;
    const bool menOnWomen = a.sex == "m" && !isOneOf(a.sId, {"a2", "b9", "e9"}) && p.sex == "f";
    const bool womenOnB7 = a.sex == "f" && p.sId == "b7";
    const bool onTheDoc = a.sex != "a" && !isOneOf(a.sId, {"a2", "e9"}) && p.sex == "o";
    return !(menOnWomen || womenOnB7 || onTheDoc);
}

// The fields a board piece's mode reaches, found afresh at each call.
struct Reach {
    Fields move, cure, fight, give;
};

bool isTwoStepMode(std::string_view m) { return isOneOf(m, {"moveFight", "moveCure", "moveFightCure", "moveGive", "move"}); }
bool isOneStepMode(std::string_view m) { return isOneOf(m, {"mFight", "mCure", "mFightCure", "mGive", "m"}); }
bool isCureMode(std::string_view m) { return isOneOf(m, {"moveCure", "mCure", "cure", "moveFightCure", "mFightCure"}); }
bool isAttackMode(std::string_view m) {
    return isOneOf(m, {"moveFight", "mFight", "fight", "moveFightCure", "mFightCure", "moveGive", "mGive"});
}

Reach reachOf(const McGame& g, std::string_view mode, const McMini& a, bool isThrow) {
    Reach r;
    const unsigned at = a.field_mc()->index;
    auto fieldAt = [&g](unsigned i) -> const McField& { return *g.fields_array[i]; };

    // Move fields: within 2 or 1 steps, no piece and no dung (a trap does not block).
    if (isTwoStepMode(mode) || isOneStepMode(mode)) {
        for (unsigned i : CONST::adjacentFields(at, isTwoStepMode(mode) ? 2 : 1))
            if (holdsNoPiece(fieldAt(i)) && !fieldAt(i).shit_mc) r.move.push_back(i);
        // A man (or b4) beside an opponent's b5 moves only to fields beside her; the lowest one holds.
        if ((a.sex == "m" || a.sId == "b4") && a.sId != "a2") {
            for (unsigned n : CONST::adjacentFields(at, 1)) {
                const McMini* p = livingPiece(fieldAt(n));
                if (!p || !p->isEnemy || p->sId != "b5") continue;
                const Fields beside = CONST::adjacentFields(n, 1);
                std::erase_if(r.move, [&beside](unsigned i) { return !has(beside, i); });
                break;
            }
        }
    }

    if (isCureMode(mode)) {
        for (unsigned i : CONST::adjacentFields(at, 1)) {
            const McMini* p = livingPiece(fieldAt(i));
            if (!p || p->isEnemy) continue;
            if (a.sId == "c6" && (p->sex == "o" || p->sex == "a")) continue;
            if (a.sId == "c8" && p->sex == "a") continue;
            r.cure.push_back(i);
        }
    }

    if (isAttackMode(mode)) {
        Fields candidates;
        if (isThrow && a.sIdWeapon == "w14") {
            const unsigned steps = a.attack() / 2;
            if (steps > 0) candidates = CONST::adjacentFields(at, steps);
        } else if (isThrow && (a.sIdWeapon == "w2" || a.sIdWeapon == "w9")) {
            candidates = CONST::adjacentFields(at, BoardGeometry::kMaxDistance);
        } else {
            candidates = CONST::adjacentFields(at, 1);
        }
        Fields& targets = a.sId == "b9" ? r.give : r.fight;
        const bool a9Rule = isOneOf(a.sId, {"b1", "c1"}) && anyOnBoard(g, "a9");
        // First pass: under the a9 rule only the opponent's dogs; otherwise instigators come first.
        for (unsigned i : candidates) {
            const McMini* p = livingPiece(fieldAt(i));
            if (!p || !p->isEnemy) continue;
            if (a9Rule) {
                if (isOneOf(p->sId, {"b1", "c1"})) targets.push_back(i);
            } else if (p->isProvocateur && p->smokeCounter == 0 && (p->sId != "e8" || mayHitE8(a))) {
                targets.push_back(i);
            }
        }
        if (a.sId == "c6" && !targets.empty() && !a9Rule) r.cure.clear();
        if (targets.empty() && !a9Rule) {
            for (unsigned i : candidates) {
                const McMini* p = livingPiece(fieldAt(i));
                if (p && isOrdinaryTarget(a, *p)) targets.push_back(i);
            }
        }
    }
    return r;
}

// Which fields a hand card's mode lights.
bool isLegalForCard(std::string_view mode, const McMini& token, const McField& f) {
    const McMini* p = livingPiece(f);
    const bool emptyOfPieceAndDung = holdsNoPiece(f) && !f.shit_mc;
    if (mode == "put") return f.index >= 8 && emptyOfPieceAndDung && (token.sId != "z7" || !f.trap_mc);
    if (mode == "putAll" || mode == "putAllRed") return true;
    if (mode == "putAllEmptyAndTrap") return emptyOfPieceAndDung;
    if (!p) return false;
    const bool noWeapon = p->sIdWeapon.empty();
    const bool manOrWoman = p->sex == "m" || p->sex == "f";
    if (mode == "give") return !p->isEnemy && noWeapon && CONST::canUseWeapon(*p);
    if (mode == "giveBribery") return p->isEnemy && p->sex != "a" && p->sId != "c7" && p->smokeCounter == 0;
    if (mode == "giveSausage") return p->sId != "e9" && (manOrWoman || (p->sex == "a" && noWeapon));
    if (mode == "giveMuzzle") return p->sex == "a" && noWeapon;
    if (mode == "give7")
        return p->sId != "e9" && (manOrWoman || (isOneOf(token.sId, {"z5", "z18"}) && p->sex == "o"));
    if (mode == "giveMyManGray") return !p->isEnemy && p->sex != "a" && p->actionCount == 2;
    if (mode == "giveMyMenNoP") return !p->isEnemy && p->sex == "m" && !p->isProvocateur;
    return false;
}

bool isCardMode(std::string_view mode) {
    return isOneOf(mode, {"put", "putAll", "putAllRed", "putAllEmptyAndTrap", "give", "giveBribery", "giveSausage",
                          "giveMuzzle", "give7", "giveMyManGray", "giveMyMenNoP"});
}

}  // namespace

void McGame::showFields(const std::string& modeIn, McMini& piece, bool isThrow) {
    if (isGameOver || fields_array.size() != 16) return;
    std::string mode = modeIn;

    // d2 never reaches two steps: "move" becomes "m".
    if (piece.sId == "d2")
        if (const size_t p = mode.find("move"); p != std::string::npos) mode = mode.substr(0, p) + "m" + mode.substr(p + 4);

    // e3 cannot be put while an e5 stands anywhere.
    bool frameNothing = mode == "trash";
    if (mode == "put" && piece.sId == "e3" && anyOnBoard(*this, "e5")) {
        toast("Jest ZŁY GLINA na polu bitwy!", "BAD COP is on the battle field!");
        frameNothing = true;
    }

    // Common outputs.
    piece.setActionField();
    if (mode != "put" && mode != "give") arrow_mc->setColor("gray");
    hidePercent();
    if (piece.cardToUnload_mc) {
        rt::Scheduler& s = main->sched();
        if (Jux::isOverTrash(*finish_mc, piece.x(), piece.y())) {
            // setTrash vibrates when the can opens; each further move over it vibrates again
            if (finish_mc->getTrash() == 2 && main->bzzz) main->bzzz->vib(0.3);
            finish_mc->setTrash(2);
            rt::tweenOf(s, piece, 0.2).scale(0.5).ease(rt::Ease::Linear);
            toast("Karta zostanie usunięta!", "The card will be deleted!");
        } else {
            finish_mc->setTrash(1);
            rt::tweenOf(s, piece, 0.2).scale(1.1).ease(rt::Ease::Linear);
        }
    }
    if (frameNothing) return;

    // Hand cards: the token is the test point.
    if (piece.cardToUnload_mc || isCardMode(mode) || mode == "putDriver") {
        const double tx = piece.x(), ty = piece.y();
        if (mode == "putDriver") {
            int row = -1;
            for (const auto& f : fields_array)
                if (Jux::isOverField(*f, tx, ty)) {
                    row = static_cast<int>(f->index / 4);
                    break;
                }
            for (const auto& f : fields_array)
                f->setFrame(row >= 0 && static_cast<int>(f->index / 4) == row ? "fightActive" : "fight");
            if (row >= 0) piece.setActionField(fields_array[static_cast<size_t>(row) * 4].get(), "putDriver");
            return;
        }
        const bool red = mode == "putAllRed";
        const bool isGive = mode.starts_with("give");
        const char* activeFrame = red ? "fightActive" : isGive ? "giveActive" : "putActive";
        const char* plainFrame = red ? "fight" : isGive ? "give" : "put";
        for (const auto& f : fields_array) {
            if (!isLegalForCard(mode, piece, *f)) {
                f->setFrame("hide");
            } else if (Jux::isOverField(*f, tx, ty)) {
                f->setFrame(activeFrame);
                piece.setActionField(f.get(), isGive ? "give" : "put");
            } else {
                f->setFrame(plainFrame);
            }
        }
        return;
    }

    // Pieces on the board: the pointer is the test point.
    if (!piece.field_mc()) return;
    const Reach r = reachOf(*this, mode, piece, isThrow);
    const rt::Point at = globalToLocal(main->stageRef().pointer());
    const bool boostMode = mode == "moveFightCure" || mode == "mFightCure";
    for (const auto& f : fields_array) {
        const unsigned i = f->index;
        const bool under = Jux::isOverField(*f, at.x, at.y);
        const McMini* p = livingPiece(*f);
        const bool giveOpp = has(r.give, i) && p && p->isEnemy && p->sIdWeapon.empty();
        const bool giveOwn = has(r.give, i) && p && !p->isEnemy && p->sIdWeapon.empty();
        if (has(r.move, i)) {
            f->setFrame(under ? "putActive" : "put");
            if (under) {
                piece.setActionField(f.get(), "move");
                arrow_mc->setColor("");
            }
        } else if (has(r.cure, i)) {
            f->setFrame(under ? "giveActive" : "give");
            if (under) {
                piece.setActionField(f.get(), boostMode ? "cureD" : "cure");
                arrow_mc->setColor("green");
            }
        } else if (has(r.fight, i)) {
            f->setFrame(under ? "fightActive" : "fight");
            if (under) {
                piece.setActionField(f.get(), "fight");
                arrow_mc->setColor("red");
                attackVoice(piece, *p);
                showPercent(piece, *p);
            }
        } else if (giveOpp || giveOwn) {
            f->setFrame(giveOpp ? (under ? "fightActive" : "fight") : (under ? "giveActive" : "give"));
            if (under) {
                piece.setActionField(f.get(), "giveM");
                arrow_mc->setColor(giveOpp ? "red" : "green");
            }
        } else {
            f->setFrame("hide");
        }
    }
}

void McGame::attackVoice(const McMini& attacker, const McMini& target) {
    if (!main->sounds) return;
    const bool d8Ability =
        attacker.sId == "d8" && (target.sex == "f" || (attacker.actionCount >= 5 && !attacker.isHitWoman));
    main->sounds->audioSound(d8Ability ? "a" : "f", attacker.sId);
}

double McGame::looksRandom() { return std::uniform_real_distribution<double>(0.0, 1.0)(looks_); }
