#pragma once
#include <functional>

class Main;

// Adverts. The desktop shows none. The phone variants run a stand-in: a banner request made while
// the app is not in front is kept, and honoured when the next banner has loaded (on the next turn).
class AdsAdMob {
public:
    explicit AdsAdMob(Main& m);
    ~AdsAdMob();
    Main& main;
    bool isSupported = false;
    bool bannerWanted = false;
    bool bannerVisible = false;
    int bannerShows = 0;

    void showBanner();
    void hideBanner();
    // Asks for a full-screen advert; `onClose` runs when it closes. Answers whether one shows.
    bool showFull(std::function<void()> onClose = {});
    // placeholder until the adverts land: a rewarded video, whose `afterClose` runs once the reward
    // is granted; answers whether one shows. `isReadyReward`: whether one would show now.
    bool showReward(std::function<void()> afterClose);
    bool isReadyReward() const { return false; }

    static constexpr const char* kBannerLoaded = "bannerLoaded";

private:
    void bannerLoaded();
};
