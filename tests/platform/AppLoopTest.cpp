#include "runtime/AppLoop.hpp"
#include "runtime/Clock.hpp"
#include "runtime/HttpClient.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/SdlWindow.hpp"
#include "runtime/Shape.hpp"
#include "runtime/SoundBackend.hpp"
#include "runtime/Stage.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

    static void push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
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

// ---------------------------------------------------------------- sleeping between frames

namespace {

// The loop's sleeps on the manual clock: a sleep moves time to its end, or to the first scripted
// event inside it (an SDL event pushed then, or a wake-up from another thread); every wait is
// recorded.
struct ScriptedTime {
    ManualClock& clock;
    struct Due {
        double at;
        std::function<void()> push;  // makes the event wait (null: a bare wake-up)
    };
    std::vector<Due> events;  // in time order
    std::vector<double> waits;  // start of every wait
    int wakeups = 0;            // waits that ended by an event

    // Makes every event due by now wait; answers whether there was one.
    bool deliverDue() {
        bool any = false;
        for (auto it = events.begin(); it != events.end();) {
            if (it->at > clock.t) {
                ++it;
                continue;
            }
            if (it->push) it->push();
            it = events.erase(it);
            any = true;
        }
        return any;
    }
    rt::AppLoop::Waiter waiter() {
        return {[this](double s) {
                    waits.push_back(clock.t);
                    double first = clock.t + s;
                    for (const Due& d : events) first = std::min(first, std::max(d.at, clock.t));
                    clock.t = first;
                    const bool woken = deliverDue();
                    wakeups += woken;
                    return woken;
                },
                [this](double s) {
                    clock.t += s;
                    deliverDue();
                }};
    }
};

// A stand-in HTTP client: one request at a time, whose reply arrives at a set time; pump()
// delivers it once arrived, as a real client's pump would.
struct ArrivingReply final : rt::HttpClient {
    ManualClock& clock;
    double arrives = -1.0;
    std::function<void()> reply;
    explicit ArrivingReply(ManualClock& c) : clock(c) {}
    void post(const std::string&, const rt::FormFields&, Reply r, Fail) override {
        reply = [r] { r(200, "ok"); };
    }
    void pump() override {
        if (reply && arrives >= 0.0 && clock.t >= arrives) {
            auto r = std::move(reply);
            reply = nullptr;
            r();
        }
    }
    bool busy() const override { return static_cast<bool>(reply); }
};

// A stand-in sound whose end the "mixer's thread" reports at a set time with a wake-up event.
struct EndingSound final : rt::SoundBackend {
    ManualClock& clock;
    double ends = -1.0;
    std::function<void()> done;
    explicit EndingSound(ManualClock& c) : clock(c) {}
    void load(const std::string&, Loaded, Failed) override {}
    Channel play(const std::shared_ptr<rt::SoundData>&, double, int, std::function<void()> d) override {
        done = std::move(d);
        return 1;
    }
    void setGain(Channel, double) override {}
    void stop(Channel) override {}
    void stopAll() override {}
    bool isPlaying(Channel) const override { return static_cast<bool>(done); }
    void pump() override {
        if (done && clock.t >= ends) {
            auto d = std::move(done);
            done = nullptr;
            d();
        }
    }
};

std::shared_ptr<rt::Shape> square(double x, double y, double side) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().beginFill(0x3366CC);
    s->graphics().drawRect(0, 0, side, side);
    s->graphics().endFill();
    s->setPosition(x, y);
    return s;
}

struct SleepingLoop : AppLoopFrames {
    ScriptedTime time{clock};
    std::shared_ptr<rt::Shape> box = square(100, 100, 50);
    void SetUp() override {
        AppLoopFrames::SetUp();
        stage.addChild(box);
        loop->setWaiter(time.waiter());
    }
    // Frames run from the clock's now until it passes `seconds` more.
    long runFor(double seconds) {
        const long before = loop->framesRun();
        loop->run(seconds);
        return loop->framesRun() - before;
    }
};

}  // namespace

TEST_F(SleepingLoop, AStillStageSleepsUntilTheNextScheduledWork) {
    runFor(0.5);  // the first frame draws the window
    std::vector<double> ranAt;
    for (double d : {2.0, 6.5}) sched.schedule(box.get(), "later", d, [&] { ranAt.push_back(clock.t); });
    const long frames = runFor(10);
    // one frame at each due time, the one of the end, and nothing between
    EXPECT_LE(frames, 4);
    ASSERT_EQ(ranAt.size(), 2u);
    EXPECT_NEAR(ranAt[0], 0.5 + 2.0, 1e-9);
    EXPECT_NEAR(ranAt[1], 0.5 + 6.5, 1e-9);
    EXPECT_FALSE(window->needsPresent());
}

