#include "runtime/AppLoop.hpp"

#include "runtime/Clock.hpp"
#include "runtime/HttpClient.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/SdlWindow.hpp"
#include "runtime/SoundBackend.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace rt {

AppLoop::AppLoop(Stage& stage, Scheduler& sched, Clock& clock) : stage_(stage), sched_(sched), clock_(clock) {}

void AppLoop::pumpEvents() {
    if (sound_) sound_->pump();
    if (http_) http_->pump();
}

void AppLoop::frame() {
    // Input handlers run at this frame's time: a delay started by a press counts from the press,
    // also at a low frame rate. Work the handlers make due at once runs in the same frame.
    sched_.advanceTo(clock_.now());
    if (window_ && !window_->pollEvents()) quit_ = true;
    sched_.advanceTo(clock_.now());
    pumpEvents();
    if (window_) window_->present();
}

void AppLoop::run(double maxSeconds) {
    const double start = clock_.now();
    double next = start;
    while (!quit_) {
        frame();
        const double now = clock_.now();
        if (maxSeconds >= 0.0 && now - start >= maxSeconds) break;
        const double period = 1.0 / std::max(1, stage_.frameRate());
        next += period;
        if (next < now - period) next = now;  // far behind (a long frame): start counting again
        if (next > now) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
    }
}

void AppLoop::runVirtual(VirtualClock& clock, double seconds, double frameSeconds) {
    if (!(frameSeconds > 0.0) || !(seconds > 0.0)) {
        clock.advance(0.0);
        pumpEvents();
        return;
    }
    // Frame times are counted from the start so that rounding does not add up.
    const double start = clock.now();
    const long frames = std::lround(std::ceil(seconds / frameSeconds - 1e-9));
    for (long k = 1; k <= frames && !quit_; ++k) {
        const double target = std::min(start + seconds, start + static_cast<double>(k) * frameSeconds);
        clock.advance(target - clock.now());
        pumpEvents();
    }
}

} // namespace rt
