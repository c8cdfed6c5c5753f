#pragma once
#include <functional>

namespace rt {

class Clock;
class HttpClient;
class Scheduler;
class SdlWindow;
class SoundBackend;
class Stage;
class VirtualClock;

// The frame loop: every frame it takes the window's input, runs the scheduler's due work up to the
// clock's time, delivers sound and HTTP events and draws the stage when it changed. While anything
// moves, frames come at the stage's frame rate; the rate decides how often this happens, never how
// time runs. While nothing is due the loop sleeps: until the next scheduled work, or until an
// event wakes it (input, the window's own, the mixer's thread posting a sound's end).
class AppLoop {
public:
    // How the loop sleeps between frames. `waitForEvent` returns early (true) when an event waits;
    // `sleep` does not. The default uses the window's event wait, or a plain sleep without one.
    struct Waiter {
        std::function<bool(double seconds)> waitForEvent;
        std::function<void(double seconds)> sleep;
    };

    AppLoop(Stage& stage, Scheduler& sched, Clock& clock);
    void setWindow(SdlWindow* w) { window_ = w; }
    void setSound(SoundBackend* s) { sound_ = s; }
    void setHttp(HttpClient* h) { http_ = h; }
    void setWaiter(Waiter w) { waiter_ = std::move(w); }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // One frame: input, due work, sound and HTTP events, then drawing (when there is a window).
    void frame();
    // Frames in real time until a quit request, or until `maxSeconds` of clock time have passed
    // (negative: no limit).
    void run(double maxSeconds = -1.0);
    // run() for clients built on a virtual clock (benchmarks, tools): every frame moves that clock
    // and all its schedulers to the real time passed since the start.
    void runPaced(VirtualClock& clock, double maxSeconds);
    // Without a window: `seconds` of virtual time in steps of `frameSeconds`, with due work, sound
    // and HTTP events at every step; stops early on a quit request.
    void runVirtual(VirtualClock& clock, double seconds, double frameSeconds = 1.0 / 40.0);

    // The frames run by run() and runPaced() so far.
    long framesRun() const { return framesRun_; }

private:
    void runFrames(double maxSeconds);
    void pumpEvents();
    // Time as the loop sees it, and due work run up to a time: the clock and the scheduler, or
    // (paced) the virtual clock with every scheduler on it.
    double now() const;
    void runDue(double t);
    double nextDue() const;
    bool animating() const;
    // Something moves or waits to be shown: frames come at the frame rate.
    bool framesDue() const;
    // Sleeps until `wake`; an event ends the sleep, but a frame never starts before `notBefore`.
    void sleepUntil(double wake, double notBefore);

    Stage& stage_;
    Scheduler& sched_;
    Clock& clock_;
    SdlWindow* window_ = nullptr;
    SoundBackend* sound_ = nullptr;
    HttpClient* http_ = nullptr;
    Waiter waiter_;
    VirtualClock* paced_ = nullptr;
    double pacedVirtualStart_ = 0.0, pacedRealStart_ = 0.0;
    long framesRun_ = 0;
    bool quit_ = false;
};

} // namespace rt
