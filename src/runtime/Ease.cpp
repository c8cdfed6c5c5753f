/*
 * Turns linear tween progress into eased progress with one closed formula per curve. applyEase is
 * the entry point: it settles both ends first, so the formulas only have to cope with t between 0
 * and 1. The power, elastic and bounce families go through the helpers, and the other curves are
 * written out in the switch. Nothing is kept between calls.
 */
#include "runtime/Ease.hpp"

#include <cmath>
#include <numbers>

namespace rt {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;              // back overshoot
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticPeriodInOut = 0.45;

// Four parabolas of equal steepness, each shifted to its own dip. Because 7.5625 is 2.75 squared,
// neighbours meet at 1: at t = 1/2.75 the first gives 1 and the second 7.5625 * (0.5/2.75)^2 +
// 0.75 = 0.25 + 0.75. Changing n or d alone breaks the joins.
double bounceOut(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Elastic curves with amplitude 1: the phase shift is then a quarter of the period.
double elasticIn(double t) {
    const double p = kElasticPeriod;
    const double s = p / 4.0;
    // At t = 1 the shifted time is 0 and the sine is -1, giving 1. At t = 0 the formula leaves
    // about -0.0005, which applyEase hides by answering the ends itself.
    t -= 1.0;
    return -(std::exp2(10.0 * t) * std::sin((t - s) * 2.0 * kPi / p));
}

double elasticOut(double t) {
    const double p = kElasticPeriod;
    const double s = p / 4.0;
    return std::exp2(-10.0 * t) * std::sin((t - s) * 2.0 * kPi / p) + 1.0;
}

double elasticInOut(double t) {
    const double p = kElasticPeriodInOut;
    const double s = p / 4.0;
    // Time now runs -1..1; the halves meet at 0, where both give 0.5.
    t = t * 2.0 - 1.0;
    if (t < 0.0) return -0.5 * std::exp2(10.0 * t) * std::sin((t - s) * 2.0 * kPi / p);
    return 0.5 * std::exp2(-10.0 * t) * std::sin((t - s) * 2.0 * kPi / p) + 1.0;
}

// In / out / in-out of the power curves (plain products: this runs for every tween every frame).
double ipow(double t, int n) {
    // n must be at least 1, as the product starts from t; the callers pass 2 to 5.
    double r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
double powIn(double t, int n) { return ipow(t, n); }
double powOut(double t, int n) { return 1.0 - ipow(1.0 - t, n); }
double powInOut(double t, int n) { return t < 0.5 ? ipow(2.0 * t, n) / 2.0 : 1.0 - ipow(-2.0 * t + 2.0, n) / 2.0; }

} // namespace

// NaN fails the first test and gives 0. Between the ends the Back and Elastic curves leave 0..1,
// so a caller must not use the result as a bounded fraction.
double applyEase(Ease e, double t) {
    // The ends are exact whatever the curve's rounding.
    if (!(t > 0.0)) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (e) {
    case Ease::Linear: return t;
    case Ease::QuadIn: return powIn(t, 2);
    case Ease::QuadOut: return powOut(t, 2);
    case Ease::QuadInOut: return powInOut(t, 2);
    case Ease::CubicIn: return powIn(t, 3);
    case Ease::CubicOut: return powOut(t, 3);
    case Ease::CubicInOut: return powInOut(t, 3);
    case Ease::QuartIn: return powIn(t, 4);
    case Ease::QuartOut: return powOut(t, 4);
    case Ease::QuartInOut: return powInOut(t, 4);
    case Ease::QuintIn: return powIn(t, 5);
    case Ease::QuintOut: return powOut(t, 5);
    case Ease::QuintInOut: return powInOut(t, 5);
    case Ease::ExpoIn: return std::exp2(10.0 * t - 10.0);
    case Ease::ExpoOut: return 1.0 - std::exp2(-10.0 * t);
    case Ease::ExpoInOut:
        return t < 0.5 ? std::exp2(20.0 * t - 10.0) / 2.0 : (2.0 - std::exp2(-20.0 * t + 10.0)) / 2.0;
    case Ease::SineIn: return 1.0 - std::cos(t * kPi / 2.0);
    case Ease::SineOut: return std::sin(t * kPi / 2.0);
    case Ease::SineInOut: return -(std::cos(kPi * t) - 1.0) / 2.0;
    case Ease::CircIn: return 1.0 - std::sqrt(1.0 - t * t);
    case Ease::CircOut: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case Ease::CircInOut:
        return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                       : (std::sqrt(1.0 - (-2.0 * t + 2.0) * (-2.0 * t + 2.0)) + 1.0) / 2.0;
    // At t = 0.5 this is about 0.338 - 0.425 = -0.087: the curve dips below 0 before it rises.
    case Ease::BackIn: return (kBack + 1.0) * t * t * t - kBack * t * t;
    case Ease::BackOut: {
        const double u = t - 1.0;
        return 1.0 + (kBack + 1.0) * u * u * u + kBack * u * u;
    }
    case Ease::BackInOut: {
        const double c = kBackInOut;
        if (t < 0.5) return (4.0 * t * t * ((c + 1.0) * 2.0 * t - c)) / 2.0;
        const double u = 2.0 * t - 2.0;
        return (u * u * ((c + 1.0) * u + c) + 2.0) / 2.0;
    }
    case Ease::ElasticIn: return elasticIn(t);
    case Ease::ElasticOut: return elasticOut(t);
    case Ease::ElasticInOut: return elasticInOut(t);
    case Ease::BounceIn: return 1.0 - bounceOut(1.0 - t);
    case Ease::BounceOut: return bounceOut(t);
    case Ease::BounceInOut: return t < 0.5 ? (1.0 - bounceOut(1.0 - 2.0 * t)) / 2.0 : (1.0 + bounceOut(2.0 * t - 1.0)) / 2.0;
    }
    // Reached only by a value outside the enumerators, which is treated as linear.
    return t;
}

} // namespace rt
