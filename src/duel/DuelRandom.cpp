#include "duel/DuelRandom.hpp"

#include <cmath>

double DuelRandom::random() {
    double r = next();
    // Keep the draw inside [0, 1) whatever a scripted source or rounding gives.
    if (!(r >= 0.0)) r = 0.0;
    if (r >= 1.0) r = std::nextafter(1.0, 0.0);
    return r;
}

double DuelRandom::randRange(double low, double high) {
    return std::floor(random() * (1.0 + high - low)) + low;
}

int DuelRandom::randRange(int low, int high) {
    return static_cast<int>(randRange(static_cast<double>(low), static_cast<double>(high)));
}

int DuelRandom::randomize() {
    return random() > 0.5 ? 1 : -1;
}
