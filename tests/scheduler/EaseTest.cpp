/*
 * Checks applyEase from several sides: exact ends, known values, the symmetry inside a family,
 * overshoot and steady rise. The first test walks the whole enum by number, the others go through
 * hand-written tables or lists. Where a curve is sampled, the samples lie strictly between 0 and
 * 1, so the ends themselves are left to the exact comparisons of the first test. Each loop over
 * curves sets a trace with the curve's number or family name, since the failing line alone would
 * not tell which curve broke.
 */
#include "runtime/Ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using rt::Ease;
using rt::applyEase;

namespace {

// Relies on the enum running without holes from 0 to BounceInOut. A curve added after BounceInOut
// would be skipped until this bound is moved.
std::vector<Ease> allEases() {
    std::vector<Ease> v;
    for (int i = 0; i <= static_cast<int>(Ease::BounceInOut); ++i) v.push_back(static_cast<Ease>(i));
    return v;
}

// Gives 0.01 to 0.99. Dividing i by 100 keeps rounding errors from adding up, as they would with
// repeated steps of 0.01, and makes the sample at i = 50 exactly 0.5.
std::vector<double> grid() {
    std::vector<double> v;
    for (int i = 1; i < 100; ++i) v.push_back(i / 100.0);
    return v;
}

} // namespace

TEST(Ease, EveryCurveEndsExactlyAndClampsOutside) {
    for (Ease e : allEases()) {
        SCOPED_TRACE(static_cast<int>(e));
        // Compared exactly because a bare formula can miss its ends: 2^(10(t - 1)), which fits the
        // ExpoIn value below, gives about 0.00098 at 0.
        EXPECT_EQ(applyEase(e, 0.0), 0.0);
        EXPECT_EQ(applyEase(e, 1.0), 1.0);
        EXPECT_EQ(applyEase(e, -0.5), 0.0);
        EXPECT_EQ(applyEase(e, 1.5), 1.0);
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease e;
        double t;
        double expect;
    };
    // The rows of one family check each other: BackOut at 0.5 is 1 - (-0.0876975), and BounceIn at
    // 0.5 is 1 - 0.765625. CubicInOut at 0.75 is 1 - 0.5^3 / 2 = 0.9375.
    const Case cases[] = {
        {Ease::Linear, 0.3, 0.3},
        {Ease::QuadIn, 0.5, 0.25},
        {Ease::QuadOut, 0.5, 0.75},
        {Ease::QuadInOut, 0.25, 0.125},
        {Ease::CubicIn, 0.5, 0.125},
        {Ease::CubicOut, 0.5, 0.875},
        {Ease::CubicInOut, 0.75, 0.9375},
        {Ease::QuartIn, 0.5, 0.0625},
        {Ease::QuartOut, 0.5, 0.9375},
        {Ease::QuintIn, 0.5, 0.03125},
        {Ease::QuintOut, 0.5, 0.96875},
        {Ease::ExpoIn, 0.5, 0.03125},
        {Ease::ExpoOut, 0.5, 0.96875},
        {Ease::SineIn, 0.5, 1.0 - std::sqrt(0.5)},
        {Ease::SineOut, 0.5, std::sqrt(0.5)},
        {Ease::CircIn, 0.5, 1.0 - std::sqrt(0.75)},
        {Ease::CircOut, 0.5, std::sqrt(0.75)},
        {Ease::BackIn, 0.5, -0.0876975},
        {Ease::BackOut, 0.5, 1.0876975},
        {Ease::BackInOut, 0.25, -0.0996818},
        {Ease::ElasticIn, 0.5, -0.015625},
        {Ease::ElasticOut, 0.5, 1.015625},
        {Ease::ElasticOut, 0.075, 1.0},  // a quarter period: the sine is at zero
        {Ease::BounceOut, 1.0 / 2.75, 1.0},
        {Ease::BounceOut, 0.5, 0.765625},
        {Ease::BounceIn, 0.5, 0.234375},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.e));
        // The back values are written with seven decimals, so the tolerance has to leave room for
        // their rounding.
        EXPECT_NEAR(applyEase(c.e, c.t), c.expect, 1e-7) << "t=" << c.t;
    }
}

