// Whole duels between two clients in one process: the bot plays both sides through the pointer,
// the relay carries every action across, and after every quiet point the boards mirror each other.
#include "Bot.hpp"

#include <gtest/gtest.h>

namespace {

using lockstep::Bot;
using lockstep::Duel;
using lockstep::Transport;

constexpr double kMaxMatch = 3600;  // virtual seconds

void playSeeds(Transport t, std::initializer_list<uint64_t> seeds) {
    for (uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Duel d({.seed = seed, .transport = t});
        ASSERT_TRUE(d.toPlay());
        Bot bot(d, seed * 31);
        const lockstep::MatchResult m = lockstep::playMatch(d, bot, kMaxMatch);
        EXPECT_EQ(m.diff, "") << d.log();
        EXPECT_TRUE(m.over) << d.log();
        EXPECT_TRUE(lockstep::resultsAgree(m.resultA, m.resultB)) << m.resultA << " / " << m.resultB;
        EXPECT_GT(bot.stats.actions, 10u);
        std::cout << "seed " << seed << ": " << bot.stats.actions << " actions, " << bot.stats.turnsEnded
                  << " turns, " << m.quietPoints << " quiet points, " << m.seconds << " s, " << m.resultA << "/"
                  << m.resultB << "\n";
    }
}

TEST(Lockstep, InOrder) { playSeeds(Transport::InOrder, {1, 2, 3}); }
TEST(Lockstep, Delayed) { playSeeds(Transport::Delaying, {4}); }
TEST(Lockstep, Duplicated) { playSeeds(Transport::Duplicating, {5}); }
TEST(Lockstep, Reordered) { playSeeds(Transport::Reordering, {6}); }

}  // namespace