TEST_F(SleepingLoop, AnimationsKeepTheFrameRateThenTheLoopSleeps) {
    for (int fps : {40, 5}) {
        SCOPED_TRACE(fps);
        stage.setFrameRate(fps);
        runFor(0.1);
        rt::tweenOf(sched, *box, 2.0).x(box->x() + 300);
        const uint64_t drawn = stage.framesDrawn();
        const long during = runFor(2.0);
        EXPECT_NEAR(during, 2.0 * fps, 2);
        EXPECT_NEAR(double(stage.framesDrawn() - drawn), 2.0 * fps, 2);
        EXPECT_LE(runFor(5.0), 2);  // after the end: asleep
    }
}

TEST_F(SleepingLoop, InputWakesTheLoopWithinOneFrame) {
    runFor(0.5);
    double pressedAt = -1.0;
    box->on(rt::EventType::MouseDown, [&](rt::Event&) { pressedAt = clock.t; });
    time.events.push_back({3.21, [this] { press(120, 120); }});
    runFor(10);
    EXPECT_EQ(time.wakeups, 1);
    ASSERT_GE(pressedAt, 0.0);
    EXPECT_GE(pressedAt, 3.21);
    EXPECT_LE(pressedAt, 3.21 + 1.0 / 40);
}

TEST_F(SleepingLoop, AReplyIsHandledWithinOneFrameOfItsArrival) {
    for (int fps : {40, 5}) {
        SCOPED_TRACE(fps);
        stage.setFrameRate(fps);
        ArrivingReply http(clock);
        loop->setHttp(&http);
        runFor(0.5);
        double handledAt = -1.0;
        http.post("http://127.0.0.1/x", {}, [&](int, const std::string&) { handledAt = clock.t; }, nullptr);
        http.arrives = clock.t + 1.234;
        const double arrival = http.arrives;
        runFor(3);
        ASSERT_GE(handledAt, 0.0);
        EXPECT_LE(handledAt - arrival, 1.0 / fps + 1e-9);
        // no transfer under way: the loop sleeps again
        EXPECT_LE(runFor(5), 2);
        loop->setHttp(nullptr);
    }
}

TEST_F(SleepingLoop, ASoundsEndIsHandledWithinOneFrame) {
    EndingSound sound(clock);
    loop->setSound(&sound);
    runFor(0.5);
    double endedAt = -1.0;
    sound.play(nullptr, 1.0, 1, [&] { endedAt = clock.t; });
    sound.ends = clock.t + 2.7;
    time.events.push_back({sound.ends, nullptr});  // the mixer's thread posts its event
    runFor(5);
    ASSERT_GE(endedAt, 0.0);
    EXPECT_LE(endedAt - (0.5 + 2.7), 1.0 / 40 + 1e-9);
}

TEST_F(SleepingLoop, AMinimisedWindowDrawsNothingAndTweensGoSlowly) {
    runFor(0.5);
    push(SDL_WINDOWEVENT_MINIMIZED);
    rt::tweenOf(sched, *box, 4.0).y(box->y() + 400);
    const uint64_t drawn = stage.framesDrawn();
    const long frames = runFor(4.0);
    EXPECT_EQ(stage.framesDrawn(), drawn);
    EXPECT_LE(frames, 4 * 5 + 2);
    EXPECT_DOUBLE_EQ(box->y(), 500);  // the tween reached its end all the same
    push(SDL_WINDOWEVENT_RESTORED);
    runFor(0.1);
    EXPECT_GT(stage.framesDrawn(), drawn);
    ASSERT_EQ(window->lastSent().size(), 1u);
    EXPECT_DOUBLE_EQ(window->lastSent()[0].w * window->lastSent()[0].h, 768.0 * 1024.0);
}

TEST_F(SleepingLoop, ABurstOfInputKeepsTheFrameRate) {
    runFor(0.5);
    int moves = 0;
    stage.on(rt::EventType::MouseMove, [&](rt::Event&) { ++moves; });
    for (int i = 0; i < 200; ++i)  // a pointer moving at 200 events a second for a second
        time.events.push_back({0.5 + i * 0.005, [this, i] { moveTo(10 + i, 10); }});
    const long frames = runFor(1.0);
    EXPECT_LE(frames, 42);  // 40 a second, and the frames at both ends
    EXPECT_EQ(moves, 200);  // every move handled, several in one frame
}
