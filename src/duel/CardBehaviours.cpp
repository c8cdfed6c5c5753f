/*
 * Answers what a card is and how it is treated from a constant table, with one fallback row per
 * family. A lookup by id goes through row, which asks ownRow first and, when that finds nothing,
 * picks the family from the id's first letter and returns that family's row. The table is constant
 * data, and the only thing built at run time is an index over it, made on the first lookup and
 * only read afterwards. The references, pointers and span handed out therefore refer to objects
 * that last for the whole run, and callers may keep them.
 */
#include "duel/CardBehaviours.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace {

// CardRow starts as a Character that is Put, so the weapon and item rows have to state their
// family themselves. Without it a "w" row would say Character while familyOf, which looks only at
// the id, says Weapon.
constexpr CardFamily kWeapon = CardFamily::Weapon;
constexpr CardFamily kItem = CardFamily::Item;
constexpr PlayForm kPut = PlayForm::Put;
constexpr PlayForm kGive = PlayForm::Give;

// Every card with a row of its own, by family and id: the characters with a special, every weapon
// and every item. The members stand in the order CardRow
// declares them.
constexpr CardRow kRows[] = {
    // --- characters
    {.sId = "a1", .instigator = true},
    {.sId = "a2",
     .hitsHalfTheTime = true,
     .bossHitter = true,
     .alwaysMayAttack = "d6",
     .ignoresSmoke = true,
     .manNotSparingWomen = true,
     .attacksOthers = true,
     .notLured = true},
    {.sId = "a3", .instigator = true},
    {.sId = "a7", .handMode = "putAllEmptyAndTrap"},
    {.sId = "a8", .instantAttacker = true, .alwaysMayAttack = "b7"},
    {.sId = "a9", .turnsDogsOnDogs = true},
    {.sId = "b1", .instantAttacker = true, .isDog = true},
    {.sId = "b2", .instigator = true},
    {.sId = "b4", .pieceKind = PieceKind::HealerAsOther, .instantAttacker = true, .luredWhateverSex = true},
    {.sId = "b5", .lures = true},
    {.sId = "b7", .outOfWomenAttackerReach = true, .sparedByWomen = true},
    {.sId = "b8", .instigator = true},
    {.sId = "b9",
     .editorSingleCopy = true,
     .sanitiserSingleCopy = true,
     .pieceKind = PieceKind::Gifter,
     .carriesNoWeapon = true,
     .attackIsGift = true,
     .notGiftTarget = true,
     .manNotSparingWomen = true},
    {.sId = "c1", .instantAttacker = true, .isDog = true},
    {.sId = "c5", .instigator = true, .alwaysMayAttack = "d6"},
    {.sId = "c6",
     .pieceKind = PieceKind::FighterHealer,
     .curesNoOthers = true,
     .curesNoAnimals = true,
     .curesOnlyWithoutTargets = true},
    {.sId = "c7", .unbribable = true},
    {.sId = "c8", .editorSingleCopy = true, .pieceKind = PieceKind::Healer, .carriesNoWeapon = true, .curesNoAnimals = true},
    {.sId = "d1", .expertThrower = true},
    {.sId = "d2", .oneStep = true},
    {.sId = "d5", .instigator = true},
    {.sId = "d7", .instantAttacker = true, .carriesNoWeapon = true, .notGiftTarget = true, .ignoresSmoke = true},
    {.sId = "d8", .attacksWomen = true},
    {.sId = "e3", .notPutWhileStands = "e5"},
    {.sId = "e4", .instantAttacker = true},
    {.sId = "e5", .carriesNoWeapon = true, .notGiftTarget = true},
    {.sId = "e8", .onlyLevel5AndAnimalsHit = true},
    {.sId = "e9",
     .carriesNoWeapon = true,
     .notGiftTarget = true,
     .ignoresSmoke = true,
     .manNotSparingWomen = true,
     .attacksOthers = true,
     .refusesHandItems = true},
    // --- weapons
    {.sId = "w1", .family = kWeapon, .playedBy = kGive, .handMode = "give", .armsWeapon = true, .givenByGifter = true},
    {.sId = "w2",
     .family = kWeapon,
     .playedBy = kGive,
     .handMode = "give",
     .thrown = ThrowKind::Odds,
     .throwOdds = &ThrowOdds::kKnife,
     .armsWeapon = true,
     .givenByGifter = true},
    {.sId = "w3", .family = kWeapon, .playedBy = kGive, .handMode = "give", .armsWeapon = true, .givenByGifter = true},
    {.sId = "w4", .family = kWeapon, .playedBy = kGive, .handMode = "give", .armsWeapon = true, .givenByGifter = true},
    {.sId = "w5", .family = kWeapon, .playedBy = kGive, .handMode = "give", .instaKillTenths = 4, .armsWeapon = true, .givenByGifter = true},
    {.sId = "w6", .family = kWeapon, .playedBy = kGive, .handMode = "give", .instaKillTenths = 3, .armsWeapon = true, .givenByGifter = true},
    {.sId = "w7", .family = kWeapon, .playedBy = kGive, .handMode = "give", .instaKillTenths = 3, .armsWeapon = true, .givenByGifter = true},
    {.sId = "w8", .family = kWeapon, .playedBy = kGive, .handMode = "give", .armsWeapon = true, .givenByGifter = true},
    {.sId = "w9",
     .family = kWeapon,
     .playedBy = kGive,
     .handMode = "give",
     .thrown = ThrowKind::Odds,
     .throwOdds = &ThrowOdds::kBottles,
     .armsWeapon = true,
     .givenByGifter = true},
    {.sId = "w10", .family = kWeapon, .playedBy = kGive, .handMode = "give", .instaKillTenths = 6, .armsWeapon = true, .givenByGifter = true},
    {.sId = "w11", .family = kWeapon, .playedBy = kGive, .handMode = "give", .instaKillTenths = 2, .armsWeapon = true, .givenByGifter = true},
    {.sId = "w12", .family = kWeapon, .playedBy = kGive, .handMode = "give", .bouncesThrows = true},
    {.sId = "w13", .family = kWeapon, .playedBy = kGive, .handMode = "giveMuzzle", .givenByGifter = true},
    {.sId = "w14", .family = kWeapon, .playedBy = kGive, .handMode = "give", .thrown = ThrowKind::ByDamage},
    // --- items
    {.sId = "z1", .family = kItem, .playedBy = kPut, .handMode = "putAll"},
    {.sId = "z2",
     .family = kItem,
     .editorSingleCopy = true,
     .sanitiserSingleCopy = true,
     .playedBy = kGive,
     .handMode = "giveBribery"},
    {.sId = "z3", .family = kItem, .playedBy = kGive, .handMode = "give7"},
    {.sId = "z4", .family = kItem, .playedBy = kGive, .handMode = "give7"},
    {.sId = "z5", .family = kItem, .playedBy = kGive, .handMode = "give7", .givenToOthersToo = true},
    {.sId = "z6", .family = kItem, .playedBy = kGive, .handMode = "give7"},
    {.sId = "z7",
     .family = kItem,
     .slot = DuelBoard::Slot::Trap,
     .playedBy = kPut,
     .handMode = "put",
     .notOnTrap = true},
    {.sId = "z8", .family = kItem, .slot = DuelBoard::Slot::Dung, .playedBy = kPut, .handMode = "put"},
    {.sId = "z9",
     .family = kItem,
     .editorSingleCopy = true,
     .sanitiserSingleCopy = true,
     .playedBy = kPut,
     .handMode = "putAll"},
    {.sId = "z10", .family = kItem, .playedBy = PlayForm::GiveRolled, .handMode = "give7"},
    {.sId = "z11",
     .family = kItem,
     .editorSingleCopy = true,
     .sanitiserSingleCopy = true,
     .playedBy = kPut,
     .handMode = "putAll"},
    {.sId = "z12", .family = kItem, .playedBy = kGive, .handMode = "give7", .givenByGifter = true},
    {.sId = "z13", .family = kItem, .playedBy = kGive, .handMode = "giveMyMenNoP"},
    {.sId = "z14",
     .family = kItem,
     .editorSingleCopy = true,
     .sanitiserSingleCopy = true,
     .playedBy = PlayForm::Driver,
     .handMode = "putDriver"},
    {.sId = "z15", .family = kItem, .playedBy = kGive, .handMode = "give7"},
    {.sId = "z16", .family = kItem, .playedBy = kPut, .handMode = "putAllRed"},
    {.sId = "z17", .family = kItem, .playedBy = kGive, .handMode = "giveSausage"},
    {.sId = "z18", .family = kItem, .playedBy = kGive, .handMode = "give7", .givenToOthersToo = true},
    {.sId = "z19", .family = kItem, .playedBy = kGive, .handMode = "giveMyManGray"},
};

