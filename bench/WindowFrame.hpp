#pragma once
// The frame benchmarks' window: a stage shown in a real SDL window on the dummy video driver, so a
// frame is drawn and sent as the app sends it (only the drawn rectangles, into the window's own
// surface; or through SDL's software renderer, a texture updated per rectangle and copied whole),
// with the plain frame copy (FrameCopy.hpp) that frame costs are given against.
#include "FrameCopy.hpp"
#include "runtime/SdlWindow.hpp"
#include "runtime/Stage.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace benchwindow {

enum Output : int64_t { kSurface = 0, kRenderer = 1 };

class WindowFrame {
public:
    WindowFrame(rt::Stage& stage, int64_t output) : stage_(stage) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (output == kRenderer)
            setenv("SDL_RENDER_DRIVER", "software", 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
        std::string error;
        window_ = rt::SdlWindow::open(stage, "bench", stage.windowWidth(), stage.windowHeight(), &error);
        if (window_) present();
    }
    ~WindowFrame() { window_.reset(); }
    explicit operator bool() const { return window_ != nullptr; }
    // Draws what changed and sends it to the window; answers the share of the window sent.
    double present() {
        window_->pollEvents();  // the queue stays short
        const uint64_t before = stage_.framesDrawn();
        const bool wasDue = window_->needsPresent();
        window_->present();
        if (!wasDue && stage_.framesDrawn() == before) return 0.0;
        double sent = 0;
        for (const rt::Rect& r : window_->lastSent()) sent += r.w * r.h;
        return sent / (double(stage_.windowWidth()) * stage_.windowHeight());
    }
    // The whole last frame sent again, as after an expose (no drawing).
    void resend() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&e);
        present();
    }

private:
    rt::Stage& stage_;
    std::unique_ptr<rt::SdlWindow> window_;
};

// The mean share of the window sent over the iterations, and which output sent it.
inline void report(benchmark::State& state, double sentSum, int64_t output) {
    state.counters["sent"] = benchmark::Counter(sentSum, benchmark::Counter::kAvgIterations);
    state.SetLabel(output == kRenderer ? "software renderer" : "window surface");
}

}  // namespace benchwindow
