#pragma once

namespace rt {

class Clock;
class HttpClient;
class Scheduler;
class SdlWindow;
class SoundBackend;
class Stage;
class VirtualClock;

// The frame loop: every frame it takes the window's input, runs the scheduler's due work up to the
// clock's time, delivers sound and HTTP events and draws the stage when it changed. Frames come at
// the stage's frame rate; the rate decides how often this happens, never how time runs.
class AppLoop {
public:
    AppLoop(Stage& stage, Scheduler& sched, Clock& clock);
    void setWindow(SdlWindow* w) { window_ = w; }
    void setSound(SoundBackend* s) { sound_ = s; }
    void setHttp(HttpClient* h) { http_ = h; }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // One frame: input, due work, sound and HTTP events, then drawing (when there is a window).
    void frame();
    // Frames in real time until a quit request, or until `maxSeconds` of clock time have passed
    // (negative: no limit).
    void run(double maxSeconds = -1.0);
    // Without a window: `seconds` of virtual time in steps of `frameSeconds`, with due work, sound
    // and HTTP events at every step; stops early on a quit request.
    void runVirtual(VirtualClock& clock, double seconds, double frameSeconds = 1.0 / 40.0);

private:
    void pumpEvents();

    Stage& stage_;
    Scheduler& sched_;
    Clock& clock_;
    SdlWindow* window_ = nullptr;
    SoundBackend* sound_ = nullptr;
    HttpClient* http_ = nullptr;
    bool quit_ = false;
};

} // namespace rt
