#include "mobile/AdsAdMob.hpp"

#include "core/Main.hpp"
#include "runtime/Scheduler.hpp"

AdsAdMob::AdsAdMob(Main& m) : main(m), isSupported(!m.isWin) {}

AdsAdMob::~AdsAdMob() {
    if (main.env.sched) main.sched().unscheduleTarget(this);
}

void AdsAdMob::showBanner() {
    bannerWanted = true;
    if (!isSupported || bannerVisible) return;
    if (main.isActive) {
        bannerLoaded();
        return;
    }
    main.sched().unschedule(this, kBannerLoaded);
    main.sched().schedule(this, kBannerLoaded, 0.0, [this] { bannerLoaded(); });
}

void AdsAdMob::bannerLoaded() {
    if (!bannerWanted || bannerVisible || !main.isActive) return;
    bannerVisible = true;
    ++bannerShows;
}

void AdsAdMob::hideBanner() {
    bannerWanted = false;
    bannerVisible = false;
}

bool AdsAdMob::showFull(std::function<void()>) { return false; }

bool AdsAdMob::showReward(std::function<void()>) { return false; }  // placeholder until the adverts land
