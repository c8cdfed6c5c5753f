// Morale and points of both sides in the duel: the own gain's cap and the amount it sends, the
// opponent's gain without a cap, losses to 0, the points of a new turn with and without an e8 of
// that side on the board, and what each change reports.
#include "duel/Duel.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Side = Duel::Side;

struct Sides : ::testing::Test {
    Duel duel;

    void setMorale(Side s, int morale, unsigned max) {
        duel.side(s).morale = morale;
        duel.side(s).moraleMax = max;
    }
    void put(const char* id, unsigned field, bool enemy) {
        auto p = std::make_shared<DuelPiece>();
        p->sId = id;
        p->isEnemy = enemy;
        duel.board.field(field).piece = p;
    }
    // What the duel reported, one word each: "morale <side> <delta> <value>", "points <side>", "send <text>".
    std::vector<std::string> reported() {
        std::vector<std::string> out;
        for (const DuelEvent& e : duel.takeEvents()) {
            const auto name = [](Side s) { return s == Side::Local ? "own" : "enemy"; };
            if (const auto* m = std::get_if<DuelEvents::MoraleChanged>(&e.what))
                out.push_back(std::string("morale ") + name(m->side) + " " + std::to_string(m->delta) + " " +
                              std::to_string(m->value));
            else if (const auto* p = std::get_if<DuelEvents::PointsChanged>(&e.what))
                out.push_back(std::string("points ") + name(p->side));
            else if (const auto* t = std::get_if<DuelEvents::Send>(&e.what))
                out.push_back("send " + t->text);
            else
                out.push_back("other");
        }
        return out;
    }
};

using Reports = std::vector<std::string>;

}  // namespace