// The in, out and in-out curves of one family are bound together: out mirrors in, in-out is
// point-symmetric about the middle, and (except back and elastic, whose in-out uses other
// constants) its first half is the in curve squeezed into half the time.
TEST(Ease, FamiliesMirrorEachOther) {
    struct Family {
        const char* name;
        Ease in, out, inOut;
        // False skips only the squeeze check; mirroring and point symmetry are still required.
        bool halfIsIn;
    };
    const Family families[] = {
        {"quad", Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut, true},
        {"cubic", Ease::CubicIn, Ease::CubicOut, Ease::CubicInOut, true},
        {"quart", Ease::QuartIn, Ease::QuartOut, Ease::QuartInOut, true},
        {"quint", Ease::QuintIn, Ease::QuintOut, Ease::QuintInOut, true},
        {"expo", Ease::ExpoIn, Ease::ExpoOut, Ease::ExpoInOut, true},
        {"sine", Ease::SineIn, Ease::SineOut, Ease::SineInOut, true},
        {"circ", Ease::CircIn, Ease::CircOut, Ease::CircInOut, true},
        {"back", Ease::BackIn, Ease::BackOut, Ease::BackInOut, false},
        {"elastic", Ease::ElasticIn, Ease::ElasticOut, Ease::ElasticInOut, false},
        {"bounce", Ease::BounceIn, Ease::BounceOut, Ease::BounceInOut, true},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(f.name);
        EXPECT_NEAR(applyEase(f.inOut, 0.5), 0.5, 1e-12);
        for (double t : grid()) {
            // For quad at 0.25: out is 1 - 0.75^2 = 0.4375.
            EXPECT_NEAR(applyEase(f.out, t), 1.0 - applyEase(f.in, 1.0 - t), 1e-12) << "t=" << t;
            EXPECT_NEAR(applyEase(f.inOut, t) + applyEase(f.inOut, 1.0 - t), 1.0, 1e-12) << "t=" << t;
            // The second half needs no check of its own, as it follows from the symmetry above.
            // For quad at 0.25: in(0.5) / 2 = 0.125.
            if (f.halfIsIn && t < 0.5) {
                EXPECT_NEAR(applyEase(f.inOut, t), applyEase(f.in, 2.0 * t) / 2.0, 1e-12) << "t=" << t;
            }
        }
    }
}

TEST(Ease, OvershootOnlyWhereTheCurveHasIt) {
    struct Case {
        Ease e;
        bool below0, above1;
    };
    const Case cases[] = {
        {Ease::BackIn, true, false},     {Ease::BackOut, false, true},    {Ease::BackInOut, true, true},
        {Ease::ElasticIn, true, false},  {Ease::ElasticOut, false, true}, {Ease::ElasticInOut, true, true},
        {Ease::BounceIn, false, false},  {Ease::BounceOut, false, false}, {Ease::BounceInOut, false, false},
        {Ease::QuadInOut, false, false}, {Ease::ExpoOut, false, false},   {Ease::CircInOut, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.e));
        // Starting at the ends of the normal range means a curve that stays inside leaves both
        // untouched, and the strict comparisons below give false.
        double lo = 0.0, hi = 1.0;
        for (double t : grid()) {
            lo = std::min(lo, applyEase(c.e, t));
            hi = std::max(hi, applyEase(c.e, t));
        }
        EXPECT_EQ(lo < 0.0, c.below0);
        EXPECT_EQ(hi > 1.0, c.above1);
    }
}

TEST(Ease, PlainCurvesRiseMonotonically) {
    const Ease plain[] = {Ease::Linear,   Ease::QuadIn,    Ease::QuadOut,    Ease::QuadInOut, Ease::CubicIn,
                          Ease::CubicOut, Ease::CubicInOut, Ease::QuartIn,   Ease::QuartOut,  Ease::QuartInOut,
                          Ease::QuintIn,  Ease::QuintOut,  Ease::QuintInOut, Ease::ExpoIn,    Ease::ExpoOut,
                          Ease::ExpoInOut, Ease::SineIn,   Ease::SineOut,    Ease::SineInOut, Ease::CircIn,
                          Ease::CircOut,  Ease::CircInOut};
    for (Ease e : plain) {
        SCOPED_TRACE(static_cast<int>(e));
        double prev = 0.0;
        for (double t : grid()) {
            const double v = applyEase(e, t);
            // Strict, so a flat stretch fails too. As prev starts at 0, even the slow start of
            // QuintIn, about 1e-10 at 0.01, has to be above zero.
            EXPECT_GT(v, prev) << "t=" << t;
            prev = v;
        }
        // The last sample is at 0.99, so the final step to exactly 1 must rise as well.
        EXPECT_LT(prev, 1.0);
    }
}
