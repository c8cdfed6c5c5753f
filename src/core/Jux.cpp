/*
 * Gives a client its time base and random numbers, and holds the stage geometry. The constructor
 * samples the wall clock and the monotonic clock together, and later times add only the monotonic
 * difference. Random numbers come from next(), where an installed source takes precedence over the
 * engine, so reseeding has no effect while one is set.
 */
#include "core/Jux.hpp"

#include "runtime/Clock.hpp"
#include "runtime/DisplayObject.hpp"

#include <cmath>
#include <random>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

Jux::Jux(const rt::Clock& clock, uint64_t seed)
    : clock_(clock),
      wallStartMs_(static_cast<double>(clock.wallMillis())),
      monoStartMs_(clock.now() * 1000.0),
      engine_(seed != 0 ? seed : entropySeed()) {}

uint64_t Jux::entropySeed() {
    std::random_device rd;
    // random_device yields 32 bits a call, so two calls fill the seed.
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}

double Jux::getCurrentTime() const {
    return wallStartMs_ + (clock_.now() * 1000.0 - monoStartMs_);
}

double Jux::next() {
    return source_ ? source_() : std::generate_canonical<double, 53>(engine_);
}

bool Jux::isOverField(rt::Point c, double x, double y) {
    // The edge counts as inside.
    return distance2points(x, c.x, y, c.y) <= kFieldRadius;
}

bool Jux::isOverField(const rt::DisplayObject& field, double x, double y) {
    return isOverField(rt::Point{field.x(), field.y()}, x, y);
}

bool Jux::isOverTrash(rt::Point c, double x, double y) {
    return distance2points(x, c.x, y, c.y) <= kTrashRadius;
}

bool Jux::isOverTrash(const rt::DisplayObject& target, double x, double y) {
    return isOverTrash(rt::Point{target.x(), target.y()}, x, y);
}

double Jux::distance2points(double x1, double x2, double y1, double y2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

double Jux::angle2points(double x1, double y1, double x2, double y2) {
    // atan2 answers -180 for a negative zero height; that direction is 270 in (-90, 270].
    const double deg = std::atan2(y2 - y1, x2 - x1) * 180.0 / kPi + 90.0;
    return deg <= -90.0 ? deg + 360.0 : deg;
}

rt::Point Jux::getPolarPoint(rt::Point start, double degrees, double distance, bool roundValues) {
    // Reverses the turn of angle2points: 90 degrees and distance 10 lead from (0, 0) to (10, 0).
    const double rad = (degrees - 90.0) * kPi / 180.0;
    rt::Point p{start.x + distance * std::cos(rad), start.y + distance * std::sin(rad)};
    if (roundValues) {
        p.x = roundHalfUp(p.x);
        p.y = roundHalfUp(p.y);
    }
    return p;
}

double Jux::valueEquivalent(double inActual, double inMin, double inMax, double varMin, double varMax, bool round) {
    // inMin and inMax must differ, as their difference is the divisor.
    double v = varMin + (inActual - inMin) * (varMax - varMin) / (inMax - inMin);
    // std::clamp needs ordered bounds, and the target may run downwards: 25 from 0..100 onto 10..0
    // gives 7.5, rounded 8.
    const double lo = std::min(varMin, varMax), hi = std::max(varMin, varMax);
    v = std::clamp(v, lo, hi);
    return round ? roundHalfUp(v) : v;
}

double Jux::roundHalfUp(double v) {
    // Negative halves go up too: -2.5 becomes -2, where std::round gives -3.
    return std::floor(v + 0.5);
}