TEST_F(Sides, TheOwnGainStopsAtTheStartAndSendsWhatItTookTheOpponentsTakesAllItIsTold) {
    struct Case {
        const char* name;
        Side side;
        int before;
        unsigned amount;
        int after;
        Reports reports;
    } cases[] = {
        {"own, room for all", Side::Local, 20, 10, 30, {"morale own 10 30", "send MADD,10"}},
        {"own, capped", Side::Local, 28, 10, 33, {"morale own 10 33", "send MADD,5"}},
        {"own, at the cap", Side::Local, 33, 10, 33, {"morale own 10 33", "send MADD,0"}},
        {"own, above the cap stays", Side::Local, 40, 3, 40, {"morale own 3 40", "send MADD,0"}},
        {"own, the widest amount", Side::Local, 1, UINT_MAX, 33, {"morale own 4294967295 33", "send MADD,32"}},
        {"enemy, past the start", Side::Remote, 30, 10, 40, {"morale enemy 10 40"}},
        {"enemy, without wrapping", Side::Remote, 30, UINT_MAX, INT_MAX, {"morale enemy 4294967295 2147483647"}},
        {"nothing to gain", Side::Local, 20, 0, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMorale(c.side, c.before, 33);
        duel.addMorale(c.side, c.amount);
        EXPECT_EQ(duel.side(c.side).morale, c.after);
        EXPECT_EQ(reported(), c.reports);
    }
}

// The gaining device caps where its own losses stand; the other device has the same losses before
// or after the gain arrives. Both end on one number when the receiver adds what was sent.
TEST_F(Sides, BothDevicesEndOnOneMoraleWhateverOrderTheLossesAndTheGainComeIn) {
    struct Case {
        const char* name;
        std::string sender, receiver;  // 'g' a gain of 10, 'l' a loss of 5
    } cases[] = {
        {"loss then gain at the cap, replayed gain first", "lg", "gl"},
        {"gain at the cap then loss, replayed loss first", "gl", "lg"},
        {"two losses around a gain, replayed after both", "lgl", "llg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel sender, receiver;
        sender.side(Side::Local) = receiver.side(Side::Remote) = DuelSide{};
        std::string sent;
        for (char s : c.sender) s == 'g' ? sender.addMorale(Side::Local, 10) : (void)sender.reduceMorale(Side::Local, 5);
        for (const DuelEvent& e : sender.takeEvents())
            if (const auto* t = std::get_if<DuelEvents::Send>(&e.what)) sent = t->text;
        ASSERT_TRUE(sent.starts_with("MADD,"));
        const unsigned carried = static_cast<unsigned>(std::stoul(sent.substr(5)));
        for (char s : c.receiver)
            s == 'g' ? receiver.addMorale(Side::Remote, carried) : (void)receiver.reduceMorale(Side::Remote, 5);
        EXPECT_EQ(receiver.side(Side::Remote).morale, sender.side(Side::Local).morale);
    }
}

TEST_F(Sides, ALossStopsAtZeroAndTellsWhenTheSideHasLost) {
    struct Case {
        const char* name;
        int before;
        unsigned amount;
        int after;
        bool lost;
        Reports reports;
    } cases[] = {
        {"a loss", 20, 5, 15, false, {"morale enemy -5 15"}},
        {"to exactly 0", 5, 5, 0, true, {"morale enemy -5 0"}},
        {"giving up", 33, 99, 0, true, {"morale enemy -99 0"}},
        {"the widest amount", 33, UINT_MAX, 0, true, {"morale enemy -4294967295 0"}},
        {"more after 0", 0, 3, 0, true, {"morale enemy -3 0"}},
        {"nothing to lose", 10, 0, 10, false, {}},
        {"nothing to lose at 0", 0, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMorale(Side::Remote, c.before, 33);
        EXPECT_EQ(duel.reduceMorale(Side::Remote, c.amount), c.lost);
        EXPECT_EQ(duel.side(Side::Remote).morale, c.after);
        EXPECT_EQ(reported(), c.reports);
    }
}

TEST_F(Sides, ANewTurnGrantsOneMoreUpToSixteenAndTheBossPointsWhileTheSideHasAnE8) {
    // turn by turn: whether the own side has an e8 on the board, and the points granted
    struct Turn {
        bool e8;
        unsigned points;
    };
    const std::vector<Turn> turns = {{false, 1}, {false, 2}, {true, 20}, {false, 16}, {false, 16}, {true, 20}};
    DuelSide& own = duel.side(Side::Local);
    duel.side(Side::Remote).pointsTurn = 14;
    put("e8", 2, true);  // the opponent's e8 never counts for the own side
    for (size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE(i);
        duel.board.field(12).piece.reset();
        if (turns[i].e8) put("e8", 12, false);
        duel.newTurnPoints(Side::Local);
        EXPECT_EQ(own.points, turns[i].points);
        EXPECT_EQ(own.pointsTurn, turns[i].points);
        EXPECT_EQ(own.isBoss, turns[i].e8);
        EXPECT_EQ(reported(), Reports{"points own"});
    }
    duel.newTurnPoints(Side::Remote);  // the opponent's side sees its own e8
    EXPECT_TRUE(duel.side(Side::Remote).isBoss);
    EXPECT_EQ(duel.side(Side::Remote).points, 20u);
}

TEST_F(Sides, PaymentsStopAtZeroAndOnlyAChangeIsReported) {
    struct Case {
        unsigned before, pay, after;
        Reports reports;
    } cases[] = {
        {10, 3, 7, {"points enemy"}},
        {3, 5, 0, {"points enemy"}},
        {4, 0, 4, {}},
        {0, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before * 100 + c.pay);
        duel.side(Side::Remote).points = c.before;
        duel.reducePoints(Side::Remote, c.pay);
        EXPECT_EQ(duel.side(Side::Remote).points, c.after);
        EXPECT_EQ(reported(), c.reports);
    }
    duel.side(Side::Local).points = 0;
    duel.pointsOff(Side::Local);  // the end of a turn always tells, so the scarf shows its name
    EXPECT_EQ(reported(), Reports{"points own"});
}
