// Whole duels between two clients in one process: the bot plays both sides through the pointer,
// the relay carries every action across, and after every quiet point the boards mirror each other.
#include "Bot.hpp"

#include "support/Screenshots.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using lockstep::Bot;
using LockstepDuel = lockstep::Duel;
using lockstep::Transport;

constexpr double kMaxMatch = 3600;  // virtual seconds

void playSeeds(Transport t, std::initializer_list<uint64_t> seeds) {
    for (uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LockstepDuel d({.seed = seed, .transport = t});
        ASSERT_TRUE(d.toPlay());
        Bot bot(d, seed * 31);
        const lockstep::MatchResult m = lockstep::playMatch(d, bot, kMaxMatch);
        EXPECT_EQ(m.diff, "") << d.log();
        EXPECT_TRUE(m.over) << d.log();
        EXPECT_TRUE(lockstep::resultsAgree(m.resultA, m.resultB)) << m.resultA << " / " << m.resultB;
        EXPECT_GT(bot.stats.actions, 10u);
        std::cout << "seed " << seed << ": " << bot.stats.actions << " actions, " << bot.stats.turnsEnded
                  << " turns, " << bot.stats.messages << " messages, " << bot.stats.gaveUp << " given up, "
                  << m.quietPoints << " quiet points, " << m.seconds << " s, " << m.resultA << "/" << m.resultB
                  << "\n";
    }
}

TEST(Lockstep, InOrder) { playSeeds(Transport::InOrder, {1, 2, 3}); }
TEST(Lockstep, Delayed) { playSeeds(Transport::Delaying, {4}); }
TEST(Lockstep, Duplicated) { playSeeds(Transport::Duplicating, {5}); }
TEST(Lockstep, Reordered) { playSeeds(Transport::Reordering, {6}); }
// a turn runs out while an instant kill is under way on the own device
TEST(Lockstep, TurnRunsOutMidBlow) { playSeeds(Transport::Reordering, {66}); }
// matches that seek the rarer forms: e9 chains, megaphone messages, a give-up taken through its
// notice (seed 7), a pile run out of people (seed 17)
TEST(Lockstep, SeekingTheRarerForms) { playSeeds(Transport::InOrder, {7, 17}); }

}  // namespace

