/*
 * Passes vibrations to the device, checking the player's setting at every call so that a change
 * takes effect at once.
 */
#include "mobile/Bzzz.hpp"

#include "core/Main.hpp"
#include "core/SO.hpp"
#include "mobile/sim/SimDevice.hpp"

#include <cmath>

Bzzz::Bzzz(Main& main) : m(main) {
    sim::SimDevice* d = m.device.get();
    if (d && d->vibrator.available) {
        isSupported = true;
        service_ = &d->vibrator;
    }
}

// Examples: 0.5 gives 500 ms, 50 stays 50 ms.
long Bzzz::durationMs(double length) { return std::lround(length < 1 ? length * 1000.0 : length); }

void Bzzz::vib(double length) {
    if (!isSupported || !m.so || !m.so->isVibes()) return;
    service_->vibrate(durationMs(length));
}
