#include "runtime/SdlWindow.hpp"
#include "runtime/Stage.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// A real window on SDL's dummy video driver (no display needed).
struct DummyWindow : ::testing::Test {
    rt::Stage stage;
    std::unique_ptr<rt::SdlWindow> window;
    std::vector<bool> calls;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string err;
        window = rt::SdlWindow::open(stage, "test", 320, 240, &err);
        if (!window) GTEST_SKIP() << err;
        window->setActiveHandler([this](bool a) { calls.push_back(a); });
    }
    void TearDown() override {
        window.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    static void push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }
};

TEST_F(DummyWindow, ActivatesOnceWhenFirstShownThenFollowsMinimiseAndRestore) {
    window->pollEvents();  // the window's own "shown" from its opening
    ASSERT_EQ(calls, std::vector<bool>{true});
    push(SDL_WINDOWEVENT_SHOWN);  // shown again (e.g. after being hidden): no second activation
    window->pollEvents();
    EXPECT_EQ(calls, std::vector<bool>{true});
    push(SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT_RESTORED);
    window->pollEvents();
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true}));
}

}  // namespace
