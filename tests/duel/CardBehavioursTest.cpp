// The card table: every card of the shipped list has a row (its own or its family's), every own
// row names a card of the list, and each rule's flag holds for exactly the cards the rule names.
#include "../support/TextFiles.hpp"

#include "duel/CardBehaviours.hpp"
#include "duel/CardCatalogue.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

// The list is parsed on first use and shared by the tests. The static object lives to the end of
// the run, so references to its cards stay valid.
const CardCatalogue& shipped() {
    static const CardCatalogue c = [] {
        CardCatalogue cat;
        cat.parse(kvtest::shippedCardsXml(), false);
        return cat;
    }();
    return c;
}

// The ids of the shipped list and of the rules, each once.
std::set<std::string> allIds() {
    // The rules' ids are added so that a rule naming a card the list lacks is still checked. The
    // set merges ids found in both.
    std::set<std::string> ids(CardCatalogue::ruleIds().begin(), CardCatalogue::ruleIds().end());
    for (const CardCatalogue::Card& c : shipped().cards()) ids.insert(c.sId);
    return ids;
}

// 6 and 7 are the only special categories; any other number, 0 included, counts as a character.
CardFamily familyOfCategory(unsigned category) {
    return category == 6 ? CardFamily::Weapon : category == 7 ? CardFamily::Item : CardFamily::Character;
}

TEST(CardBehaviours, EveryCardHasARowOfItsFamily) {
    // With an empty list the loop would check nothing and the test would still pass.
    ASSERT_FALSE(shipped().cards().empty());
    for (const CardCatalogue::Card& c : shipped().cards()) {
        const CardRow& r = CardBehaviours::row(c.sId);
        EXPECT_EQ(r.family, familyOfCategory(CardCatalogue::category(c.sId))) << c.sId;
        // A family row has an empty sId. A card may therefore get its own row or its family's, but
        // never the row of another card.
        EXPECT_TRUE(r.sId.empty() || r.sId == c.sId) << c.sId;
    }
}

TEST(CardBehaviours, EveryOwnRowNamesACardOnceWithinItsFamily) {
    std::set<std::string_view> seen;
    for (const CardRow& r : CardBehaviours::rows()) {
        EXPECT_TRUE(shipped().has(r.sId)) << r.sId;
        // insert reports false in second when the id is already there, which is how a doubled row
        // shows up.
        EXPECT_TRUE(seen.insert(r.sId).second) << r.sId << " has two rows";
        EXPECT_EQ(r.family, CardBehaviours::familyOf(r.sId)) << r.sId;
        // Compares addresses: the lookup has to lead to this very row in the table, not to one
        // that looks like it.
        EXPECT_EQ(CardBehaviours::ownRow(r.sId), &r) << r.sId;
        // Holds in both directions: a row thrown at odds needs a table, and any other row must not
        // carry one.
        EXPECT_EQ(r.thrown == ThrowKind::Odds, r.throwOdds != nullptr) << r.sId;
    }
}

