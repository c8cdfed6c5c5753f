#pragma once

class Main;
namespace sim {
struct SimRatingService;
}

// Asks the player to rate the game: the store's in-app review where the device offers it (with the
// store's rating page 2 s later if the app is still in front), else the store's page. Without a
// rating service (the desktop) the store page opens in the browser.
class RateBox {
public:
    explicit RateBox(Main& main);
    ~RateBox();
    RateBox(const RateBox&) = delete;
    RateBox& operator=(const RateBox&) = delete;

    Main& m;
    bool isSupported = false;

    void rate(bool openURL = false);
    // The fallback rate() schedules after asking for the in-app review.
    void checkRateBox();

    static constexpr const char* kCheckRateBox = "checkRateBox";
    static constexpr double kCheckDelay = 2.0;
    static constexpr const char* kAndroidPackage = "com.kolvena.tolvo";

private:
    void openStoreLink();
    sim::SimRatingService* service_ = nullptr;
};
