#pragma once
#include "duel/DuelRandom.hpp"
#include "runtime/Geometry.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace rt {
class Clock;
class DisplayObject;
}

// Shared utilities of one client: the time base and the game's random source are per instance
// (two clients in one process never share them); geometry and the clamped map are pure and static.
class Jux : public DuelRandom {
public:
    // Uniform random number in [0, 1). Tests may install a scripted source.
    using RandomSource = std::function<double()>;

    Jux(const rt::Clock& clock, uint64_t seed = 0);  // seed 0: from the system's entropy
    static uint64_t entropySeed();

    // --- time base
    // Wall-clock milliseconds fixed at construction plus the monotonic time elapsed since then:
    // a change of the device clock after start does not move it.
    double getCurrentTime() const;

    // --- random numbers: random(), randRange(), randomize() and shuffle() of DuelRandom, drawn
    // from the seeded engine or from the installed source
    void setRandomSource(RandomSource src) { source_ = std::move(src); }
    void reseed(uint64_t seed) { engine_.seed(seed); }

    // --- debug trace: "[ Class ] text text2" on stderr
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void traceCS(const T& obj, std::string_view text, std::string_view text2 = {}) {
        traceCS(std::string_view(className(typeid(obj))), text, text2);
    }
    static void traceCS(std::string_view className, std::string_view text, std::string_view text2 = {});
    static std::string className(const std::type_info& t);  // demangled, without namespaces

    // The plain name of the calling operation ("saveAction" when called from ServerFunctions::saveAction).
    static std::string getFunctionName(const char* caller = __builtin_FUNCTION()) { return caller; }

    // --- geometry (stage coordinates; angles in degrees clockwise from straight up)
    static constexpr double kFieldRadius = 65.0;
    static constexpr double kTrashRadius = 45.0;
    static bool isOverField(const rt::DisplayObject& field, double x, double y);
    static bool isOverField(rt::Point fieldCentre, double x, double y);
    static bool isOverTrash(const rt::DisplayObject& target, double x, double y);
    static bool isOverTrash(rt::Point targetCentre, double x, double y);
    // Note the argument order: both x values first, then both y values.
    static double distance2points(double x1, double x2, double y1, double y2);
    // Direction from the first point to the second, in (-90, 270].
    static double angle2points(double x1, double y1, double x2, double y2);
    static rt::Point getPolarPoint(rt::Point start, double degrees, double distance, bool roundValues = false);
    // Linear map of inActual from [inMin, inMax] onto [varMin, varMax], clamped to the target range
    // (which may run downwards); with `round` halves go up.
    static double valueEquivalent(double inActual, double inMin, double inMax, double varMin, double varMax,
                                  bool round = false);
    static double roundHalfUp(double v);

protected:
    double next() override;

private:
    const rt::Clock& clock_;
    double wallStartMs_;
    double monoStartMs_;
    std::mt19937_64 engine_;
    RandomSource source_;
};
