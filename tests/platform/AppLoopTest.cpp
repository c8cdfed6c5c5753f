#include "runtime/AppLoop.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/SdlWindow.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Time that moves only when the test says so, without running anything (as real time does).
struct ManualClock final : rt::Clock {
    double t = 0.0;
    double now() const override { return t; }
    int64_t wallMillis() const override { return 0; }
};

// A window on SDL's dummy display, a full-stage button and a loop on a virtual clock.
struct AppLoopFrames : ::testing::Test {
    ManualClock clock;
    rt::Scheduler sched{clock};
    rt::Stage stage;
    std::unique_ptr<rt::SdlWindow> window;
    std::unique_ptr<rt::AppLoop> loop;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        window = rt::SdlWindow::open(stage, "loop", 768, 1024, &error);
        ASSERT_TRUE(window) << error;
        loop = std::make_unique<rt::AppLoop>(stage, sched, clock);
        loop->setWindow(window.get());
    }

    void moveTo(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }

    void press(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
};

} // namespace

// At 5 frames per second, a handler of a press made during a frame runs at that frame's time, so
// a 0.2 s delay from the press ends 0.2 s after it (one frame later), not at the same frame.
TEST_F(AppLoopFrames, InputHandlersRunAtTheFramesTime) {
    auto button = std::make_shared<rt::Shape>();
    button->graphics().beginFill(0xFF0000);
    button->graphics().drawRect(0, 0, 768, 1024);
    button->graphics().endFill();
    stage.addChild(button);
    double pressedAt = -1.0, firedAt = -1.0;
    button->on(rt::EventType::MouseDown, [&](rt::Event&) {
        pressedAt = sched.now();
        sched.schedule(button.get(), "later", 0.2, [&] { firedAt = sched.now(); });
    });
    loop->frame();
    clock.t += 0.2;
    press(100, 100);
    loop->frame();
    EXPECT_DOUBLE_EQ(pressedAt, 0.2);
    clock.t += 0.2;
    loop->frame();
    EXPECT_DOUBLE_EQ(firedAt, 0.4);
}

// The window shows the hand over a node asking for it, and the arrow again elsewhere.
TEST_F(AppLoopFrames, WindowFollowsThePointerCursor) {
    auto button = std::make_shared<rt::Shape>();
    button->graphics().beginFill(0xFF0000);
    button->graphics().drawRect(0, 0, 100, 100);
    button->graphics().endFill();
    button->setCursor(rt::Cursor::Hand);
    stage.addChild(button);
    moveTo(50, 50);
    loop->frame();
    EXPECT_EQ(window->shownCursor(), rt::Cursor::Hand);
    moveTo(300, 300);
    loop->frame();
    EXPECT_EQ(window->shownCursor(), rt::Cursor::Default);
}
