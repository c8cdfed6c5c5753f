/*
 * Decides what a dragged card or piece may do and where it may be dropped, and works out the
 * chance or damage shown for an attack. dragOf first turns the card or piece into a mode string;
 * targetsFor takes that mode and marks the fields, asking isLegalForCard for cards and reachOf for
 * pieces on the board. What differs from card to card comes from the rows of CardBehaviours. The
 * duel is only read and nothing is kept between calls, so an answer holds until the board, the
 * points or a piece's stats change.
 */
#include "duel/DuelRules.hpp"

#include "duel/CardBehaviours.hpp"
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

// Null both for an empty field and for a dead piece still in its slot, so callers need to test one
// pointer only.
const DuelPiece* livingPiece(const DuelField& f) {
    const DuelPiece* p = f.piece.get();
    return p && !p->isDeath ? p : nullptr;
}

// No piece holds the field: an exploding e9 is out of play, yet keeps its field until it is gone.
bool holdsNoPiece(const DuelField& f) { return !f.piece; }

const CardRow& rowOf(const DuelPiece& p) { return CardBehaviours::row(p.sId); }

// Whether a living piece on the board, of either side, passes `test`.
template <class Test>
bool anyOnBoard(const Duel& d, Test test) {
    for (unsigned i = 0; i < DuelBoard::kFields; ++i) {
        const DuelPiece* p = livingPiece(d.board.field(i));
        if (p && test(*p)) return true;
    }
    return false;
}

// Some pieces are a target only for pieces of card level 5, animals and a few others.
bool mayHit(const DuelPiece& a, const DuelPiece& p) {
    return !rowOf(p).onlyLevel5AndAnimalsHit || a.level == 5 || a.sex == "a" || rowOf(a).bossHitter;
}

