// The pure rules of the set-up: agreement, the exchange, the "am" and "ac" forms.
#include "duel/SetupRules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

TEST(Agreement, EveryPairInBothOrders) {
    struct Row { unsigned a, b, morale; };
    const Row rows[] = {{33, 33, 33}, {33, 66, 49}, {33, 99, 66}, {66, 66, 66}, {66, 99, 83}, {99, 99, 99}};
    for (const Row& r : rows) {
        EXPECT_EQ(SetupRules::startingMorale(r.a, r.b), r.morale) << r.a << "+" << r.b;
        EXPECT_EQ(SetupRules::startingMorale(r.b, r.a), r.morale) << r.b << "+" << r.a;
    }
}

TEST(AmForm, WrittenAndReadBack) {
    EXPECT_EQ(SetupRules::formatAM(66, true), "am,66,y");
    EXPECT_EQ(SetupRules::formatAM(33, false), "am,33,n");
    struct Row { const char* text; bool ok; unsigned proposal; bool qs; };
    const Row rows[] = {
        {"am,66,y", true, 66, true},  {"am,33,n", true, 33, false}, {"am,99,y", true, 99, true},
        {"am,99", true, 99, false},    {"am,99,x", true, 99, false}, {"am,50,y", false, 0, false},
        {"am,6,y", false, 0, false},   {"am,", false, 0, false},     {"am,ab,y", false, 0, false},
        {"am,00,y", false, 0, false},  {"ma,66,y", false, 0, false},
    };
    for (const Row& r : rows) {
        auto am = SetupRules::parseAM(r.text);
        ASSERT_EQ(am.has_value(), r.ok) << r.text;
        if (!r.ok) continue;
        EXPECT_EQ(am->proposal, r.proposal) << r.text;
        EXPECT_EQ(am->quickStart, r.qs) << r.text;
    }
}

TEST(AcForm, DeckNameWithSeparatorsArrivesWhole) {
    const unsigned colours[4] = {6, 0, 3, 12};
    const std::string text = SetupRules::formatAC({"a1", "c3", "b2"}, colours, "Bad|Boys, Inc");
    EXPECT_EQ(text, "ac|a1,c3,b2|6,1,3,12,Bad|Boys, Inc");
    auto ac = SetupRules::parseAC(text);
    ASSERT_TRUE(ac);
    EXPECT_EQ(ac->hand, (std::vector<std::string>{"a1", "c3", "b2"}));
    ASSERT_EQ(ac->look.size(), 6u);
    EXPECT_EQ(ac->look[0], "6");
    EXPECT_EQ(ac->look[3], "12");
    // the scarf joins the name's pieces again with ","
    EXPECT_EQ(ac->look[4] + "," + ac->look[5], "Bad|Boys, Inc");
}

TEST(AcForm, KeepsTheTransportSeparatorsOut) {
    const unsigned colours[4] = {1, 1, 1, 1};
    const std::string text = SetupRules::formatAC({"a1"}, colours, "#1=best");
    EXPECT_EQ(text.find('#'), std::string::npos);
    EXPECT_EQ(text.find('='), std::string::npos);
    EXPECT_EQ(text, "ac|a1|1,1,1,1,1best");
}

TEST(AcForm, HandListIsClampedAndEmptyIdsDropped) {
    auto ac = SetupRules::parseAC("ac|a1,,a3,a6,b1,b2,b3,b4,c3,c4|1,1,1,1,X");
    ASSERT_TRUE(ac);
    EXPECT_EQ(ac->hand, (std::vector<std::string>{"a1", "a3", "a6", "b1", "b2", "b3", "b4"}));
    auto empty = SetupRules::parseAC("ac||1,1,1,1,X");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->hand.empty());
    EXPECT_FALSE(SetupRules::parseAC("ax|a1|1,1,1,1,X"));
}

// --- the exchange

std::vector<SetupRules::Card> deckOf(const std::vector<std::string>& ids) {
    std::vector<SetupRules::Card> d;
    for (auto& id : ids) {
        const unsigned level = id[0] == 'w' ? 6 : id[0] == 'z' ? 7 : static_cast<unsigned>(id[0] - 'a' + 1);
        d.push_back({id, static_cast<unsigned>(std::stoul(id.substr(1))) % 7, level});
    }
    return d;
}

std::vector<std::string> idsOf(const std::vector<SetupRules::Card>& deck, const std::vector<size_t>& order) {
    std::vector<std::string> out;
    for (size_t p : order) out.push_back(deck[p].id);
    return out;
}

const auto noShuffle = [](std::vector<size_t>&) {};

