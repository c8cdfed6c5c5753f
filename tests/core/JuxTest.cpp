/*
 * Checks Jux's stateless helpers (range mapping, geometry, trace output) and the random numbers
 * and time that each Jux object keeps for itself. The helpers are called with plain values and
 * compared with tables. The object tests build a Jux on an AdjustableClock, so time moves only
 * when a test moves it. Draws are controlled either by a constructor seed or by setRandomSource,
 * which replaces the generator with numbers the test supplies. Stream and BareRandom feed a second
 * generator the same numbers, so results and the count of numbers used can be compared.
 */
#include "core/Jux.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Clock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// A clock whose wall time can be set back while its monotonic time runs on.
class AdjustableClock final : public rt::Clock {
public:
    double now() const override { return mono; }
    int64_t wallMillis() const override { return wall; }
    // Counted in seconds: adding 2.5 here must show up as 2500 in getCurrentTime, which answers in
    // milliseconds like wall.
    double mono = 10.0;
    int64_t wall = 1'700'000'000'000;
};

// outMin may be larger than outMax. Clamping follows the input bounds, so an input below inMin
// gives outMin even when that is the larger output.
struct MapCase {
    double in, inMin, inMax, outMin, outMax;
    bool round;
    double expected;
};

TEST(JuxValueEquivalent, MapsLinearlyAndClampsInBothDirections) {
    const MapCase cases[] = {
        {0.095, 0, 0.19, 0, -260, false, -130},  // downward range
        {0.3, 0, 0.19, 60, 6, false, 6},         // beyond inMax, downward: clamped to varMax
        {-1, 0, 0.19, 60, 6, false, 60},         // below inMin, downward: clamped to varMin
        {2, 1, 16, 36, 60, false, 37.6},
        {20, 1, 16, 36, 60, false, 60},          // beyond inMax, upward
        {-5, 1, 16, 36, 60, false, 36},          // below inMin, upward
        {2, 1, 16, 36, 60, true, 38},            // 37.6 rounds up
        {0.5, 0, 1, 0, 3, true, 2},              // 1.5: halves go up
        {0.5, 0, 1, 0, -3, true, -1},            // -1.5: halves go up also when negative
        {170, 0, 170, 0, 100, false, 100},
    };
    for (const MapCase& c : cases) {
        // The tolerance absorbs floating-point error: 2 lies 1/15 of the way from 1 to 16, and 36
        // + 24/15 is 37.6 only approximately in binary.
        EXPECT_NEAR(Jux::valueEquivalent(c.in, c.inMin, c.inMax, c.outMin, c.outMax, c.round), c.expected, 1e-9)
            << "in " << c.in << " over [" << c.inMin << ", " << c.inMax << "] onto [" << c.outMin << ", " << c.outMax
            << "]";
    }
}

TEST(JuxGeometry, AnglesRunClockwiseFromUp) {
    // Screen y grows downward, so (0, -10) is straight up. The up-left quadrant comes out
    // negative, (-10, -10) giving -45, while straight left is 270. The last two rows sit on that
    // seam: a two-argument arctangent tells -0.0 from 0, yet both rows must give 270 and not -90.
    struct Case { double x2, y2, deg; } cases[] = {{0, -10, 0}, {10, 0, 90}, {0, 10, 180}, {-10, 0, 270},
                                                   {10, -10, 45}, {-10, -10, -45}, {-10, -0.0, 270},
                                                   {-10, 1e-12, 270}};
    for (auto c : cases) {
        const double a = Jux::angle2points(0, 0, c.x2, c.y2);
        EXPECT_NEAR(a, c.deg, 1e-9) << c.x2 << "," << c.y2;
        EXPECT_GT(a, -90.0);  // always within (-90, 270]
        EXPECT_LE(a, 270.0);
    }
}