// Whether the dragged piece A may attack (or, as b9, hand an item to) P in the second pass.
bool isOrdinaryTarget(const DuelPiece& a, const DuelPiece& p) {
    // The tests run from firm refusals through exceptions to the sparing rules, so their order
    // decides the answer: moving one changes who can be attacked.
    if (&a == &p || p.isDeath) return false;
    const CardRow& ar = rowOf(a);
    const CardRow& pr = rowOf(p);
    if (!p.isEnemy) {
        // An own piece passes only for a gifter, and must still get through the tests below.
        if (!ar.attackIsGift || pr.notGiftTarget) return false;
    }
    if (!mayHit(a, p)) return false;
    // This exception beats smoke and the sparing rules, but not mayHit. Without the empty test, a
    // row naming no victim would match a piece that has no id.
    if (!ar.alwaysMayAttack.empty() && ar.alwaysMayAttack == p.sId) return true;
    // Smoke hides a piece from attackers of sex m or f; one of sex a or o goes on to the next
    // test.
    const bool smokeShield = p.smokeCounter > 0 && (a.sex == "m" || a.sex == "f") && !ar.ignoresSmoke;
    if (smokeShield) return false;
    // Such an attacker reaches women even where the rules below would spare them; once isHitWoman
    // is set, it falls back to those rules.
    const bool womenAttacker = ar.attacksWomen && !a.isHitWoman && p.sex == "f" && !pr.outOfWomenAttackerReach;
    if (womenAttacker) return true;
    const bool menOnWomen = a.sex == "m" && !ar.manNotSparingWomen && p.sex == "f";
    const bool womenSparing = a.sex == "f" && pr.sparedByWomen;
    const bool onOthers = a.sex != "a" && !ar.attacksOthers && p.sex == "o";
    return !(menOnWomen || womenSparing || onOthers);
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
    const CardRow& ar = rowOf(a);
    // The caller must have checked that the piece stands on a field: -1 would become a huge index
    // here.
    const unsigned at = static_cast<unsigned>(a.field);
    auto fieldAt = [&d](unsigned i) -> const DuelField& { return d.board.field(i); };

    // Move fields: within 2 or 1 steps, no piece and no dung (a trap does not block).
    if (isTwoStepMode(mode) || isOneStepMode(mode)) {
        // Only the landing field is tested, so a piece standing in between does not block a
        // two-step move.
        for (unsigned i : FieldGrid::adjacentFields(at, isTwoStepMode(mode) ? 2 : 1))
            if (holdsNoPiece(fieldAt(i)) && !fieldAt(i).dung) r.move.push_back(i);
        // A man beside an opponent's lure moves only to fields beside her; the lowest one holds.
        if ((a.sex == "m" || ar.luredWhateverSex) && !ar.notLured) {
            for (unsigned n : FieldGrid::adjacentFields(at, 1)) {
                const DuelPiece* p = livingPiece(fieldAt(n));
                if (!p || !p->isEnemy || !rowOf(*p).lures) continue;
                // What remains is the overlap of his reach with the fields around her; if there is
                // none, he cannot move at all. His attacks and cures are not narrowed.
                const Fields beside = FieldGrid::adjacentFields(n, 1);
                std::erase_if(r.move, [&beside](unsigned i) { return !has(beside, i); });
                break;
            }
        }
    }

    if (isCureMode(mode)) {
        for (unsigned i : FieldGrid::adjacentFields(at, 1)) {
            // Health is not looked at, so an unhurt own piece is a cure target too.
            const DuelPiece* p = livingPiece(fieldAt(i));
            if (!p || p->isEnemy) continue;
            if (ar.curesNoOthers && p->sex == "o") continue;
            if (ar.curesNoAnimals && p->sex == "a") continue;
            r.cure.push_back(i);
        }
    }

    if (isAttackMode(mode)) {
        Fields candidates;
        // Without isThrow the carried weapon is ignored and the reach is that of a plain blow, one
        // step.
        const ThrowKind thrown = isThrow ? CardBehaviours::row(a.sIdWeapon).thrown : ThrowKind::None;
        if (thrown == ThrowKind::ByDamage) {
            // Integer division: an attack of 5 reaches 2 steps, while an attack of 1 gives 0 and
            // leaves no candidates, not even a neighbour.
            const unsigned steps = a.attack / 2;
            if (steps > 0) candidates = FieldGrid::adjacentFields(at, steps);
        } else if (thrown == ThrowKind::Odds) {
            candidates = FieldGrid::adjacentFields(at, FieldGrid::kMaxDistance);
        } else {
            candidates = FieldGrid::adjacentFields(at, 1);
        }
        // Both passes fill the same list. Keeping gifts apart from fights lets targetsFor mark
        // them GiveM instead of Fight.
        Fields& targets = ar.attackIsGift ? r.give : r.fight;
        const bool dogsOnDogs =
            ar.isDog && anyOnBoard(d, [](const DuelPiece& p) { return rowOf(p).turnsDogsOnDogs; });
        // First pass: while dogs attack only dogs the opponent's dogs; otherwise instigators first.
        for (unsigned i : candidates) {
            const DuelPiece* p = livingPiece(fieldAt(i));
            if (!p || !p->isEnemy) continue;
            if (dogsOnDogs) {
                // Neither smoke nor mayHit is asked here, unlike for instigators.
                if (rowOf(*p).isDog) targets.push_back(i);
            } else if (p->isProvocateur && p->smokeCounter == 0 && mayHit(a, *p)) {
                targets.push_back(i);
            }
        }
        // Must run before the second pass: an instigator in reach takes the cures away, an
        // ordinary target does not.
        if (ar.curesOnlyWithoutTargets && !targets.empty() && !dogsOnDogs) r.cure.clear();
        // A single instigator in reach shuts out the ordinary targets. A dog bound to dogs gets no
        // second pass either, so with no opposing dog in reach it has nothing to attack.
        if (targets.empty() && !dogsOnDogs) {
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
    // A dead piece still in its slot gives null here, yet holdsNoPiece counts the field as taken,
    // so it can neither be put on nor given to.
    const DuelPiece* p = livingPiece(f);
    const bool emptyOfPieceAndDung = holdsNoPiece(f) && !f.dung;
    const CardRow& tr = CardBehaviours::row(token.sId);
    // The index test keeps a put to fields 8 to 15.
    if (mode == "put") return index >= 8 && emptyOfPieceAndDung && (!tr.notOnTrap || !f.trap);
    if (mode == "putAll" || mode == "putAllRed") return true;
    if (mode == "putAllEmptyAndTrap") return emptyOfPieceAndDung;
    // The modes below all need a living piece and read p without testing it again.
    if (!p) return false;
    const bool noWeapon = p->sIdWeapon.empty();
    const bool manOrWoman = p->sex == "m" || p->sex == "f";
    const CardRow& pr = rowOf(*p);
    if (mode == "give") return !p->isEnemy && noWeapon && DuelRules::canUseWeapon(p->sex, p->sId);
    if (mode == "giveBribery") return p->isEnemy && p->sex != "a" && !pr.unbribable && p->smokeCounter == 0;
    // A piece of either side will do. A man or woman may already hold a weapon, an animal may not.
    if (mode == "giveSausage") return !pr.refusesHandItems && (manOrWoman || (p->sex == "a" && noWeapon));
    if (mode == "giveMuzzle") return p->sex == "a" && noWeapon;
    if (mode == "give7")
        return !pr.refusesHandItems && (manOrWoman || (tr.givenToOthersToo && p->sex == "o"));
    if (mode == "giveMyManGray") return !p->isEnemy && p->sex != "a" && p->actionCount == 2;
    if (mode == "giveMyMenNoP") return !p->isEnemy && p->sex == "m" && !p->isProvocateur;
    return false;
}

bool isCardMode(std::string_view mode) {
    return isOneOf(mode, {"put", "putAll", "putAllRed", "putAllEmptyAndTrap", "give", "giveBribery", "giveSausage",
                          "giveMuzzle", "give7", "giveMyManGray", "giveMyMenNoP"});
}

// 6.5 becomes 7. Negative values are raised to 0 first, since casting them to unsigned would be
// undefined.
unsigned roundHalfUp(double v) { return static_cast<unsigned>(std::max(0.0, std::floor(v + 0.5))); }

}  // namespace

// ------------------------------------------------------------------ targeting modes

std::string DuelRules::tokenMode(std::string_view id, unsigned cost, unsigned pointsLeft) {
    // A cost equal to the points left can still be paid.
    if (cost > pointsLeft) return "trash";
    return std::string(CardBehaviours::row(id).handMode);
}

std::string DuelRules::pieceMode(std::string_view id, std::string_view sex, unsigned effectiveAttack, unsigned state) {
    const bool first = state == 0, moved = state == 1;
    // The row's kind is asked before the attack, so a healer with an attack of 0 still gets its
    // cure modes instead of a plain move.
    const PieceKind kind = CardBehaviours::row(id).pieceKind;
    if (kind == PieceKind::Gifter) return first ? "moveGive" : moved ? "mGive" : "";
    if (kind == PieceKind::FighterHealer) return first ? "moveFightCure" : moved ? "mFightCure" : "";
    // A HealerAsOther piece of another sex falls through to the fighter modes below.
    if (kind == PieceKind::Healer || (kind == PieceKind::HealerAsOther && sex == "o"))
        return first ? "moveCure" : moved ? "mCure" : "cure";
    if (effectiveAttack == 0) return first ? "move" : "m";
    if (first) return "moveFight";
    // State 4 is treated like state 1: one step or a fight is still open.
    if (moved || state == 4) return "mFight";
    return "fight";
}

// The gift modes are absent, so dragOf leaves a gifter's reach at one step whatever weapon it
// carries.
bool DuelRules::modeTellsThrow(std::string_view mode) {
    return mode == "moveFightCure" || mode == "mFightCure" || mode == "moveFight" || mode == "mFight" ||
           mode == "fight";
}

DuelRules::Drag DuelRules::dragOf(const Duel& duel, const DuelPiece& dragged, std::optional<unsigned> cost) {
    Drag d;
    // A cost marks a hand card, weighed against the local side's points. Without one the record is
    // read as a board piece, by its effective attack and its action state.
    if (cost)
        d.mode = tokenMode(dragged.sId, *cost, duel.side(Duel::Side::Local).points);
    else
        d.mode = pieceMode(dragged.sId, dragged.sex, dragged.attack, dragged.actionCount);
    d.isThrow = modeTellsThrow(d.mode) && isThrowWeapon(dragged.sIdWeapon);
    return d;
}

// ------------------------------------------------------------------ what a piece is by its card

bool DuelRules::isThrowWeapon(std::string_view id) { return CardBehaviours::row(id).thrown != ThrowKind::None; }

bool DuelRules::isProvocateur(std::string_view id) { return CardBehaviours::row(id).instigator; }

bool DuelRules::canUseWeapon(std::string_view sex, std::string_view id) {
    if (sex == "a" || sex == "o") return false;
    return !CardBehaviours::row(id).carriesNoWeapon;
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
        // Several targets may share one drop field; it is listed once, at the place of the first.
        const unsigned f = dropField(i, at[i]);
        if (!has(out, f)) out.push_back(f);
    }
    return out;
}

