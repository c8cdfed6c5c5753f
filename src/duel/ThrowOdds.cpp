#include "duel/ThrowOdds.hpp"

#include "duel/FieldGrid.hpp"

#include <cmath>

namespace {

// Throw thresholds (of 1001) by distance 2..5 and column M0, M1, M2.
constexpr unsigned kW2[4][3] = {{760, 850, 880}, {520, 650, 760}, {280, 400, 640}, {40, 220, 520}};
constexpr unsigned kW9[4][3] = {{790, 850, 900}, {580, 650, 790}, {370, 550, 690}, {160, 320, 580}};

}  // namespace

unsigned ThrowOdds::column(std::string_view thrower, unsigned failCounter) {
    if (thrower == "d1" || failCounter >= 2) return 2;
    return failCounter == 0 ? 0 : 1;
}

unsigned ThrowOdds::threshold(std::string_view weapon, unsigned distance, unsigned column) {
    if (distance < 2 || distance > 5 || column > 2) return 0;
    if (weapon == "w2") return kW2[distance - 2][column];
    if (weapon == "w9") return kW9[distance - 2][column];
    return 0;
}

unsigned ThrowOdds::percent(std::string_view weapon, unsigned from, unsigned to, std::string_view thrower) {
    if (weapon == "w14") return 100;
    if (weapon != "w2" && weapon != "w9") return 0;
    const unsigned d = FieldGrid::fieldsDistance(from, to);
    if (d < 1 || d > 5) return 0;
    const unsigned col = thrower == "d1" ? 2 : 0;
    const unsigned p = d == 1 ? 100 : threshold(weapon, d, col) / 10;
    if (thrower == "a2") return static_cast<unsigned>(std::floor(p / 2.0 + 0.5));
    return p;
}