TEST(JuxGeometry, PolarPointAndDistance) {
    rt::Point p = Jux::getPolarPoint({100, 100}, 90, 10);
    EXPECT_NEAR(p.x, 110, 1e-9);
    EXPECT_NEAR(p.y, 100, 1e-9);
    p = Jux::getPolarPoint({100, 100}, 0, 10);
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 90, 1e-9);
    p = Jux::getPolarPoint({0, 0}, 30, 10, true);  // (5, -8.66) rounded half up
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, -9);
    // Both x values first, then both y values.
    EXPECT_DOUBLE_EQ(Jux::distance2points(0, 3, 0, 4), 5);
    EXPECT_DOUBLE_EQ(Jux::distance2points(3, 0, 4, 0), 5);
    // This row tells the argument orders apart: as x 1, 1 and y 0, 7 the distance is 7, but read
    // as the points (1, 1) and (0, 7) it would be about 6.08.
    EXPECT_DOUBLE_EQ(Jux::distance2points(1, 1, 0, 7), 7);
}

TEST(JuxGeometry, FieldAndTrashRadiiIncludeTheirEdge) {
    rt::Clip field;
    field.setPosition(349, 574);
    EXPECT_TRUE(Jux::isOverField(field, 349 + 65, 574));
    EXPECT_FALSE(Jux::isOverField(field, 349 + 65.01, 574));
    EXPECT_TRUE(Jux::isOverField(field, 349 + 39, 574 + 52));  // 3-4-5 triangle, exactly 65
    EXPECT_TRUE(Jux::isOverTrash(field, 349, 574 - 45));
    EXPECT_FALSE(Jux::isOverTrash(field, 349, 574 - 45.5));
}

TEST(JuxRandom, RangeBoundsWithScriptedDraws) {
    AdjustableClock clock;
    Jux jux(clock, 1);
    double r = 0;
    // The lambda holds r by reference, so assigning r below sets what the next draw returns.
    jux.setRandomSource([&] { return r; });
    struct Case { double r; int low, high, expected; } cases[] = {
        {0.0, 100, 999, 100}, {0.999999, 100, 999, 999}, {0.0, 1, 2, 1}, {0.4999, 1, 2, 1}, {0.5, 1, 2, 2},
        {0.99, 0, 0, 0},      {0.0, 0, 1000, 0},         {1.0, 0, 1000, 1000},  // a source answering 1 stays in range
    };
    for (auto c : cases) {
        r = c.r;
        // The rows fit low + floor(r * (high - low + 1)): 0.4999 over 1..2 gives 1 + floor(0.9998)
        // = 1, and 0.5 gives 2. For r = 1 over 0..1000 the formula alone would reach 1001, so the
        // result has to be held at high.
        EXPECT_EQ(jux.randRange(c.low, c.high), c.expected) << "r " << c.r << " in " << c.low << ".." << c.high;
    }
    r = 0.7;
    EXPECT_EQ(jux.randomize(), 1);
    // Exactly 0.5 belongs to the -1 side here.
    r = 0.5;
    EXPECT_EQ(jux.randomize(), -1);
}

TEST(JuxRandom, WholeRangeReachedAndNothingOutside) {
    AdjustableClock clock;
    Jux jux(clock, 42);
    std::map<int, int> seen;
    // About 22 draws fall on each of the 900 values, so a value left out by chance is very
    // unlikely, and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 20000; ++i) ++seen[jux.randRange(100, 999)];
    EXPECT_EQ(seen.begin()->first, 100);
    EXPECT_EQ(seen.rbegin()->first, 999);
    EXPECT_EQ(seen.size(), 900u);
    int ones = 0;
    for (int i = 0; i < 10000; ++i) ones += jux.randRange(1, 2) == 1;
    // The standard deviation of 10000 fair tosses is 50, so the margin is six of them.
    EXPECT_NEAR(ones, 5000, 300);  // a fair coin
}

TEST(JuxRandom, ClientsKeepTheirOwnSequences) {
    AdjustableClock clock;
    Jux a(clock, 5), b(clock, 5), c(clock, 6);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 50; ++i) {
        sa.push_back(a.randRange(0, 1000));
        // Draws of a third client in between do not move the others.
        c.randRange(0, 1000);
    }
    for (int i = 0; i < 50; ++i) sb.push_back(b.randRange(0, 1000));
    // The earlier client with seed 6 has already been drawn from; a fresh one gives that seed's
    // sequence from its beginning.
    Jux c2(clock, 6);
    for (int i = 0; i < 50; ++i) sc.push_back(c2.randRange(0, 1000));
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
}

