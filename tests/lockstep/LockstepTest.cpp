// Whole duels between two clients in one process: the bot plays both sides through the pointer,
// the relay carries every action across, and after every quiet point the boards mirror each other.
#include "Bot.hpp"

#include <gtest/gtest.h>

namespace {

using lockstep::Bot;
using lockstep::Duel;
using lockstep::Transport;

void playSeeds(Transport t, std::initializer_list<uint64_t> seeds) {
    for (uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Duel d({.seed = seed, .transport = t});
        ASSERT_TRUE(d.toPlay());
        Bot bot(d, seed * 31);
        unsigned quiet = 0;
        const std::string diff = lockstep::playMatch(d, bot, 1200, &quiet);
        EXPECT_EQ(diff, "") << d.log();
        EXPECT_GT(bot.stats.actions, 0u) << d.log();
    }
}

TEST(Lockstep, InOrder) { playSeeds(Transport::InOrder, {1, 2, 3}); }
TEST(Lockstep, Delayed) { playSeeds(Transport::Delaying, {4}); }
TEST(Lockstep, Duplicated) { playSeeds(Transport::Duplicating, {5}); }
TEST(Lockstep, Reordered) { playSeeds(Transport::Reordering, {6}); }

}  // namespace
