// Scaled pictures kept for the window's frames: kept from a picture's second draw where it stands,
// looking as a picture filtered anew at every draw does, never showing pixels that have since
// changed, dropped with their source, at another window size or quality, and held to a budget.
#include "RenderSupport.hpp"
#include "support/PixelDifference.hpp"

#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/ScaledPictures.hpp"
#include "runtime/Stage.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using namespace rt;
using kvtest::differing;
using kvtest::sampledAnew;

namespace {

// A picture whose neighbouring pixels differ, so that any other sampling shows.
BitmapDataPtr noisy(int w, int h, uint32_t seed) {
    auto d = BitmapData::create(w, h);
    uint32_t s = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1103515245u + 12345u;
            d->setPixel(x, y, 0xFF000000u | (s >> 8));
        }
    return d;
}

// A design of 400 x 300 in a window that scales it by 0.9: design units fall between pixels.
struct Scene {
    Stage stage{400, 300};
    BitmapData window{360, 270};
    std::shared_ptr<Bitmap> ground = std::make_shared<Bitmap>(noisy(400, 300, 1));
    std::shared_ptr<Bitmap> picture = std::make_shared<Bitmap>(noisy(120, 90, 2));
    Scene() {
        stage.setWindowSize(360, 270);
        stage.addChild(ground);
        picture->setPosition(60.3, 40.7);
        stage.addChild(picture);
    }
    // A whole frame into the window's target.
    void frame() { stage.renderTo(window); }
    uint32_t at(double designX, double designY) const {
        return window.pixel(int(designX * 0.9), int(designY * 0.9));
    }
};

// Within the tolerance of a part frame against a whole one: a few levels of 255 at a few pixels.
void expectLooksSampledAnew(const Stage& stage, const BitmapData& window, const std::string& what) {
    const BitmapDataPtr anew = sampledAnew(stage);
    const kvtest::Difference slight = differing(window, *anew, 4), clear = differing(window, *anew, 32);
    EXPECT_LE(slight.pixels, 8) << what << ": " << slight.where();
    EXPECT_EQ(clear.pixels, 0) << what << ": " << clear.where();
}

struct Placing {
    const char* name;
    std::function<void(Scene&)> place;
};

class KeptPicture : public ::testing::TestWithParam<Placing> {};

TEST_P(KeptPicture, KeptFromItsSecondFrameLookingAsSampledAnew) {
    Scene s;
    GetParam().place(s);
    s.frame();
    const size_t first = s.stage.scaledPictures().kept();
    s.frame();
    EXPECT_GT(s.stage.scaledPictures().kept(), first) << "the second frame at one place keeps it";
    expectLooksSampledAnew(s.stage, s.window, "kept");
    s.frame();  // drawn from the kept picture alone
    expectLooksSampledAnew(s.stage, s.window, "copied");
}

INSTANTIATE_TEST_SUITE_P(
    Placings, KeptPicture,
    ::testing::Values(Placing{"ScaledByTheWindow", [](Scene&) {}},
                      Placing{"ScaledOwn", [](Scene& s) { s.picture->setScale(0.57); }},
                      Placing{"FarBelowItsSize", [](Scene& s) { s.picture->setScale(0.2); }},
                      Placing{"Turned", [](Scene& s) { s.picture->setRotation(-9.5); }},
                      Placing{"HalfSeen", [](Scene& s) { s.picture->setAlpha(0.5); }},
                      Placing{"TurnedAndHalfSeen",
                              [](Scene& s) {
                                  s.picture->setRotation(20);
                                  s.picture->setAlpha(0.4);
                              }},
                      Placing{"Unsmoothed", [](Scene& s) { s.picture->setSmoothing(false); }},
                      Placing{"LowQuality", [](Scene& s) { s.stage.setQuality(Stage::Quality::Low); }},
                      Placing{"PartlyOutsideTheWindow", [](Scene& s) { s.picture->setPosition(340.2, 250.6); }},
                      Placing{"KeptSubtreeBetweenPixels",
                              [](Scene& s) {
                                  auto clip = std::make_shared<Clip>();
                                  clip->addChild(rendertest::rect(0, 0, 50, 30, 0xCC3366));
                                  clip->addChild(rendertest::rect(10, 5, 20, 40, 0x33CC66, 0.7));
                                  clip->setCacheAsBitmap(true);
                                  clip->setPosition(210.45, 120.8);
                                  clip->setRotation(7);
                                  s.stage.addChild(clip);
                              }}),
    [](const ::testing::TestParamInfo<Placing>& i) { return std::string(i.param.name); });