// A piece leaves the screen (isUnloading) at the end of its picture, later than the rules take it
// off the board. Every frame of whole matches shows that the rules never find a leaving piece
// where they look for pieces, on the fields, and that a character leaves only dead or already off
// the board, so the rules that hold on to a piece (e2's fixed victims, a weapon's thief) see it gone
// by its death alone. Every piece seen on a field is kept to be watched to its end.
TEST(LockstepLeaving, NoFieldHoldsALeavingPieceAndACharacterLeavesOnlyDeadOrOffTheBoard) {
    for (uint64_t seed : {2u, 7u, 17u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LockstepDuel d({.seed = seed});
        ASSERT_TRUE(d.toPlay());
        Bot bot(d, seed * 31);
        struct Watched {
            std::shared_ptr<McMini> piece;
            bool character = false;
            bool leaving = false;
        };
        std::vector<Watched> watched[2];
        std::string fault;
        unsigned leftDead = 0, leftOffBoard = 0;
        d.onFrame = [&] {
            kvtest::BattleClient* sides[2] = {&d.a, &d.b};
            for (int k = 0; k < 2; ++k) {
                McGame& g = sides[k]->game();
                if (g.isGameOver) continue;  // the end clears the board whole
                for (auto& f : g.fields_array)
                    for (const std::shared_ptr<McMini>* slot : {&f->mini_mc, &f->trap_mc, &f->shit_mc}) {
                        const std::shared_ptr<McMini>& p = *slot;
                        if (!p) continue;
                        if (p->isUnloading)
                            fault += "field " + std::to_string(f->index) + " holds a leaving " + p->sId + "\n";
                        auto same = [&p](const Watched& w) { return w.piece == p; };
                        if (std::none_of(watched[k].begin(), watched[k].end(), same))
                            watched[k].push_back({p, slot == &f->mini_mc, false});
                    }
                for (Watched& w : watched[k]) {
                    if (w.leaving || !w.piece->isUnloading) continue;
                    w.leaving = true;
                    if (!w.character) continue;
                    if (w.piece->isDeath)
                        ++leftDead;
                    else if (w.piece->piece()->field == -1)
                        ++leftOffBoard;
                    else
                        fault += w.piece->sId + " left alive from field " +
                                 std::to_string(w.piece->piece()->field) + "\n";
                }
            }
        };
        const lockstep::MatchResult m = lockstep::playMatch(d, bot, kMaxMatch);
        EXPECT_EQ(m.diff, "") << d.log();
        EXPECT_TRUE(m.over);
        EXPECT_EQ(fault, "");
        EXPECT_GT(leftDead, 0u) << "the matches saw deaths";
        std::cout << "seed " << seed << ": " << leftDead << " left dead, " << leftOffBoard << " off the board\n";
    }
}

// The check itself: a board that differs, a refused action or a draw on the replaying side is seen.
TEST(LockstepHarness, SeesWhatDiffers) {
    LockstepDuel d({.seed = 9});
    ASSERT_TRUE(d.toPlay());
    Bot bot(d, 9);
    // play until a piece stands on the board
    auto anyPiece = [&d] {
        for (auto& f : d.b.game().fields_array)
            if (f->mini_mc) return f->mini_mc;
        return std::shared_ptr<McMini>();
    };
    for (int i = 0; i < 40 && !anyPiece(); ++i) {
        ASSERT_TRUE(d.runUntil([&d] { return d.quiet(); }, 120));
        bot.step();
        d.acted();
    }
    EXPECT_EQ(bot.targetsDiffer, "");
    ASSERT_TRUE(d.runUntil([&d] { return d.quiet(); }, 120));
    ASSERT_EQ(d.mirrorDiff(), "");
    auto p = anyPiece();
    ASSERT_TRUE(p);
    p->setHealth(p->health() + 1);
    EXPECT_NE(d.mirrorDiff().find("field "), std::string::npos);
    p->setHealth(p->health() - 1);
    ASSERT_EQ(d.mirrorDiff(), "");

    // a slot view written past its model
    McField& f = *p->field_mc();
    auto shown = f.mini_mc;
    f.mini_mc.reset();
    EXPECT_NE(d.mirrorDiff().find("the view's slots are not the model's"), std::string::npos);
    f.mini_mc = shown;
    ASSERT_EQ(d.mirrorDiff(), "");

    ASSERT_TRUE(d.onTurn());
    d.other(*d.onTurn()).main().jux->random();
    EXPECT_NE(d.mirrorDiff().find("drew off turn"), std::string::npos);
}

// Both screens in the middle of a match with their pictures, for a person to look at: the same
// battle from each side.
TEST(LockstepRender, BothSidesMidMatch) {
    LockstepDuel d({.seed = 2, .pictures = true});
    ASSERT_TRUE(d.toPlay());
    Bot bot(d, 2 * 31);
    while (bot.stats.turnsEnded < 12) {
        ASSERT_TRUE(d.runUntil([&d] { return d.quiet(); }, 120));
        ASSERT_EQ(d.mirrorDiff(), "");
        bot.step();
        d.acted();
    }
    ASSERT_TRUE(d.runUntil([&d] { return d.quiet(); }, 120));
    const std::string dir = std::string(KV_ASSET_DIR) + "/../test-output";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(d.a.client.stage.saveScreenshot(kvtest::shotPath(dir, "lockstep_a.png")));
    EXPECT_TRUE(d.b.client.stage.saveScreenshot(kvtest::shotPath(dir, "lockstep_b.png")));
}
