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

    static constexpr const char* kBannerLoaded = "bannerLoaded";

private:
    void bannerLoaded();
};