// All defaults: put on the piece slot with hand mode "put", moving as a Fighter, no flag set. An
// id such as "a4", which has no row in the table, ends up here. Changing a default in CardRow
// therefore changes these characters and also each table row that leaves that field out.
constexpr CardRow kCharacter{};
// For a "w" id without a row, such as "w15". It can be given like other weapons, but armsWeapon
// and givenByGifter stay false, so it is neither among the weapons handed out at random nor among
// a gifter's items until it gets a row that says so.
constexpr CardRow kPlainWeapon{.family = kWeapon, .playedBy = kGive, .handMode = "give"};
// For a "z" id without a row, such as "z20". PlayForm::None means there is no turn action that
// plays it, although its hand mode still reads "give7".
constexpr CardRow kPlainItem{.family = kItem, .playedBy = PlayForm::None, .handMode = "give7"};

}  // namespace

// Only the first letter counts and the id is not checked: "w", "w99" and "wx" are all weapons. The
// comparison is case-sensitive, and starts_with is false for an empty view, so "" and "W1" both
// come out as Character.
CardFamily CardBehaviours::familyOf(std::string_view sId) {
    if (sId.starts_with('w')) return CardFamily::Weapon;
    if (sId.starts_with('z')) return CardFamily::Item;
    return CardFamily::Character;
}

