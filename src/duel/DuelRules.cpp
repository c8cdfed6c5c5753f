#include "duel/DuelRules.hpp"

#include "duel/FieldGrid.hpp"
#include "duel/ThrowOdds.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using Fields = std::vector<unsigned>;
using Target = DuelRules::Target;

bool isOneOf(std::string_view s, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

bool has(const Fields& v, unsigned i) { return std::find(v.begin(), v.end(), i) != v.end(); }

const DuelPiece* livingPiece(const DuelField& f) {
    const DuelPiece* p = f.piece.get();
    return p && !p->isDeath ? p : nullptr;
}

// No piece holds the field: an exploding e9 is out of play, yet keeps its field until it is gone.
bool holdsNoPiece(const DuelField& f) { return !f.piece; }

bool anyOnBoard(const Duel& d, std::string_view id) {
    for (unsigned i = 0; i < DuelBoard::kFields; ++i) {
        const DuelPiece* p = livingPiece(d.board.field(i));
        if (p && p->sId == id) return true;
    }
    return false;
}

// e8 is a target only for pieces of card level 5, animals and a2.
bool mayHitE8(const DuelPiece& a) { return a.level == 5 || a.sex == "a" || a.sId == "a2"; }

// Whether the dragged piece A may attack (or, as b9, hand an item to) P in the second pass.
bool isOrdinaryTarget(const DuelPiece& a, const DuelPiece& p) {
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

Reach reachOf(const Duel& d, std::string_view mode, const DuelPiece& a, bool isThrow) {
    Reach r;
    const unsigned at = static_cast<unsigned>(a.field);
    auto fieldAt = [&d](unsigned i) -> const DuelField& { return d.board.field(i); };

    // Move fields: within 2 or 1 steps, no piece and no dung (a trap does not block).
    if (isTwoStepMode(mode) || isOneStepMode(mode)) {
        for (unsigned i : FieldGrid::adjacentFields(at, isTwoStepMode(mode) ? 2 : 1))
            if (holdsNoPiece(fieldAt(i)) && !fieldAt(i).dung) r.move.push_back(i);
        // A man (or b4) beside an opponent's b5 moves only to fields beside her; the lowest one holds.
        if ((a.sex == "m" || a.sId == "b4") && a.sId != "a2") {
            for (unsigned n : FieldGrid::adjacentFields(at, 1)) {
                const DuelPiece* p = livingPiece(fieldAt(n));
                if (!p || !p->isEnemy || p->sId != "b5") continue;
                const Fields beside = FieldGrid::adjacentFields(n, 1);
                std::erase_if(r.move, [&beside](unsigned i) { return !has(beside, i); });
                break;
            }
        }
    }

    if (isCureMode(mode)) {
        for (unsigned i : FieldGrid::adjacentFields(at, 1)) {
            const DuelPiece* p = livingPiece(fieldAt(i));
            if (!p || p->isEnemy) continue;
            if (a.sId == "c6" && (p->sex == "o" || p->sex == "a")) continue;
            if (a.sId == "c8" && p->sex == "a") continue;
            r.cure.push_back(i);
        }
    }

    if (isAttackMode(mode)) {
        Fields candidates;
        if (isThrow && a.sIdWeapon == "w14") {
            const unsigned steps = a.attack / 2;
            if (steps > 0) candidates = FieldGrid::adjacentFields(at, steps);
        } else if (isThrow && (a.sIdWeapon == "w2" || a.sIdWeapon == "w9")) {
            candidates = FieldGrid::adjacentFields(at, FieldGrid::kMaxDistance);
        } else {
            candidates = FieldGrid::adjacentFields(at, 1);
        }
        Fields& targets = a.sId == "b9" ? r.give : r.fight;
        const bool a9Rule = isOneOf(a.sId, {"b1", "c1"}) && anyOnBoard(d, "a9");
        // First pass: under the a9 rule only the opponent's dogs; otherwise instigators come first.
        for (unsigned i : candidates) {
            const DuelPiece* p = livingPiece(fieldAt(i));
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
                const DuelPiece* p = livingPiece(fieldAt(i));
                if (p && isOrdinaryTarget(a, *p)) targets.push_back(i);
            }
        }
    }
    return r;
}

// Which fields a hand card's mode lights.
bool isLegalForCard(std::string_view mode, const DuelPiece& token, const DuelField& f, unsigned index) {
    const DuelPiece* p = livingPiece(f);
    const bool emptyOfPieceAndDung = holdsNoPiece(f) && !f.dung;
    if (mode == "put") return index >= 8 && emptyOfPieceAndDung && (token.sId != "z7" || !f.trap);
    if (mode == "putAll" || mode == "putAllRed") return true;
    if (mode == "putAllEmptyAndTrap") return emptyOfPieceAndDung;
    if (!p) return false;
    const bool noWeapon = p->sIdWeapon.empty();
    const bool manOrWoman = p->sex == "m" || p->sex == "f";
    if (mode == "give") return !p->isEnemy && noWeapon && DuelRules::canUseWeapon(p->sex, p->sId);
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

unsigned roundHalfUp(double v) { return static_cast<unsigned>(std::max(0.0, std::floor(v + 0.5))); }

}  // namespace

// ------------------------------------------------------------------ targeting modes

std::string DuelRules::tokenMode(std::string_view id, unsigned cost, unsigned pointsLeft) {
    if (cost > pointsLeft) return "trash";
    if (id == "z14") return "putDriver";
    if (id == "z7") return "put";
    if (id == "z2") return "giveBribery";
    if (id == "z1" || id == "z9" || id == "z11") return "putAll";
    if (id == "z16") return "putAllRed";
    if (id == "z8") return "put";
    if (id == "z13") return "giveMyMenNoP";
    if (id == "w13") return "giveMuzzle";
    if (!id.empty() && id[0] == 'w') return "give";
    if (id == "z17") return "giveSausage";
    if (id == "z19") return "giveMyManGray";
    if (!id.empty() && id[0] == 'z') return "give7";
    if (id == "a7") return "putAllEmptyAndTrap";
    return "put";
}

std::string DuelRules::pieceMode(std::string_view id, std::string_view sex, unsigned effectiveAttack, unsigned state) {
    const bool first = state == 0, moved = state == 1;
    if (id == "b9") return first ? "moveGive" : moved ? "mGive" : "";
    if (id == "c6") return first ? "moveFightCure" : moved ? "mFightCure" : "";
    if ((id == "b4" && sex == "o") || id == "c8") return first ? "moveCure" : moved ? "mCure" : "cure";
    if (effectiveAttack == 0) return first ? "move" : "m";
    if (first) return "moveFight";
    if (moved || state == 4) return "mFight";
    return "fight";
}

bool DuelRules::modeTellsThrow(std::string_view mode) {
    return mode == "moveFightCure" || mode == "mFightCure" || mode == "moveFight" || mode == "mFight" ||
           mode == "fight";
}

DuelRules::Drag DuelRules::dragOf(const Duel& duel, const DuelPiece& dragged, std::optional<unsigned> cost) {
    Drag d;
    if (cost)
        d.mode = tokenMode(dragged.sId, *cost, duel.side(Duel::Side::Local).points);
    else
        d.mode = pieceMode(dragged.sId, dragged.sex, dragged.attack, dragged.actionCount);
    d.isThrow = modeTellsThrow(d.mode) && isThrowWeapon(dragged.sIdWeapon);
    return d;
}

// ------------------------------------------------------------------ what a piece is by its card

bool DuelRules::isThrowWeapon(std::string_view id) { return isOneOf(id, {"w2", "w9", "w14"}); }

bool DuelRules::isProvocateur(std::string_view id) { return isOneOf(id, {"a1", "a3", "b2", "b8", "c5", "d5"}); }

bool DuelRules::canUseWeapon(std::string_view sex, std::string_view id) {
    if (sex == "a" || sex == "o") return false;
    return !isOneOf(id, {"b9", "c8", "d7", "e5", "e9"});
}

// ------------------------------------------------------------------ legal targets

const char* DuelRules::actionType(Target t) {
    switch (t) {
    case Target::Move: return "move";
    case Target::Cure: return "cure";
    case Target::CureD: return "cureD";
    case Target::Fight: return "fight";
    case Target::GiveM: return "giveM";
    case Target::Put: return "put";
    case Target::Give: return "give";
    case Target::PutDriver: return "putDriver";
    case Target::None: break;
    }
    return "";
}

std::vector<unsigned> DuelRules::Targets::dropFields() const {
    std::vector<unsigned> out;
    for (unsigned i = 0; i < DuelBoard::kFields; ++i) {
        if (at[i] == Target::None) continue;
        const unsigned f = dropField(i, at[i]);
        if (!has(out, f)) out.push_back(f);
    }
    return out;
}

DuelRules::Targets DuelRules::targetsFor(const Duel& duel, const DuelPiece& dragged, std::string_view modeIn,
                                         bool isThrow, bool fromHand) {
    Targets t;
    if (duel.isGameOver) return t;
    std::string mode(modeIn);

    // d2 never reaches two steps: "move" becomes "m".
    if (dragged.sId == "d2")
        if (const size_t p = mode.find("move"); p != std::string::npos) mode = mode.substr(0, p) + "m" + mode.substr(p + 4);

    if (mode == "trash") {
        t.refusal = Refusal::Trash;
        return t;
    }
    // e3 cannot be put while an e5 stands anywhere.
    if (mode == "put" && dragged.sId == "e3" && anyOnBoard(duel, "e5")) {
        t.refusal = Refusal::BadCop;
        return t;
    }

    // Hand cards: by the card's mode; the driver takes any row.
    if (fromHand || isCardMode(mode) || mode == "putDriver") {
        t.byCard = true;
        if (mode == "putDriver") {
            t.at.fill(Target::PutDriver);
            return t;
        }
        const Target kind = mode.starts_with("give") ? Target::Give : Target::Put;
        for (unsigned i = 0; i < DuelBoard::kFields; ++i)
            if (isLegalForCard(mode, dragged, duel.board.field(i), i)) t.at[i] = kind;
        return t;
    }

    // Pieces on the board: by their reach, one kind per field in the order move, cure, fight, gift.
    if (dragged.field < 0 || !FieldGrid::isField(static_cast<unsigned>(dragged.field))) {
        t.refusal = Refusal::OffBoard;
        return t;
    }
    const Reach r = reachOf(duel, mode, dragged, isThrow);
    const bool boostMode = mode == "moveFightCure" || mode == "mFightCure";
    for (unsigned i = 0; i < DuelBoard::kFields; ++i) {
        const DuelPiece* p = livingPiece(duel.board.field(i));
        if (has(r.move, i))
            t.at[i] = Target::Move;
        else if (has(r.cure, i))
            t.at[i] = boostMode ? Target::CureD : Target::Cure;
        else if (has(r.fight, i))
            t.at[i] = Target::Fight;
        else if (has(r.give, i) && p && p->sIdWeapon.empty())
            t.at[i] = Target::GiveM;
    }
    return t;
}

// ------------------------------------------------------------------ the hit-chance label

unsigned DuelRules::w14Damage(unsigned attack, unsigned distance) {
    const unsigned reach = std::min(attack / 2, 5u);
    const double most = 2.0 * attack;
    if (reach <= 1) return static_cast<unsigned>(most);
    const double least = std::ceil(0.4 * attack);
    // from `most` at distance 1 down to `least` at the longest reach, held there beyond it
    const double v = most + (static_cast<double>(distance) - 1) * (least - most) / (reach - 1.0);
    return roundHalfUp(std::clamp(v, least, most));
}

DuelRules::HitReading DuelRules::hitReading(std::string_view attackerId, std::string_view weapon, unsigned attack,
                                            bool isLucky, unsigned distance, unsigned fromField, unsigned toField,
                                            bool targetHasShield) {
    HitReading r;
    const bool isA2 = attackerId == "a2";
    const bool throws = weapon == "w2" || weapon == "w9" || weapon == "w14";
    if (!throws && !isA2) return r;
    r.shown = true;
    if (weapon == "w14" && !isA2) {
        r.isDamage = true;
        r.value = targetHasShield ? 0 : w14Damage(attack, distance);
        return r;
    }
    unsigned chance = 0;
    if (weapon == "w2" || weapon == "w9")
        chance = ThrowOdds::percent(weapon, fromField, toField, attackerId);
    else
        chance = 50;  // a2 without a thrown weapon that has odds
    if (isLucky) chance = 100;
    r.value = chance;
    return r;
}

DuelRules::HitReading DuelRules::hitReading(const DuelPiece& attacker, const DuelPiece& target) {
    if (attacker.field < 0 || target.field < 0) return {};
    const unsigned from = static_cast<unsigned>(attacker.field), to = static_cast<unsigned>(target.field);
    return hitReading(attacker.sId, attacker.sIdWeapon, attacker.attack, attacker.isLucky,
                      FieldGrid::fieldsDistance(from, to), from, to, target.sIdWeapon == "w12");
}