TEST(JuxRandom, WithoutASeedClientsOnOneClockDrawApart) {
    AdjustableClock clock;  // the same wall and monotonic time for both
    Jux a(clock), b(clock);
    std::vector<int> sa, sb;
    for (int i = 0; i < 8; ++i) {
        sa.push_back(a.randRange(0, 1'000'000));
        sb.push_back(b.randRange(0, 1'000'000));
    }
    EXPECT_NE(sa, sb);
}

TEST(JuxRandom, ShuffleGivesEveryOrder) {
    AdjustableClock clock;
    Jux jux(clock, 9);
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 2000; ++i) {
        std::vector<int> v{1, 2, 3, 4};
        jux.shuffle(v);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        // Sorting must give the input back, which shows that the shuffle neither loses nor repeats
        // an element.
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3, 4}));
        orders.insert(v);
    }
    EXPECT_EQ(orders.size(), 24u);
}

// The numbers of one seeded stream, counted.
struct Stream {
    explicit Stream(uint64_t seed) : engine(seed) {}
    double operator()() {
        ++taken;
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    }
    std::mt19937_64 engine;
    unsigned taken = 0;
};

class BareRandom : public DuelRandom {
public:
    explicit BareRandom(Stream& s) : stream_(s) {}

protected:
    double next() override { return stream_(); }

private:
    // A reference, so the Stream must outlive this object and its count can be read from outside.
    Stream& stream_;
};

// A client's game random source draws exactly as the rules' bare source does from the same
// numbers: ranges, coins and shuffles of every hand and board length.
TEST(JuxRandom, DrawsAsABareDuelRandomFromOneStream) {
    AdjustableClock clock;
    Jux jux(clock, 1);
    auto juxStream = std::make_shared<Stream>(77);
    // The shared pointer lets copies of the lambda advance the same engine and keeps the count
    // readable at the end.
    jux.setRandomSource([juxStream] { return (*juxStream)(); });
    Stream bareStream(77);
    BareRandom bare(bareStream);
    for (int i = 0; i < 50; ++i) {
        // A mismatch ends the test, because once the two sides use up different amounts of numbers
        // every later comparison is meaningless.
        ASSERT_EQ(jux.randRange(0, 1000), bare.randRange(0, 1000)) << i;
        ASSERT_EQ(jux.randRange(1, 2), bare.randRange(1, 2)) << i;
        ASSERT_EQ(jux.randomize(), bare.randomize()) << i;
    }
    for (size_t n = 1; n <= 16; ++n) {
        std::vector<size_t> a(n), b(n);
        for (size_t i = 0; i < n; ++i) a[i] = b[i] = i;
        jux.shuffle(a);
        bare.shuffle(b);
        EXPECT_EQ(a, b) << "length " << n;
    }
    // Equal results could still hide an extra draw on one side; equal counts rule that out.
    EXPECT_EQ(juxStream->taken, bareStream.taken);
}

TEST(JuxTime, FollowsTheMonotonicTimerNotTheWallClock) {
    AdjustableClock clock;
    Jux jux(clock);
    const double start = jux.getCurrentTime();
    EXPECT_DOUBLE_EQ(start, 1'700'000'000'000.0);
    clock.mono += 2.5;
    clock.wall -= 3'600'000;  // the device clock is set back an hour
    EXPECT_DOUBLE_EQ(jux.getCurrentTime(), start + 2500);
    clock.mono += 0.5;
    EXPECT_DOUBLE_EQ(jux.getCurrentTime(), start + 3000);
}

namespace tracens {
struct ServerFunctions {
    std::string saveAction() { return Jux::getFunctionName(); }
};
} // namespace tracens

TEST(JuxTrace, NamesTheCallerAndPrintsOneLine) {
    EXPECT_EQ(tracens::ServerFunctions().saveAction(), "saveAction");
    testing::internal::CaptureStderr();
    // An object is labelled with its type name, without the namespace; a text given first is used
    // as the label itself.
    Jux::traceCS(tracens::ServerFunctions(), "sent", "twice");
    Jux::traceCS("SO", "opened");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ ServerFunctions ] sent twice\n[ SO ] opened\n");
}

} // namespace
