// The game's random source as the rules draw from it: one number per range or coin, kept inside
// [0, 1); shuffles that keep the elements and reach every order.
#include "duel/DuelRandom.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

// Answers the scripted numbers in turn (the last one again once they run out) and counts them.
class Scripted : public DuelRandom {
public:
    explicit Scripted(std::vector<double> script) : script_(std::move(script)) {}
    unsigned drawn = 0;

protected:
    double next() override { return script_[std::min<size_t>(drawn++, script_.size() - 1)]; }

private:
    std::vector<double> script_;
};

// Uniform numbers from a seeded engine.
class Streamed : public DuelRandom {
public:
    explicit Streamed(uint64_t seed) : engine_(seed) {}

protected:
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    std::mt19937_64 engine_;
};

TEST(DuelRandom, RangesAndCoinsFromOneDrawEach) {
    struct Case { double r; int low, high, expected; } cases[] = {
        {0.0, 100, 999, 100}, {0.999999, 100, 999, 999}, {0.0, 1, 2, 1}, {0.4999, 1, 2, 1}, {0.5, 1, 2, 2},
        {0.99, 0, 0, 0},      {0.0, 0, 1000, 0},         {0.7, 1, 10, 8},
        // whatever the source answers stays in range
        {1.0, 0, 1000, 1000}, {7.5, 1, 10, 10},          {-0.2, 1, 10, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1, 10, 1},
    };
    for (auto c : cases) {
        Scripted r({c.r});
        EXPECT_EQ(r.randRange(c.low, c.high), c.expected) << "r " << c.r << " in " << c.low << ".." << c.high;
        EXPECT_EQ(r.drawn, 1u);
    }
    Scripted coin({0.7, 0.5, 0.50001});
    EXPECT_EQ(coin.randomize(), 1);
    EXPECT_EQ(coin.randomize(), -1);  // exactly a half is tails
    EXPECT_EQ(coin.randomize(), 1);
    EXPECT_EQ(coin.drawn, 3u);
    Scripted one({0.25});
    EXPECT_DOUBLE_EQ(one.randRange(0.0, 3.0), 1.0);
}

TEST(DuelRandom, ShuffleKeepsTheElementsAndReachesEveryOrder) {
    Streamed r(9);
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 2000; ++i) {
        std::vector<int> v{1, 2, 3, 4};
        r.shuffle(v);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3, 4}));
        orders.insert(v);
    }
    EXPECT_EQ(orders.size(), 24u);
    std::vector<int> none, one{7};
    r.shuffle(none);
    r.shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace
