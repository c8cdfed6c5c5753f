#pragma once
#include "core/HasMain.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>

class McExtImg;

// The intro scene of the home screen: ten layered pictures that slide into place, after which the
// scene is drawn once into one opaque picture and the layer pictures are released. The flattened
// picture stays until unloadImg (a battle or the tutorial); the next full show plays the intro again.
class McAnim : public rt::Clip, public HasMain {
public:
    static constexpr unsigned kLayers = 10;
    static constexpr int difGirlsY = 459;
    // How long the intro waits for its pictures before it goes on with those that came.
    static constexpr double kLoadWait = 8.0;
    static constexpr const char* kLoadGuard = "introLoadGuard";
    enum Layer : unsigned { kSky, kCity, kGround, kGirls, kLeft1, kLeft2, kLeft3, kRight1, kRight2, kRight3 };

    // onLoaded: all pictures settled (showStep2); onEnd: the last slide ended (showStep4).
    McAnim(Main& m, std::function<void()> onLoaded, std::function<void()> onEnd);
    ~McAnim() override;

    std::shared_ptr<rt::Shape> mcBg;
    std::array<std::shared_ptr<rt::Clip>, kLayers> layers;  // mcSky .. mcRight3
    std::array<std::shared_ptr<McExtImg>, kLayers> imgs;
    std::shared_ptr<rt::Clip> img_mc;
    unsigned imgLoaded = 0;
    const unsigned imgTotal = kLayers;
    int dstGroundY = 0, dstCityY = 0;

    void loadImgs();
    void increaseImageCounter();
    void startAnim();
    void createImg();
    void unloadImg();
    void unloadImages();
    void killTweens();

    bool isCached() const { return flat_ != nullptr; }
    static const char* layerName(unsigned i);
    // The clamped map of heightMod from 0 to 170, rounded.
    static int m(int heightMod, double a, double b);
    static int sideY(unsigned layer, int heightMod);
    static int startX(unsigned layer);
    static int endX(unsigned layer);

private:
    void settled();
    std::function<void()> onLoaded_, onEnd_;
    std::shared_ptr<rt::Bitmap> flat_;
    unsigned settled_ = 0;
    bool loading_ = false;
};