TEST(Exchange, FreeTakesFromTheEndSkippingCopiesAndPutsTheRestBack) {
    // hand a1 a2 a3 (a2 and a3 marked); the deck ends with a1, a2, b1, a3, b2
    auto deck = deckOf({"a1", "a2", "a3", "c1", "c2", "a1", "a2", "b1", "a3", "b2"});
    auto ex = SetupRules::exchange(deck, {false, true, true}, false, noShuffle);
    // slot 2 takes b2; slot 3 skips a3 (given back), takes b1
    EXPECT_EQ(idsOf(deck, ex.order),
              (std::vector<std::string>{"a1", "b2", "b1", "c1", "c2", "a1", "a2", "a3", "a2", "a3"}));
    EXPECT_EQ(ex.replaced, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(ex.replacedCount, 2u);
}

TEST(Exchange, GoodTakesTheCheapestCandidatesCharactersFirst) {
    std::vector<SetupRules::Card> deck = {{"c3", 4, 3}, {"c4", 4, 3}, {"b2", 3, 2}, {"c5", 5, 3},
                                          {"w1", 0, 6}, {"a5", 1, 1}, {"a3", 1, 1}, {"b1", 3, 2}};
    // kept c3; given back c4, b2: candidates by cost 0, 1 (a5, a3), so the 0-cost weapon waits
    EXPECT_EQ(SetupRules::candidates(deck, {"c3"}, {"c4", "b2"}), (std::vector<std::string>{"a5", "a3"}));
    auto ex = SetupRules::exchange(deck, {false, true, true}, true, noShuffle);
    // b1 skipped, a3 and a5 taken; then the skipped card and the given-back ones at the end
    EXPECT_EQ(idsOf(deck, ex.order), (std::vector<std::string>{"c3", "a3", "a5", "c5", "w1", "b1", "c4", "b2"}));
    EXPECT_EQ(ex.replacedCount, 2u);
}

TEST(Exchange, GoodFallsBackToWeaponsAndSpecials) {
    std::vector<SetupRules::Card> deck = {{"c3", 4, 3}, {"c4", 4, 3}, {"c3", 4, 3}, {"z7", 2, 7}, {"w1", 3, 6}};
    EXPECT_EQ(SetupRules::candidates(deck, {"c3"}, {"c4"}), (std::vector<std::string>{"z7"}));
}

TEST(Exchange, GoodMayDealBothCopiesOfACandidate) {
    std::vector<SetupRules::Card> deck = {{"c3", 4, 3}, {"c4", 4, 3}, {"b2", 3, 2}, {"c5", 5, 3},
                                          {"a3", 1, 1}, {"a3", 1, 1}};
    auto ex = SetupRules::exchange(deck, {false, true, true}, true, noShuffle);
    auto ids = idsOf(deck, ex.order);
    EXPECT_EQ(ids[1], "a3");
    EXPECT_EQ(ids[2], "a3");
}

TEST(Exchange, SearchIsBoundedAndASlotWithoutAFitKeepsItsCard) {
    // behind the hand only copies of hand cards: nothing fits, nothing changes, nothing is lost
    auto deck = deckOf({"a1", "a2", "a3", "a1", "a2", "a3", "a1"});
    auto ex = SetupRules::exchange(deck, {true, true, true}, false, noShuffle);
    EXPECT_EQ(ex.replacedCount, 0u);
    EXPECT_EQ(ex.replaced, (std::vector<bool>{false, false, false}));
    auto ids = idsOf(deck, ex.order);
    std::multiset<std::string> before, after(ids.begin(), ids.end());
    for (auto& c : deck) before.insert(c.id);
    EXPECT_EQ(before, after);
    EXPECT_EQ(ids[0], "a1");
    EXPECT_EQ(ids[1], "a2");
    EXPECT_EQ(ids[2], "a3");
}

// Over many seeded decks: the free exchange never deals a copy of a kept or given-back card, the
// first four positions stay, a given-back card is never the starter's first draw, nothing is lost.
TEST(Exchange, FreeExchangeInvariantsOverSeededDecks) {
    static const char* pool[] = {"a1", "a2", "a3", "a4", "a5", "a6", "b1", "b2", "b3", "b4", "b5", "b6",
                                 "c3", "c4", "c5", "w1", "w3", "z7", "z8", "z5"};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        std::vector<std::string> ids;
        const size_t n = 30 + rng() % 11;  // the pool holds two copies of 20 ids
        std::map<std::string, int> copies;
        while (ids.size() < n) {
            std::string id = pool[rng() % std::size(pool)];
            if (copies[id] < 2) {
                ++copies[id];
                ids.push_back(id);
            }
        }
        auto deck = deckOf(ids);
        const size_t handSize = 3 + seed % 2;
        std::vector<bool> marked(handSize);
        for (auto&& m : marked) m = rng() % 2;
        auto ex = SetupRules::exchange(deck, marked, false, [&rng](std::vector<size_t>& v) {
            std::shuffle(v.begin(), v.end(), rng);
        });
        auto out = idsOf(deck, ex.order);
        std::multiset<std::string> a(ids.begin(), ids.end()), b(out.begin(), out.end());
        ASSERT_EQ(a, b) << "seed " << seed;
        std::vector<std::string> kept, given;
        for (size_t i = 0; i < handSize; ++i) (marked[i] ? given : kept).push_back(ids[i]);
        for (size_t i = 0; i < handSize; ++i) {
            if (!ex.replaced[i]) {
                EXPECT_EQ(out[i], ids[i]) << "seed " << seed;
                continue;
            }
            EXPECT_TRUE(marked[i]);
            EXPECT_EQ(std::count(given.begin(), given.end(), out[i]), 0) << "seed " << seed;
            EXPECT_EQ(std::count(kept.begin(), kept.end(), out[i]), 0) << "seed " << seed;
            kept.push_back(out[i]);
        }
        // the fourth card is the starting player's first draw: never a given-back card
        if (handSize == 3 && std::find(marked.begin(), marked.end(), true) != marked.end()) {
            EXPECT_EQ(out[3], ids[3]) << "seed " << seed;
        }
    }
}

}  // namespace
