/*
 * Plays the layered intro and then replaces it with a single bitmap. loadImgs() starts the
 * pictures, settled() counts successes and failures together, and onLoaded_ fires once when all
 * have settled or the guard timer runs out. startAnim() slides the layers in and calls onEnd_
 * after the last slide; createImg() puts the layers in their end positions, draws them into flat_
 * and frees the pictures. These stages do not call each other: the owner moves from one to the
 * next, usually from the two callbacks. unloadImg() drops the bitmap, after which isCached() is
 * false.
 */
#include "home/McAnim.hpp"

#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McExtImg.hpp"
#include "core/SO.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <cmath>

namespace {

// Indexed by the Layer enum, as is kPictures, so a change in the enum's order must be repeated in
// both tables.
constexpr std::array<const char*, McAnim::kLayers> kNames = {"mcSky",   "mcCity",   "mcGround", "mcGirls",  "mcLeft1",
                                                             "mcLeft2", "mcLeft3",  "mcRight1", "mcRight2", "mcRight3"};
// The entry for kGirls is empty because that picture depends on the language; loadImgs() builds
// its path, for example content/girls1.rys for language 1.
constexpr std::array<const char*, McAnim::kLayers> kPictures = {
    "content/sky.rys",    "content/city.rys",   "content/ground.rys", "",                    "content/1-left.rys",
    "content/2-left.rys", "content/3-left.rys", "content/1-right.rys", "content/2-right.rys", "content/3-right.rys"};

struct Slide {
    double delay, duration;
};
// the side pairs: 1, 2, 3
constexpr Slide kSides[3] = {{1.6, 0.7}, {1.95, 0.8}, {2.3, 0.9}};
constexpr Slide kGroundSlide = {0.1, 2.1};

}  // namespace

const char* McAnim::layerName(unsigned i) { return kNames[i]; }

// Adding 0.5 and taking the floor rounds to the nearest integer below zero too, which the sky's
// range of -120 to 0 needs; a bare cast would cut towards zero. Example: m(85, 506, 636) is
// halfway, 506 + 65 = 571.
int McAnim::m(int heightMod, double a, double b) {
    return static_cast<int>(std::floor(Jux::valueEquivalent(heightMod, 0, 170, a, b) + 0.5));
}

int McAnim::sideY(unsigned layer, int hm) {
    switch (layer) {
    case kLeft1: return m(hm, 515, 768);
    case kLeft2: return m(hm, 465, 705);
    case kLeft3: return m(hm, 411, 641);
    case kRight1: return m(hm, 513, 763);
    case kRight2: return m(hm, 469, 709);
    case kRight3: return m(hm, 438, 668);
    default: return 0;
    }
}

// The side layers wait outside the 768 wide scene: the left ones at negative x, the right ones
// exactly at its right edge.
int McAnim::startX(unsigned layer) {
    switch (layer) {
    case kLeft1: return -324;
    case kLeft2: return -304;
    case kLeft3: return -276;
    default: return 768;
    }
}

int McAnim::endX(unsigned layer) {
    switch (layer) {
    case kLeft1: return 0;
    case kLeft2: return 10;
    case kLeft3: return 65;
    case kRight1: return 446;
    case kRight2: return 467;
    case kRight3: return 410;
    default: return 0;
    }
}

McAnim::McAnim(Main& mn, std::function<void()> onLoaded, std::function<void()> onEnd)
    : HasMain(&mn), onLoaded_(std::move(onLoaded)), onEnd_(std::move(onEnd)) {
    setName("anim_mc");
    mcBg = std::make_shared<rt::Shape>();
    mcBg->setName("mcBg");
    // reaches far past the design height, so a tall screen shows no bare band above or below
    mcBg->graphics().beginLinearGradient(0, -600, 0, 2400,
                                         {{0.0, 0x0f1433, 1.0}, {0.3, 0x0f1433, 1.0}, {0.42, 0x2a1f17, 1.0}, {1.0, 0x120d09, 1.0}});
    mcBg->graphics().drawRect(-600, -600, 768 + 1200, 3000);
    mcBg->graphics().endFill();
    mcBg->setVisible(false);
    addChild(mcBg);
    // stacking: sky, city, ground, girls, then the side layers from the back (3) to the front (1)
    const unsigned order[kLayers] = {kSky, kCity, kGround, kGirls, kLeft3, kRight3, kLeft2, kRight2, kLeft1, kRight1};
    for (unsigned i = 0; i < kLayers; ++i) {
        layers[i] = std::make_shared<rt::Clip>();
        layers[i]->setName(kNames[i]);
        // A picture that arrives raises imgLoaded and then settled_; one that fails raises
        // settled_ alone. The two counters differ by the number of failures.
        imgs[i] = std::make_shared<McExtImg>(mn, [this] { increaseImageCounter(); });
        imgs[i]->setOnFailed([this, i](const std::string& why) {
            Jux::traceCS(*this, "intro picture not shown:", std::string(kNames[i]) + " " + why);
            settled();
        });
        layers[i]->addChild(imgs[i]);
    }
    for (unsigned i : order) addChild(layers[i]);
    img_mc = std::make_shared<rt::Clip>();
    img_mc->setName("img_mc");
    addChild(img_mc);
}

// The guard timer and the tween callbacks capture this, so both are stopped before the members go.
McAnim::~McAnim() {
    if (main) main->sched().unscheduleTarget(this);
    killTweens();
}

