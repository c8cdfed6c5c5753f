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
#include <limits>
#include <thread>

namespace rt {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// Frames per second that tweens still get while the window is minimised: nothing is drawn, but
// their updates (a music fade, say) go on.
constexpr int kMinimisedFps = 5;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void plainSleep(double seconds) {
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 3600.0)));
}

}  // namespace

AppLoop::AppLoop(Stage& stage, Scheduler& sched, Clock& clock) : stage_(stage), sched_(sched), clock_(clock) {}

double AppLoop::now() const {
    if (paced_) return pacedVirtualStart_ + (steadySeconds() - pacedRealStart_);
    return clock_.now();
}

void AppLoop::runDue(double t) {
    if (paced_)
        paced_->advance(t - paced_->now());
    else
        sched_.advanceTo(t);
}

double AppLoop::nextDue() const {
    if (!paced_) return sched_.nextDue();
    double due = kNever;
    for (const Scheduler* s : paced_->schedulers()) due = std::min(due, s->nextDue());
    return due;
}

bool AppLoop::animating() const {
    if (!paced_) return sched_.animating();
    return std::any_of(paced_->schedulers().begin(), paced_->schedulers().end(),
                       [](const Scheduler* s) { return s->animating(); });
}

void AppLoop::pumpEvents() {
    if (sound_) sound_->pump();
    if (http_) http_->pump();
}

void AppLoop::frame() {
    // Input handlers run at this frame's time: a delay started by a press counts from the press,
    // also at a low frame rate. Work the handlers make due at once runs in the same frame.
    runDue(now());
    if (window_ && !window_->pollEvents()) quit_ = true;
    runDue(now());
    pumpEvents();
    if (window_) window_->present();
}

bool AppLoop::framesDue() const {
    if (window_ && window_->needsPresent()) return true;
    // HTTP transfers are pumped every frame while one is under way (a bounded wait): the sockets
    // stay on this thread, and a reply waits at most one frame, as it always did.
    if (http_ && http_->busy()) return true;
    return animating();
}

void AppLoop::sleepUntil(double wake, double notBefore) {
    const auto waitFor = [this](double s) -> bool {
        if (waiter_.waitForEvent) return waiter_.waitForEvent(s);
        if (window_) return window_->waitEvent(s);
        plainSleep(s);
        return false;
    };
    const auto sleepFor = [this](double s) {
        if (waiter_.sleep)
            waiter_.sleep(s);
        else
            plainSleep(s);
    };
    for (;;) {
        const double t = now();
        if (t >= wake) return;
        if (waitFor(wake - t)) {
            // Input (or a sound's end) is handled at once, but frames keep the frame rate.
            const double after = now();
            if (after < notBefore) sleepFor(notBefore - after);
            return;
        }
    }
}

void AppLoop::runFrames(double maxSeconds) {
    const double start = now();
    const double end = maxSeconds >= 0.0 ? start + maxSeconds : kNever;
    double onGrid = start;  // when the frame rate puts the next frame
    while (!quit_) {
        const double started = now();
        frame();
        ++framesRun_;
        const double t = now();
        if (t >= end) break;
        const bool shown = !window_ || !window_->minimised();
        const double period = 1.0 / std::max(1, shown ? stage_.frameRate() : std::min(stage_.frameRate(), kMinimisedFps));
        // A frame later than one step of the rate (after a sleep, or a long frame) starts the
        // count again from itself.
        onGrid = started - onGrid > period ? started + period : onGrid + period;
        double wake = onGrid;
        // Nothing wakes a plain sleep early: without a window (or a waiter) frames keep the rate.
        const bool canWake = window_ || waiter_.waitForEvent;
        if (canWake && !framesDue()) {
            double due = nextDue();
            if (sound_) due = std::min(due, t + sound_->secondsToNextPump());
            wake = std::max(onGrid, due);
        }
        sleepUntil(std::min(wake, end), onGrid);
    }
}

void AppLoop::run(double maxSeconds) { runFrames(maxSeconds); }

void AppLoop::runPaced(VirtualClock& clock, double maxSeconds) {
    paced_ = &clock;
    pacedVirtualStart_ = clock.now();
    pacedRealStart_ = steadySeconds();
    runFrames(maxSeconds);
    paced_ = nullptr;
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
