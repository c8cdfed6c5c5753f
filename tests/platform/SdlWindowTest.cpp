#include "runtime/BitmapData.hpp"
#include "runtime/SdlWindow.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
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

// ---------------------------------------------------------------- what goes to the screen

namespace {

int differing(const rt::BitmapData& a, const rt::BitmapData& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

double sentShare(const rt::SdlWindow& w, int width, int height) {
    double sum = 0;
    for (const rt::Rect& r : w.lastSent()) sum += r.w * r.h;
    return sum / (double(width) * height);
}

std::shared_ptr<rt::Shape> filled(double x, double y, double w, double h, uint32_t rgb) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// A window of each output on the dummy driver: its own surface, or SDL's software renderer.
struct OutputWindow : ::testing::TestWithParam<rt::SdlWindow::Output> {
    rt::Stage stage{400, 300};
    std::unique_ptr<rt::SdlWindow> window;
    std::shared_ptr<rt::Shape> piece = filled(0, 0, 20, 20, 0xCC3322);
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (GetParam() == rt::SdlWindow::Output::Renderer) setenv("SDL_RENDER_DRIVER", "software", 1);
        stage.addChild(filled(0, 0, 400, 300, 0x224466));
        piece->setPosition(50.5, 60.25);
        stage.addChild(piece);
        std::string err;
        window = rt::SdlWindow::open(stage, "test", 360, 270, &err);
        if (!window) GTEST_SKIP() << err;
        ASSERT_EQ(window->output(), GetParam());
    }
    void TearDown() override {
        window.reset();
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_VIDEODRIVER");
    }
    // What the window shows against the whole frame of the stage as it stands. The whole frame
    // becomes the stage's last one: the window's next frame is whole.
    int shownDiffers() {
        rt::BitmapData whole(stage.windowWidth(), stage.windowHeight());
        stage.renderTo(whole);
        return differing(*window->shownPixels(), whole);
    }
};

}  // namespace

TEST_P(OutputWindow, OnlyTheDrawnRectanglesGoToTheScreen) {
    window->pollEvents();
    window->present();
    EXPECT_DOUBLE_EQ(sentShare(*window, 360, 270), 1.0);
    for (int i = 0; i < 3; ++i) {
        piece->setX(piece->x() + 7.3);
        ASSERT_TRUE(window->needsPresent());
        window->present();
        EXPECT_LT(sentShare(*window, 360, 270), 0.05) << "move " << i;
    }
    EXPECT_FALSE(window->needsPresent());
    EXPECT_EQ(shownDiffers(), 0);  // the rectangles sent add up to the whole frame
}

TEST_P(OutputWindow, AnExposeOrAResizeSendsTheWholeFrame) {
    window->pollEvents();
    window->present();
    piece->setY(piece->y() + 5);
    window->present();
    ASSERT_LT(sentShare(*window, 360, 270), 0.05);

    // exposed: the last frame again, whole, without drawing it anew
    const uint64_t drawn = stage.framesDrawn();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
    window->pollEvents();
    ASSERT_TRUE(window->needsPresent());
    window->present();
    EXPECT_EQ(stage.framesDrawn(), drawn);
    EXPECT_DOUBLE_EQ(sentShare(*window, 360, 270), 1.0);
    EXPECT_EQ(shownDiffers(), 0);

    // resized: drawn anew at the new size and sent whole
    window->place(0, 0, 300, 240);
    window->pollEvents();
    window->present();
    EXPECT_EQ(stage.windowWidth(), 300);
    EXPECT_DOUBLE_EQ(sentShare(*window, 300, 240), 1.0);
    piece->setX(piece->x() - 9.1);
    window->present();
    EXPECT_LT(sentShare(*window, 300, 240), 0.05);
    EXPECT_EQ(shownDiffers(), 0);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputWindow,
                         ::testing::Values(rt::SdlWindow::Output::Surface, rt::SdlWindow::Output::Renderer),
                         [](const auto& i) {
                             return std::string(i.param == rt::SdlWindow::Output::Surface ? "Surface" : "Renderer");
                         });