void McAnim::loadImgs() {
    mcBg->setVisible(true);
    imgLoaded = 0;
    settled_ = 0;
    // Must be set, with the counters at zero, before the first imgLoad(): settled() does not
    // report completion while loading_ is false.
    loading_ = true;
    const unsigned lng = main->playerLng();
    for (unsigned i = 0; i < kLayers; ++i) {
        const std::string path = i == kGirls ? "content/girls" + std::to_string(lng) + ".rys" : kPictures[i];
        imgs[i]->imgLoad(path);
    }
    // a picture that never arrives does not hold the home screen for good
    main->sched().unschedule(this, kLoadGuard);
    // Clearing loading_ before the callback makes this the one report for the load; pictures
    // arriving later are still counted but cannot call onLoaded_ again.
    main->sched().schedule(this, kLoadGuard, kLoadWait, [this] {
        if (!loading_) return;
        Jux::traceCS(*this, "intro goes on with", std::to_string(imgLoaded) + " pictures");
        loading_ = false;
        if (onLoaded_) onLoaded_();
    });
}

void McAnim::increaseImageCounter() {
    ++imgLoaded;
    settled();
}

// A picture loaded or failed; once all have, the intro goes on (a failed layer stays empty).
void McAnim::settled() {
    ++settled_;
    // Eight pictures loaded and two failed make 10, which meets imgTotal and ends the wait.
    if (!loading_ || settled_ < imgTotal) return;
    loading_ = false;
    main->sched().unschedule(this, kLoadGuard);
    if (onLoaded_) onLoaded_();
}

// Ground and city start at the same height and part: with heightMod 0, G is 506, so the ground
// sinks from 406 to 506 while the city rises from 406 to 380.
void McAnim::startAnim() {
    const int hm = main->heightMod;
    const int G = m(hm, 506, 636);
    layers[kSky]->setY(m(hm, -120, 0));
    dstGroundY = G;
    dstCityY = G - 126;
    layers[kGround]->setY(G - 100);
    layers[kCity]->setY(G - 100);
    layers[kGirls]->setY(layers[kGround]->y() - difGirlsY);
    for (unsigned i = kLeft1; i <= kRight3; ++i) layers[i]->setPosition(startX(i), sideY(i, hm));
    auto& s = main->sched();
    // The girls have no tween of their own. They are placed from the ground's y on each update,
    // which keeps them difGirlsY above it for the whole slide.
    rt::tweenOf(s, *layers[kGround], kGroundSlide.duration).delay(kGroundSlide.delay).y(dstGroundY).ease(rt::Ease::SineOut)
        .onUpdate([this] { layers[kGirls]->setY(layers[kGround]->y() - difGirlsY); });
    rt::tweenOf(s, *layers[kCity], kGroundSlide.duration).delay(kGroundSlide.delay).y(dstCityY).ease(rt::Ease::SineOut);
    for (unsigned pair = 0; pair < 3; ++pair) {
        // Relies on the three left layers and the three right layers each being consecutive in the
        // enum.
        for (unsigned i : {kLeft1 + pair, kRight1 + pair}) {
            auto t = rt::tweenOf(s, *layers[i], kSides[pair].duration).delay(kSides[pair].delay).x(endX(i)).ease(rt::Ease::SineOut);
            // The third pair finishes last, at 2.3 + 0.9 = 3.2 seconds, against 2.75 for the
            // second pair and 2.2 for the ground. If the timings change, onEnd_ must move to
            // whichever slide ends last.
            if (i == kRight3) t.onComplete([this] {
                if (onEnd_) onEnd_();
            });
        }
    }
}

void McAnim::killTweens() {
    if (!main) return;
    for (auto& l : layers) main->sched().killTweensOf(l.get());
}

// Sets the end positions itself, so it gives the same scene after a finished intro, during one or
// without any. The tweens are killed first because a running one would move its layer again.
void McAnim::createImg() {
    killTweens();
    const int hm = main->heightMod;
    const int G = m(hm, 506, 636);
    layers[kSky]->setY(m(hm, -120, 0));
    layers[kGround]->setY(G);
    layers[kCity]->setY(G - 126);
    layers[kGirls]->setY(G - difGirlsY);
    for (unsigned i = kLeft1; i <= kRight3; ++i) layers[i]->setPosition(endX(i), sideY(i, hm));
    if (!flat_) {
        const int w = 768, h = main->yBottom + main->heightMod;
        auto data = rt::BitmapData::create(w, h, 0x00000000);
        // The bitmap is drawn from this whole clip, so its own holder is hidden during the
        // drawing.
        img_mc->setVisible(false);
        data->draw(*this, 0, 0, true);
        img_mc->setVisible(true);
        flat_ = std::make_shared<rt::Bitmap>(data, true);
        flat_->setName("flat");
        img_mc->addChild(flat_);
        addChild(img_mc);
    }
    // Has to follow the drawing, which reads the layer pictures. With a bitmap already present,
    // only this release takes place.
    unloadImages();
}

// Also abandons a load in progress: loading_ is cleared and the guard removed, so onLoaded_ will
// not fire for it.
void McAnim::unloadImages() {
    mcBg->setVisible(flat_ != nullptr);  // the backdrop stays under the flattened scene
    for (auto& i : imgs) i->imgUnload();
    imgLoaded = 0;
    settled_ = 0;
    loading_ = false;
    if (main) main->sched().unschedule(this, kLoadGuard);
}

// The pixels are disposed of while flat_ still reaches them. Resetting the pointer last lets the
// next createImg() draw a new bitmap.
void McAnim::unloadImg() {
    if (!flat_) return;
    mcBg->setVisible(false);
    if (flat_->data()) flat_->data()->dispose();
    flat_->release();
    flat_->removeFromParent();
    flat_.reset();
}
