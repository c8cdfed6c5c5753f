// Whole duels between two clients in one process: the bot plays both sides through the pointer,
// the relay carries every action across, and after every quiet point the boards mirror each other.
#include "Bot.hpp"

#include "support/Screenshots.hpp"

#include <gtest/gtest.h>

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