// Pixels that change after the picture was kept show in the next frame, whichever way they change.
TEST(ScaledPictures, ShowPixelsChangedSinceTheyWereKept) {
    struct Change {
        const char* name;
        std::function<void(Scene&)> apply;
    };
    const Change changes[] = {
        {"FilledInPlace", [](Scene& s) { s.picture->data()->fill(0xFF2040C0); }},
        {"DrawnIntoInPlace",
         [](Scene& s) {
             auto blue = rendertest::rect(0, 0, 120, 90, 0x2040C0);
             s.picture->data()->draw(*blue);
         }},
        {"OtherPixelsGiven", [](Scene& s) { s.picture->setData(BitmapData::create(120, 90, 0xFF2040C0)); }},
    };
    for (const Change& c : changes) {
        Scene s;
        s.frame();
        s.frame();
        ASSERT_GT(s.stage.scaledPictures().kept(), 0u) << c.name;
        c.apply(s);
        s.frame();
        EXPECT_EQ(s.at(120, 85) & 0xFFFFFF, 0x2040C0u) << c.name;
        s.frame();
        EXPECT_EQ(s.at(120, 85) & 0xFFFFFF, 0x2040C0u) << c.name << ", kept again";
        expectLooksSampledAnew(s.stage, s.window, c.name);
    }
}

TEST(ScaledPictures, APictureOnTheMoveIsDrawnAsItIsAndKeptOnceItStops) {
    Scene s;
    s.frame();
    s.frame();
    const size_t still = s.stage.scaledPictures().kept();  // the ground and the picture
    ASSERT_EQ(still, 2u);
    const size_t bytes = s.stage.scaledPictures().bytes();
    for (int i = 1; i <= 20; ++i) {
        s.picture->setX(60.3 + i * 1.37);
        s.frame();
        EXPECT_LE(s.stage.scaledPictures().bytes(), bytes) << "frame " << i << ": a place passed through is not kept";
    }
    for (int i = 1; i <= 10; ++i) {
        s.picture->setX(i % 2 ? 90.1 : 93.6);  // to and fro: each place comes again, never two frames running
        s.frame();
        EXPECT_LE(s.stage.scaledPictures().bytes(), bytes) << "to and fro " << i;
    }
    expectLooksSampledAnew(s.stage, s.window, "moving");
    s.frame();
    EXPECT_EQ(s.stage.scaledPictures().kept(), still + 1) << "kept where it stopped (and where it started)";
    expectLooksSampledAnew(s.stage, s.window, "stopped");
}

// In window frames, a picture moving without turning or scaling is drawn at whole-pixel places,
// copied from one picture kept for the way: every frame shows what a whole frame at that moment
// shows and, within a pixel, what the picture filtered at its true place shows; once it stops it
// is drawn again where it stands, exactly, the window is still after that, and the picture kept
// for the way goes.
TEST(ScaledPictures, APictureMovingInWindowFramesIsCopiedToWholePixelsAndDrawnWhereItStops) {
    struct Way { const char* name; double turn; double dx, dy; };
    const Way ways[] = {{"upright, along", 0, 1.37, 0}, {"turned, down and along", 12, 0.61, 1.13}};
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        Scene s;
        s.picture->setRotation(w.turn);
        ASSERT_TRUE(s.stage.renderIfNeeded(s.window));
        s.frame();
        s.frame();  // the ground and the picture kept where they stand
        const size_t still = s.stage.scaledPictures().kept();
        double x = s.picture->x(), y = s.picture->y();
        for (int i = 1; i <= 20; ++i) {
            x += w.dx;
            y += w.dy;
            s.picture->setPosition(x, y);
            ASSERT_TRUE(s.stage.renderIfNeeded(s.window)) << i;
            EXPECT_LE(s.stage.scaledPictures().kept(), still + 2) << "frame " << i << ": filtered once for the way";
            if (i % 5) continue;
            EXPECT_GT(s.stage.scaledPictures().kept(), still) << "frame " << i << ": drawn from the picture kept for the way";
            BitmapData whole(360, 270);
            s.stage.renderTo(whole);
            EXPECT_EQ(differing(s.window, whole, 0).pixels, 0) << "frame " << i << ": a whole frame shows the same";
            // the picture filtered where the window put it: its true place within half a pixel
            Scene at;
            at.picture->setRotation(w.turn);
            const Matrix m = s.picture->globalMatrix();
            const double fit = s.stage.fitScale();
            at.picture->setPosition(std::round(m.tx * fit) / fit, std::round(m.ty * fit) / fit);
            expectLooksSampledAnew(at.stage, s.window, "frame " + std::to_string(i));
        }
        EXPECT_TRUE(s.stage.needsRedraw()) << "drawn at a whole pixel: due again where it stopped";
        ASSERT_TRUE(s.stage.renderIfNeeded(s.window));
        expectLooksSampledAnew(s.stage, s.window, "stopped");
        EXPECT_FALSE(s.stage.needsRedraw());
        EXPECT_FALSE(s.stage.renderIfNeeded(s.window));
        s.frame();
        s.frame();
        EXPECT_LE(s.stage.scaledPictures().kept(), still + 1) << "the picture kept for the way goes once it has stopped";
    }
}

TEST(ScaledPictures, GoWithTheirPicture) {
    Scene s;
    s.frame();
    s.frame();
    ASSERT_EQ(s.stage.scaledPictures().kept(), 2u);
    s.picture->removeFromParent();
    s.picture.reset();  // its pixels are freed
    s.frame();
    EXPECT_EQ(s.stage.scaledPictures().kept(), 1u);
    s.ground->release();
    s.frame();
    EXPECT_EQ(s.stage.scaledPictures().kept(), 0u);
    EXPECT_EQ(s.stage.scaledPictures().bytes(), 0u);
}

