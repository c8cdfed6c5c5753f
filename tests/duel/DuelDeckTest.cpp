// The own deck in the model: the hand kept by deck places (two copies of one id are two cards), the
// exchange's new order carrying the hand and the unreported draw with it, and the duel's start.
#include "duel/Duel.hpp"
#include "duel/DuelDeck.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Side = Duel::Side;
using Ids = std::vector<std::string>;
using Places = std::vector<size_t>;

}  // namespace

TEST(DuelDeck, TheHandIsKeptByPlaceSoTwoCopiesOfACardAreTwoCards) {
    DuelDeck d;
    d.set({"a3", "b2", "a3", "z7"});
    d.hold(0);
    d.hold(2);
    EXPECT_EQ(d.hand(), (Places{0, 2}));
    EXPECT_EQ(d.handIds(), (Ids{"a3", "a3"}));
    d.release(0);  // one a3 played: the other stays
    EXPECT_EQ(d.hand(), (Places{2}));
    EXPECT_EQ(d.handCount(), 1u);
    // places past the deck hold nothing and change nothing
    d.hold(9);
    d.release(9);
    EXPECT_FALSE(d.inHand(9));
    EXPECT_EQ(d.hand(), (Places{2}));
    // a new deck starts with an empty hand
    d.set({"e9"});
    EXPECT_EQ(d.handCount(), 0u);
    EXPECT_FALSE(d.drawnUnreported());
}

TEST(DuelDeck, TheUnreportedDrawIsForgottenWhenReportedOrWhenTheCardLeaves) {
    struct Case {
        const char* what;
        void (*after)(DuelDeck&);
        bool stillUnreported;
    } cases[] = {
        {"drawn only", [](DuelDeck&) {}, true},
        {"reported", [](DuelDeck& d) { d.reported(); }, false},
        {"sent back", [](DuelDeck& d) { d.release(2); }, false},
        {"another card played", [](DuelDeck& d) { d.release(0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DuelDeck d;
        d.set({"a1", "a2", "a3", "a4"});
        d.hold(0);
        d.hold(1);
        d.drawn(2);
        EXPECT_TRUE(d.inHand(2));
        c.after(d);
        EXPECT_EQ(d.drawnUnreported().has_value(), c.stillUnreported);
        if (c.stillUnreported) {
            EXPECT_EQ(*d.drawnUnreported(), 2u);
        }
    }
}

TEST(DuelDeck, ANewOrderCarriesTheHandMarksAndTheUnreportedDraw) {
    DuelDeck d;
    d.set({"a1", "a2", "a3", "a4", "a5"});
    d.hold(0);
    d.drawn(3);
    d.reorder({3, 1, 4, 0, 2});
    EXPECT_EQ(d.ids(), (Ids{"a4", "a2", "a5", "a1", "a3"}));
    EXPECT_EQ(d.handIds(), (Ids{"a4", "a1"}));
    ASSERT_TRUE(d.drawnUnreported());
    EXPECT_EQ(*d.drawnUnreported(), 0u) << "the drawn card moved to the front";
    // an order that is no permutation of the deck is refused whole
    const std::vector<Places> bad = {{0, 1, 2, 3}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 5}, {}};
    for (const Places& order : bad) {
        d.reorder(order);
        EXPECT_EQ(d.ids(), (Ids{"a4", "a2", "a5", "a1", "a3"})) << order.size();
        EXPECT_EQ(d.handIds(), (Ids{"a4", "a1"}));
    }
}

// Every part of a duel's state back to its start, with the sides and the counters still the
// records the widgets are bound to; the turn as the pairing gave it.
TEST(DuelBegin, ResetsTheDuelInPlaceAndKeepsTheTurn) {
    Duel d;
    const std::shared_ptr<DuelSide> local = d.sidePtr(Side::Local), remote = d.sidePtr(Side::Remote);
    const std::shared_ptr<DuelStats> stats = d.statsPtr();
    auto kept = std::make_shared<DuelPiece>();
    kept->sId = "c4";
    d.board.field(3).piece = kept;
    d.board.field(7).trap = std::make_shared<DuelPiece>();
    d.board.field(12).dung = std::make_shared<DuelPiece>();
    d.arriving.push_back(kept);
    d.setup.proposeEnemyMorale = 99;
    d.setup.isQS = true;
    d.isGameOver = true;
    d.szajbusKillCounter = 2;
    d.nextIndex = 5;
    d.deck.set({"a1", "a2", "a3", "a4", "a5", "a6"});
    d.deck.drawn(4);
    d.side(Side::Local).morale = 12;
    d.side(Side::Local).points = 4;
    d.side(Side::Remote).handCount = 6;
    d.side(Side::Remote).restCard = 2;
    d.side(Side::Remote).revealedHand = {"e9"};
    d.timeDiv = 6;
    d.isAnyAction = true;
    d.stats().kill = 3;
    d.stats().points = 9;
    d.setTurn(Side::Local);

    d.begin();

    for (unsigned i = 0; i < DuelBoard::kFields; ++i) {
        const DuelField& f = d.board.field(i);
        EXPECT_FALSE(f.piece || f.trap || f.dung) << i;
    }
    EXPECT_EQ(kept->sId, "c4") << "a record held elsewhere stays whole";
    EXPECT_TRUE(d.arriving.empty());
    EXPECT_EQ(d.setup.proposeEnemyMorale, 0u);
    EXPECT_FALSE(d.setup.isQS);
    EXPECT_FALSE(d.isGameOver);
    EXPECT_EQ(d.szajbusKillCounter, 0u);
    EXPECT_EQ(d.nextIndex, 0u);
    EXPECT_EQ(d.deck.size(), 0u);
    EXPECT_FALSE(d.deck.drawnUnreported());
    EXPECT_EQ(d.side(Side::Local).morale, DuelSide{}.morale);
    EXPECT_EQ(d.side(Side::Local).points, 0u);
    EXPECT_EQ(d.side(Side::Remote).handCount, 0u);
    EXPECT_EQ(d.side(Side::Remote).restCard, DuelSide::kPileUnknown);
    EXPECT_TRUE(d.side(Side::Remote).revealedHand.empty());
    EXPECT_EQ(d.timeDiv, 1u);
    EXPECT_FALSE(d.isAnyAction);
    EXPECT_EQ(d.stats().kill, 0u);
    EXPECT_EQ(d.stats().points, 0u);
    EXPECT_EQ(d.sidePtr(Side::Local), local);
    EXPECT_EQ(d.sidePtr(Side::Remote), remote);
    EXPECT_EQ(d.statsPtr(), stats);
    EXPECT_EQ(d.turn(), Side::Local);
}
