#pragma once
#include <cstdint>
#include <functional>
#include <memory>

class Main;
namespace sim {
class SimAdUnit;
}

// Adverts: the banner at the bottom centre, the interstitial offered at screen changes (at least
// 30 s from one's end to the next) and the rewarded video (at least 120 s between rewards). The
// gaps are measured on the monotonic clock. Where the device has no advertising service (the
// desktop) every operation is harmless: no banner, and both full-screen kinds are refused.
class AdsAdMob {
public:
    explicit AdsAdMob(Main& main);
    ~AdsAdMob();
    AdsAdMob(const AdsAdMob&) = delete;
    AdsAdMob& operator=(const AdsAdMob&) = delete;

    Main& m;

    // Sets the wish to show the banner, and shows it when the service has a loaded banner and the
    // app is in front.
    void showBanner();
    // Drops the wish and hides the banner.
    void hideBanner();
    // Starts an interstitial if allowed. True: it is showing and `afterClose` runs exactly once
    // when it ends (dismissed or failed to show). False: nothing shows, `afterClose` is dropped and
    // the caller goes on by itself.
    bool showFull(std::function<void()> afterClose = {});
    // Starts a rewarded video if ready. True: it is showing, and `afterClose` runs once if the
    // reward is granted. False: nothing shows.
    bool showReward(std::function<void()> afterClose);
    // Whether showReward would start a video now.
    bool isReadyReward() const;

    bool isSupported() const { return _isSupported; }
    bool isBannerVisible() const { return _isBannerVisible; }
    bool isBannerLoaded() const { return _isBannerLoaded; }

    // Fields (public for the screens' tests). Time stamps in monotonic milliseconds, 0 = never.
    bool _isSupported = false;
    bool _isBannerVisible = false;
    bool _isBannerLoaded = false;
    bool showBannerAfterInitialised = false;
    bool _isFullSupported = false;
    bool _isRewardedSupported = false;
    std::function<void()> afterCloseFull;
    std::function<void()> afterCloseRewarded;
    int64_t lastFullView = 0;
    int64_t lastRewardedView = 0;

    std::shared_ptr<sim::SimAdUnit> adBanner, adFull, adRewarded;

private:
    void onInitialised();
    void setUpBanner();
    void setUpFull();
    void setUpRewarded();
    void loadFull();
    void loadRewarded();
    void runAfterCloseFull();
    int64_t nowMs() const;
    static bool passed(int64_t last, int64_t now, int64_t gap);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