TEST(ScaledPictures, AllGoAtAnotherWindowSizeOrQuality) {
    const std::function<void(Stage&)> changes[] = {
        [](Stage& st) { st.setWindowSize(300, 225); },
        [](Stage& st) { st.setQuality(Stage::Quality::Low); },
    };
    for (const auto& change : changes) {
        Scene s;
        s.frame();
        s.frame();
        ASSERT_EQ(s.stage.scaledPictures().kept(), 2u);
        change(s.stage);
        BitmapData other(s.stage.windowWidth(), s.stage.windowHeight());
        s.stage.renderTo(other);
        EXPECT_EQ(s.stage.scaledPictures().bytes(), 0u) << "nothing of the old scale or filter stays";
        s.stage.renderTo(other);
        EXPECT_EQ(s.stage.scaledPictures().kept(), 2u);
        expectLooksSampledAnew(s.stage, other, "after the change");
    }
}

// Pixels whose owner was freed are not taken for those of a new owner made at the same address.
TEST(ScaledPictures, TellSourcesApartByTheirOwnerNotTheirAddress) {
    ScaledPictures kept;
    BitmapData target(100, 100);
    cairo_t* cr = cairo_create(target.surface());
    cairo_scale(cr, 0.7, 0.7);
    auto paint = [](cairo_t* c) {
        cairo_set_source_rgb(c, 1, 0, 0);
        cairo_rectangle(c, 0, 0, 100, 100);
        cairo_fill(c);
    };
    static int slot = 0;  // the one address both owners name
    auto firstOwner = std::make_shared<int>(1);
    std::shared_ptr<const void> first(firstOwner, &slot);
    kept.startFrame(100, 100, false);
    EXPECT_FALSE(kept.draw(cr, {first, 0, 0, {0, 0, 100, 100}}, 1.0, paint));
    EXPECT_FALSE(kept.draw(cr, {first, 0, 0, {0, 0, 100, 100}}, 1.0, paint)) << "twice in one frame";
    kept.startFrame(100, 100, false);
    EXPECT_TRUE(kept.draw(cr, {first, 0, 0, {0, 0, 100, 100}}, 1.0, paint)) << "in the next frame";
    EXPECT_EQ(kept.kept(), 1u);
    first.reset();
    firstOwner.reset();
    auto secondOwner = std::make_shared<int>(2);
    const std::shared_ptr<const void> second(secondOwner, &slot);
    kept.startFrame(100, 100, false);
    EXPECT_FALSE(kept.draw(cr, {second, 0, 0, {0, 0, 100, 100}}, 1.0, paint)) << "seen for the first time";
    EXPECT_EQ(kept.kept(), 0u);
    EXPECT_EQ(kept.bytes(), 0u);
    cairo_destroy(cr);
}

TEST(ScaledPictures, HoldNoMoreThanTheirBudgetKeepingTheLatest) {
    constexpr size_t kBudget = 200 * 1000;
    ScaledPictures kept(kBudget);
    BitmapData target(300, 300);
    cairo_t* cr = cairo_create(target.surface());
    cairo_scale(cr, 0.9, 0.9);
    std::vector<std::shared_ptr<int>> owners;
    auto paint = [](cairo_t* c) {
        cairo_set_source_rgb(c, 0.2, 0.4, 0.6);
        cairo_rectangle(c, 0, 0, 150, 150);
        cairo_fill(c);
    };
    for (int i = 0; i < 12; ++i) {
        owners.push_back(std::make_shared<int>(i));
        const ScaledPictures::Source src{owners.back(), 0, 0, {0, 0, 150, 150}};
        kept.startFrame(300, 300, false);
        kept.draw(cr, src, 1.0, paint);
        kept.startFrame(300, 300, false);
        EXPECT_TRUE(kept.draw(cr, src, 1.0, paint)) << i;
        EXPECT_LE(kept.bytes(), kBudget) << i;
    }
    EXPECT_GT(kept.kept(), 1u);
    // the latest one is still there: drawn again, it is copied at once
    kept.startFrame(300, 300, false);
    EXPECT_TRUE(kept.draw(cr, {owners.back(), 0, 0, {0, 0, 150, 150}}, 1.0, paint));
    // one larger than half the budget is never kept
    auto big = std::make_shared<int>(99);
    cairo_scale(cr, 1 / 0.9, 1 / 0.9);
    const ScaledPictures::Source large{big, 0, 0, {0, 0, 299.5, 299.5}};
    EXPECT_FALSE(kept.draw(cr, large, 1.0, paint));
    kept.startFrame(300, 300, false);
    EXPECT_FALSE(kept.draw(cr, large, 1.0, paint));
    EXPECT_LE(kept.bytes(), kBudget);
    cairo_destroy(cr);
}

}  // namespace