TEST(CardBehaviours, IdsWithoutARowTakeTheirFamilysByTheFirstLetter) {
    // w means a weapon, z an item, and anything else a character, even an unknown letter or an
    // empty id. Ids are matched as written, so the leading zero in w01 is enough to miss an own
    // row.
    struct Case {
        const char* id;
        CardFamily family;
        const char* handMode;
    } cases[] = {
        {"a6", CardFamily::Character, "put"}, {"", CardFamily::Character, "put"},
        {"x1", CardFamily::Character, "put"}, {"w15", CardFamily::Weapon, "give"},
        {"w01", CardFamily::Weapon, "give"},  {"z20", CardFamily::Item, "give7"},
        {"z99", CardFamily::Item, "give7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardBehaviours::ownRow(c.id), nullptr) << c.id;
        const CardRow& r = CardBehaviours::row(c.id);
        // The same address is expected, so ids without a row share one family row and no copy is
        // made for them.
        EXPECT_EQ(&r, &CardBehaviours::familyRow(c.family)) << c.id;
        EXPECT_EQ(r.handMode, c.handMode) << c.id;
    }
}

// Each flag holds for exactly the cards that the rule reading it names.
TEST(CardBehaviours, EachFlagHoldsForTheCardsItsRuleNames) {
    // ids must be complete: a card that has the flag without being listed fails the test just like
    // a listed card without it. Changing a flag in the card table therefore means changing its
    // entry here too. Near twins are kept apart on purpose: c8 belongs to editorSingleCopy but not
    // to sanitiserSingleCopy.
    struct Case {
        const char* flag;
        // Takes either a pointer to a bool member, which std::function reads from the row it is
        // given, or a lambda where the rule depends on an enum column.
        std::function<bool(const CardRow&)> holds;
        std::set<std::string> ids;
    } cases[] = {
        {"editorSingleCopy", &CardRow::editorSingleCopy, {"b9", "c8", "z2", "z9", "z11", "z14"}},
        {"sanitiserSingleCopy", &CardRow::sanitiserSingleCopy, {"b9", "z2", "z9", "z11", "z14"}},
        {"instantAttacker", &CardRow::instantAttacker, {"a8", "b1", "b4", "c1", "d7", "e4"}},
        {"instigator", &CardRow::instigator, {"a1", "a3", "b2", "b8", "c5", "d5"}},
        {"carriesNoWeapon", &CardRow::carriesNoWeapon, {"b9", "c8", "d7", "e5", "e9"}},
        {"thrown", [](const CardRow& r) { return r.thrown != ThrowKind::None; }, {"w2", "w9", "w14"}},
        {"thrown at odds", [](const CardRow& r) { return r.thrown == ThrowKind::Odds; }, {"w2", "w9"}},
        {"thrown by damage", [](const CardRow& r) { return r.thrown == ThrowKind::ByDamage; }, {"w14"}},
        {"bouncesThrows", &CardRow::bouncesThrows, {"w12"}},
        {"expertThrower", &CardRow::expertThrower, {"d1"}},
        {"hitsHalfTheTime", &CardRow::hitsHalfTheTime, {"a2"}},
        {"attackIsGift", &CardRow::attackIsGift, {"b9"}},
        {"notGiftTarget", &CardRow::notGiftTarget, {"b9", "d7", "e5", "e9"}},
        {"onlyLevel5AndAnimalsHit", &CardRow::onlyLevel5AndAnimalsHit, {"e8"}},
        {"bossHitter", &CardRow::bossHitter, {"a2"}},
        {"ignoresSmoke", &CardRow::ignoresSmoke, {"a2", "d7", "e9"}},
        {"attacksWomen", &CardRow::attacksWomen, {"d8"}},
        {"outOfWomenAttackerReach", &CardRow::outOfWomenAttackerReach, {"b7"}},
        {"manNotSparingWomen", &CardRow::manNotSparingWomen, {"a2", "b9", "e9"}},
        {"sparedByWomen", &CardRow::sparedByWomen, {"b7"}},
        {"attacksOthers", &CardRow::attacksOthers, {"a2", "e9"}},
        {"lures", &CardRow::lures, {"b5"}},
        {"luredWhateverSex", &CardRow::luredWhateverSex, {"b4"}},
        {"notLured", &CardRow::notLured, {"a2"}},
        {"isDog", &CardRow::isDog, {"b1", "c1"}},
        {"turnsDogsOnDogs", &CardRow::turnsDogsOnDogs, {"a9"}},
        {"curesNoOthers", &CardRow::curesNoOthers, {"c6"}},
        {"curesNoAnimals", &CardRow::curesNoAnimals, {"c6", "c8"}},
        {"curesOnlyWithoutTargets", &CardRow::curesOnlyWithoutTargets, {"c6"}},
        {"oneStep", &CardRow::oneStep, {"d2"}},
        {"notOnTrap", &CardRow::notOnTrap, {"z7"}},
        {"unbribable", &CardRow::unbribable, {"c7"}},
        {"refusesHandItems", &CardRow::refusesHandItems, {"e9"}},
        {"givenToOthersToo", &CardRow::givenToOthersToo, {"z5", "z18"}},
        {"armsWeapon", &CardRow::armsWeapon, {"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10", "w11"}},
        {"givenByGifter",
         &CardRow::givenByGifter,
         {"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10", "w11", "w13", "z12"}},
        {"played by put",
         [](const CardRow& r) { return r.playedBy == PlayForm::Put && r.family != CardFamily::Character; },
         {"z1", "z7", "z8", "z9", "z11", "z16"}},
        {"played by give",
         [](const CardRow& r) { return r.playedBy == PlayForm::Give && r.family != CardFamily::Weapon; },
         {"z2", "z3", "z4", "z5", "z6", "z12", "z13", "z15", "z17", "z18", "z19"}},
        {"played rolled", [](const CardRow& r) { return r.playedBy == PlayForm::GiveRolled; }, {"z10"}},
        {"played by driving", [](const CardRow& r) { return r.playedBy == PlayForm::Driver; }, {"z14"}},
    };
    const std::set<std::string> ids = allIds();
    for (const Case& c : cases) {
        // Collected through row(id), so a flag set on a family row would show up for each card
        // that falls back to it. An id listed above but absent from allIds can never be collected
        // and makes the comparison fail.
        std::set<std::string> holding;
        for (const std::string& id : ids)
            if (c.holds(CardBehaviours::row(id))) holding.insert(id);
        EXPECT_EQ(holding, c.ids) << c.flag;
    }
}

// The columns that hold a value rather than a flag: every card whose row differs from its
// family's, with the value.
TEST(CardBehaviours, EachValueColumnDiffersFromItsFamilyForTheCardsItsRuleNames) {
    // Values are turned into text so that strings, numbers and enums fit in one table. Enums go
    // through int on both sides, so renumbering them does not break the test.
    struct Case {
        const char* column;
        std::function<std::string(const CardRow&)> value;
        // Only departures from the family are listed. w13 is here with giveMuzzle because weapons
        // have give, while a card whose own row repeats the family's value must be left out.
        std::map<std::string, std::string> ids;
    } cases[] = {
        {"handMode",
         [](const CardRow& r) { return std::string(r.handMode); },
         {{"a7", "putAllEmptyAndTrap"},
          {"w13", "giveMuzzle"},
          {"z1", "putAll"},
          {"z2", "giveBribery"},
          {"z7", "put"},
          {"z8", "put"},
          {"z9", "putAll"},
          {"z11", "putAll"},
          {"z13", "giveMyMenNoP"},
          {"z14", "putDriver"},
          {"z16", "putAllRed"},
          {"z17", "giveSausage"},
          {"z19", "giveMyManGray"}}},
        {"pieceKind",
         [](const CardRow& r) { return std::to_string(static_cast<int>(r.pieceKind)); },
         {{"b9", std::to_string(static_cast<int>(PieceKind::Gifter))},
          {"c6", std::to_string(static_cast<int>(PieceKind::FighterHealer))},
          {"c8", std::to_string(static_cast<int>(PieceKind::Healer))},
          {"b4", std::to_string(static_cast<int>(PieceKind::HealerAsOther))}}},
        {"instaKillTenths",
         [](const CardRow& r) { return std::to_string(r.instaKillTenths); },
         {{"w5", "4"}, {"w6", "3"}, {"w7", "3"}, {"w10", "6"}, {"w11", "2"}}},
        {"alwaysMayAttack",
         [](const CardRow& r) { return std::string(r.alwaysMayAttack); },
         {{"a2", "d6"}, {"c5", "d6"}, {"a8", "b7"}}},
        {"notPutWhileStands", [](const CardRow& r) { return std::string(r.notPutWhileStands); }, {{"e3", "e5"}}},
        {"slot",
         [](const CardRow& r) { return std::to_string(static_cast<int>(r.slot)); },
         {{"z7", std::to_string(static_cast<int>(DuelBoard::Slot::Trap))},
          {"z8", std::to_string(static_cast<int>(DuelBoard::Slot::Dung))}}},
    };
    const std::set<std::string> ids = allIds();
    for (const Case& c : cases) {
        std::map<std::string, std::string> differing;
        for (const std::string& id : ids) {
            const std::string v = c.value(CardBehaviours::row(id));
            // The family is worked out from the id, so the comparison also works for a card that
            // has no row. Such a card is compared with its own family row and never differs.
            if (v != c.value(CardBehaviours::familyRow(CardBehaviours::familyOf(id)))) differing[id] = v;
        }
        EXPECT_EQ(differing, c.ids) << c.column;
    }
}

// Every character is put, every weapon given; an item is played as its row says.
TEST(CardBehaviours, FamiliesPlayTheirCardsByOneForm) {
    for (const std::string& id : allIds()) {
        const CardRow& r = CardBehaviours::row(id);
        // Characters and weapons have one fixed form per family. For items it is enough that some
        // form is set, as the flag table above already says which item uses which.
        switch (r.family) {
        case CardFamily::Character: EXPECT_EQ(r.playedBy, PlayForm::Put) << id; break;
        case CardFamily::Weapon: EXPECT_EQ(r.playedBy, PlayForm::Give) << id; break;
        case CardFamily::Item: EXPECT_NE(r.playedBy, PlayForm::None) << id; break;
        }
    }
    // The item family has no form of its own, so an item in the list needs a row. An id like z20,
    // which falls back to the family, would get None and fail the check in the loop as soon as it
    // was listed.
    EXPECT_EQ(CardBehaviours::familyRow(CardFamily::Item).playedBy, PlayForm::None);
}

// Compares addresses, which ties each weapon to its own table: swapping the two pointers would
// fail here even if the tables held equal numbers.
TEST(CardBehaviours, WeaponsThrownAtOddsReadTheirOwnTable) {
    EXPECT_EQ(CardBehaviours::row("w2").throwOdds, &ThrowOdds::kKnife);
    EXPECT_EQ(CardBehaviours::row("w9").throwOdds, &ThrowOdds::kBottles);
}

}  // namespace
