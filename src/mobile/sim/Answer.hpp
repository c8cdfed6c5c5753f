#pragma once

namespace sim {

// How a simulated device service answers its next request. Tests steer each road with it; the
// phone variants run with the defaults (every request succeeds).
enum class Answer {
    Succeed,
    Fail,
    Cancel,    // the player backed out of the device's own dialog
    Withhold,  // the service never answers
};

}  // namespace sim