DuelRules::Targets DuelRules::targetsFor(const Duel& duel, const DuelPiece& dragged, std::string_view modeIn,
                                         bool isThrow, bool fromHand) {
    Targets t;
    if (duel.isGameOver) return t;
    // Copied because it may be rewritten: for a one-step card "moveFight" becomes "mFight", while
    // "cure" contains no "move" and stays.
    std::string mode(modeIn);

    // A one-step piece never reaches two steps: "move" becomes "m".
    if (CardBehaviours::row(dragged.sId).oneStep)
        if (const size_t p = mode.find("move"); p != std::string::npos) mode = mode.substr(0, p) + "m" + mode.substr(p + 4);

    // The refusals come before any field is looked at, so a card that costs too much marks none.
    if (mode == "trash") {
        t.refusal = Refusal::Trash;
        return t;
    }
    // Some cards cannot be put while a certain other card stands anywhere.
    const std::string_view barredBy = CardBehaviours::row(dragged.sId).notPutWhileStands;
    if (mode == "put" && !barredBy.empty() &&
        anyOnBoard(duel, [barredBy](const DuelPiece& p) { return p.sId == barredBy; })) {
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
        // The prefix covers the whole give family, such as "give7" and "giveMuzzle"; the other
        // card modes count as Put.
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
        // A gift also needs a target without a weapon. r.give may name an armed piece, whose field
        // then stays None, even if it is the instigator that shut out the others.
        const DuelPiece* p = livingPiece(duel.board.field(i));
        // A move needs a field without a piece and the other kinds a living one, so Move competes
        // with none of them.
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
    // An attack of 10 has reach 5, most 20 and least 4, so distance 3 gives 20 + 2 * (4 - 20) / 4
    // = 12. From an attack of 12 on, reachOf allows throws beyond 5 steps; those get the least
    // damage.
    const unsigned reach = std::min(attack / 2, 5u);
    const double most = 2.0 * attack;
    // Attacks up to 3 end here; a reach of 1 would divide by zero below.
    if (reach <= 1) return static_cast<unsigned>(most);
    const double least = std::ceil(0.4 * attack);
    // from `most` at distance 1 down to `least` at the longest reach, held there beyond it
    const double v = most + (static_cast<double>(distance) - 1) * (least - most) / (reach - 1.0);
    // The clamp also holds a distance of 0 at most, where the line would run above it.
    return roundHalfUp(std::clamp(v, least, most));
}

DuelRules::HitReading DuelRules::hitReading(std::string_view attackerId, std::string_view weapon, unsigned attack,
                                            bool isLucky, unsigned distance, unsigned fromField, unsigned toField,
                                            bool targetHasShield) {
    HitReading r;
    const bool halfTheTime = CardBehaviours::row(attackerId).hitsHalfTheTime;
    const ThrowKind thrown = CardBehaviours::row(weapon).thrown;
    if (thrown == ThrowKind::None && !halfTheTime) return r;
    r.shown = true;
    // An attacker that hits half the time skips this even with a weapon thrown by damage, and
    // reads as a chance of 50.
    if (thrown == ThrowKind::ByDamage && !halfTheTime) {
        r.isDamage = true;
        r.value = targetHasShield ? 0 : w14Damage(attack, distance);
        return r;
    }
    unsigned chance = 0;
    if (thrown == ThrowKind::Odds)
        chance = ThrowOdds::percent(weapon, fromField, toField, attackerId);
    else
        chance = 50;  // hitting half the time, without a weapon thrown at odds
    // Luck replaces both the odds and the 50; a damage reading has already returned and is not
    // affected by it.
    if (isLucky) chance = 100;
    r.value = chance;
    return r;
}

DuelRules::HitReading DuelRules::hitReading(const DuelPiece& attacker, const DuelPiece& target) {
    // Off the board there is no distance to measure, and -1 must not be cast to a field index.
    if (attacker.field < 0 || target.field < 0) return {};
    const unsigned from = static_cast<unsigned>(attacker.field), to = static_cast<unsigned>(target.field);
    // The shield is judged by the target's own weapon and changes only a damage reading, which it
    // turns to 0; a chance ignores it.
    return hitReading(attacker.sId, attacker.sIdWeapon, attacker.attack, attacker.isLucky,
                      FieldGrid::fieldsDistance(from, to), from, to,
                      CardBehaviours::row(target.sIdWeapon).bouncesThrows);
}