const CardRow& CardBehaviours::familyRow(CardFamily family) {
    switch (family) {
    case CardFamily::Weapon: return kPlainWeapon;
    case CardFamily::Item: return kPlainItem;
    // Leaves the switch for the return below it, which also covers a value outside the three
    // enumerators, so a reference to a real row comes back in each case. With no default label, a
    // compiler that checks switches can point out a family added later.
    case CardFamily::Character: break;
    }
    return kCharacter;
}

// Needs an exact match of the whole id, so "a" or "a01" does not find the row of "a1". Null is an
// ordinary answer here, as for "a4", and callers have to test for it; row does so and falls back
// to the family.
const CardRow* CardBehaviours::ownRow(std::string_view sId) {
    // Filled once, on the first call, and the language makes that safe when several threads arrive
    // together. The keys are views of the string literals in the table, so they copy no text and
    // cannot dangle.
    static const std::unordered_map<std::string_view, const CardRow*> byId = [] {
        std::unordered_map<std::string_view, const CardRow*> m;
        // The reference matters: the map stores the address of the table's element, and a copy in
        // the loop would leave dangling pointers. emplace keeps an existing entry, so if two rows
        // had the same id, the earlier would win.
        for (const CardRow& r : kRows) m.emplace(r.sId, &r);
        return m;
    }();
    const auto it = byId.find(sId);
    return it == byId.end() ? nullptr : it->second;
}

// Gives a row for whatever id comes in. For "w5" that is its own row with instaKillTenths 4; for
// "a4" it is the shared character row, whose sId is empty. Code that needs the id must keep the
// one it asked with and not read it back from the row.
const CardRow& CardBehaviours::row(std::string_view sId) {
    const CardRow* own = ownRow(sId);
    return own ? *own : familyRow(familyOf(sId));
}

// Covers the table only: the three family rows are not in it, so a card such as "a4" does not turn
// up when looping over this span.
std::span<const CardRow> CardBehaviours::rows() { return kRows; }
