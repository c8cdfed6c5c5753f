/*
 * Drives AdsAdMob against the simulated advertising service, with time moved by hand, and checks
 * when interstitials, rewarded videos and banners may show and when the functions passed along
 * with them run. AdPhone steers the device, builds the facade and waits for the first loads, so a
 * case can start with an advert at hand. A test then asks for an advert, closes it with a tap and
 * advances the clock, since loads and reports arrive as time passes. The stamps of the last
 * dismissal and the last reward decide later refusals.
 */
#include "PhoneFixture.hpp"
#include "support/Screenshots.hpp"

#include "core/CONST.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/sim/SimScreen.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using kvtest::Phone;
using Kind = sim::SimAdUnit::Kind;

namespace {

constexpr double kReady = 1.6;  // the service's initialisation (0.5 s) and the first loads (1 s)

// The steering runs before AdsAdMob is built, because a choice such as a withheld initialisation
// must be in place before the service is asked.
struct AdPhone : Phone {
    explicit AdPhone(const std::function<void(sim::SimDevice&)>& steer = {}, const std::string& platform = "AND 13")
        : Phone(platform) {
        if (steer && m().device) steer(dev());
        m().adMob = std::make_shared<AdsAdMob>(m());
        advance(kReady);
    }
    AdsAdMob& ads() { return *m().adMob; }
    sim::SimAdUnit& full() { return *ads().adFull; }
    sim::SimAdUnit& rewarded() { return *ads().adRewarded; }
    // The player closes the page on screen with a tap, and the service reports it.
    void tapPage() {
        client.pressAt(384, 512);
        // The short step lets the report of the closing reach the facade. Tests that count time
        // after a tap must allow for these 0.01 s.
        advance(0.01);
    }
};

}  // namespace

TEST(AdvertsGate, InterstitialTable) {
    struct Row {
        const char* name;
        std::function<void(sim::SimDevice&)> steer;
        // -1 asks straight after start, -2 first uses up the loaded advert and leaves the next
        // load unanswered, and values from 0 up are seconds since a dismissal.
        double sinceDismissal;  // < 0: none dismissed yet
        bool shows;
    };
    const Row rows[] = {
        {"the first one after start", {}, -1, true},
        {"29,999 ms after a dismissal", {}, 29.999, false},
        {"30,000 ms after a dismissal", {}, 30.0, true},
        {"no advert loaded", {}, -2, false},
        {"the service offers no interstitials", [](sim::SimDevice& d) { d.ads.offersInterstitials = false; }, -1, false},
        {"the service never initialised", [](sim::SimDevice& d) { d.ads.nextInit = sim::Answer::Withhold; }, -1, false},
        {"no advertising service", [](sim::SimDevice& d) { d.ads.available = false; }, -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AdPhone p(r.steer);
        if (r.sinceDismissal == -2) {
            p.full().nextLoad = sim::Answer::Withhold;
            ASSERT_TRUE(p.ads().showFull());  // uses the loaded one up; the next load never answers
            p.tapPage();
        }
        if (r.sinceDismissal >= 0) {
            ASSERT_TRUE(p.ads().showFull());
            p.tapPage();
            // tapPage has already used 0.01 s, so the 29.999 row advances 29.989 s here and lands
            // 1 ms short of the gap, while the 30.0 row lands exactly on it and must be allowed.
            p.advance(r.sinceDismissal - 0.01);  // the new one has long loaded
            EXPECT_TRUE(p.full().isLoaded());
        }
        int runs = 0;
        EXPECT_EQ(p.ads().showFull([&] { ++runs; }), r.shows);
        if (r.shows) {
            p.tapPage();
            EXPECT_EQ(runs, 1);
        } else {
            EXPECT_FALSE(p.ads().afterCloseFull) << "a refused continuation is not kept";
            p.advance(100);
            // Closing a page that had opened after all would run a continuation kept by mistake,
            // and the count below would catch it. adFull is tested first because full()
            // dereferences it.
            if (p.ads().adFull && p.full().isShowing()) p.tapPage();
            EXPECT_EQ(runs, 0) << "a refused continuation never runs";
        }
    }
}

TEST(AdvertsGate, TheGapIsMeasuredOnTheMonotonicClock) {
    // the wall clock of this phone starts far in the past: a wall-clock gap would read as years
    rt::VirtualClock wallInThePast(0);
    kvtest::TestClient c(kvtest::phoneSetup("AND 13"), &wallInThePast);
    c.startWithCoreServices();
    c.main->isActive = true;
    c.main->adMob = std::make_shared<AdsAdMob>(*c.main);
    c.advance(kReady);
    AdsAdMob& ads = *c.main->adMob;
    ASSERT_TRUE(ads.showFull());
    c.pressAt(384, 512);
    c.advance(10);
    EXPECT_FALSE(ads.showFull()) << "10 s after the last one";
    // 10 + 20 = 30 s since the tap, which reaches the gap; the refused request in between did not
    // restart it.
    c.advance(20);
    EXPECT_TRUE(ads.showFull());
}

TEST(AdvertsContinuation, LeavingTheResultScreenGivesExactlyOneInterstitial) {
    AdPhone p;
    int runs = 0, shown = 0;
    bool innerShown = true;
    int64_t stampSeenInside = -1;
    // The capture copies the handler already installed before the assignment replaces it. Calling
    // that copy keeps its work going while the test counts the shows.
    p.full().on.shown = [&, prev = p.full().on.shown] {
        ++shown;
        if (prev) prev();
    };
    // the result screen's leave: an interstitial whose continuation leaves again (the back press)
    std::function<void()> leave = [&] {
        ++runs;
        stampSeenInside = p.ads().lastFullView;
        // The stamp is still 0 here, so the 30 s gap cannot be the reason for the refusal; the
        // loaded advert is simply used up. Because a refused function is not kept, this call to
        // itself ends the chain at one run.
        innerShown = p.ads().showFull(leave);
    };
    ASSERT_TRUE(p.ads().showFull(leave));
    ASSERT_NE(p.full().page(), nullptr);
    EXPECT_TRUE(p.full().page()->isOpen()) << "the advert covers the screen";
    p.advance(3);
    EXPECT_EQ(runs, 0) << "nothing runs while the advert shows";
    p.tapPage();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(innerShown) << "the second leave finds no advert";
    EXPECT_EQ(stampSeenInside, 0) << "the continuation runs before the dismissal is stamped";
    EXPECT_GT(p.ads().lastFullView, 0);
    p.advance(100);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(p.full().page(), nullptr);
}

TEST(AdvertsContinuation, AFailedShowRunsItOnceAndTheKindLoadsAgain) {
    AdPhone p;
    p.full().nextShow = sim::Answer::Fail;
    int runs = 0;
    // The request is accepted and the failure arrives in the next step, so the caller learns of it
    // through the continuation and not through the return value.
    EXPECT_TRUE(p.ads().showFull([&] { ++runs; }));
    p.advance(0.01);
    EXPECT_EQ(runs, 1) << "the tutorial still closes and the home screen shows";
    EXPECT_EQ(p.ads().lastFullView, 0) << "no stamp: nothing was seen";
    p.full().nextShow = sim::Answer::Succeed;
    p.advance(1.1);
    EXPECT_TRUE(p.full().isLoaded()) << "a fresh advert loads after the failure";
    // Only about 1.1 s has passed, yet this is granted: a failed show leaves lastFullView at 0, so
    // no gap applies.
    EXPECT_TRUE(p.ads().showFull([&] { ++runs; }));
    p.tapPage();
    EXPECT_EQ(runs, 2);
}

TEST(AdvertsContinuation, AFailedLoadIsTriedAgainLater) {
    AdPhone p;
    // the first load of each kind answered already; fail the next interstitial load
    ASSERT_TRUE(p.ads().showFull());
    // Set before the tap, because the dismissal is what asks for the next load.
    p.full().nextLoad = sim::Answer::Fail;
    p.tapPage();
    p.advance(1.1);
    EXPECT_FALSE(p.full().isLoaded());
    const unsigned loads = p.full().loadRequests;
    p.full().nextLoad = sim::Answer::Succeed;
    p.advance(30);
    // 0.01 + 1.1 + 30 = 31.11 s since the tap, so the 30 s gap is over and the refusal comes from
    // the missing advert alone.
    EXPECT_FALSE(p.ads().showFull());
    p.advance(31);
    EXPECT_EQ(p.full().loadRequests, loads + 1) << "one retry, not one per frame";
    EXPECT_TRUE(p.ads().showFull());
}

TEST(AdvertsReward, GrantedRewardsAre120SecondsApart) {
    AdPhone p;
    // The amounts tell the callbacks apart: 2 for the granted video, 100 for a refused one, so a
    // refused function that ran by mistake would show in the sum.
    int credits = 0;
    double rewardAt = 0;
    ASSERT_TRUE(p.ads().isReadyReward());
    ASSERT_TRUE(p.ads().showReward([&] {
        credits += 2;
        rewardAt = p.client.clock.now();
    }));
    EXPECT_FALSE(p.ads().isReadyReward()) << "not while one shows";
    EXPECT_FALSE(p.ads().showReward([&] { credits += 100; }));
    p.advance(5.01);  // watched to the end
    EXPECT_EQ(credits, 2);
    p.tapPage();
    const unsigned loads = p.rewarded().loadRequests;
    p.advance(1.1);
    EXPECT_EQ(p.rewarded().loadRequests, loads) << "the reward and the dismissal ask for one load";
    EXPECT_TRUE(p.rewarded().isLoaded());
    EXPECT_FALSE(p.ads().isReadyReward()) << "a video is loaded, but the last reward is recent";
    // Subtracting the present time removes whatever the tap and the load wait used, which puts the
    // clock 119.999 s after the reward. The 1 ms step below then reaches 120 s.
    p.advance(rewardAt + 119.999 - p.client.clock.now());
    EXPECT_FALSE(p.ads().isReadyReward());
    EXPECT_FALSE(p.ads().showReward([&] { credits += 100; }));
    p.advance(0.001);
    EXPECT_TRUE(p.ads().isReadyReward()) << "120,000 ms after the reward";
    EXPECT_EQ(credits, 2);
}

TEST(AdvertsReward, ClosedBeforeItsRewardGivesNothingAndIsReadyAfterTheNextLoad) {
    AdPhone p;
    int early = 0, later = 0;
    ASSERT_TRUE(p.ads().showReward([&] { ++early; }));
    p.advance(2);
    p.tapPage();
    EXPECT_EQ(early, 0);
    // Without a reward there is no stamp, so the 120 s wait does not apply and only the next load
    // delays readiness: 0.01 s in tapPage and 1.0 s below cover its 1 s.
    EXPECT_EQ(p.ads().lastRewardedView, 0);
    EXPECT_FALSE(p.ads().isReadyReward());
    p.advance(1.0);
    EXPECT_TRUE(p.ads().isReadyReward());
    ASSERT_TRUE(p.ads().showReward([&] { ++later; }));
    p.advance(5.01);
    EXPECT_EQ(early, 0) << "the closed video's function is gone";
    EXPECT_EQ(later, 1);
}

TEST(AdvertsReward, AVideoThatFailsToShowIsNotOfferedAgainUntilAFreshOneLoads) {
    AdPhone p;
    int credits = 0;
    p.rewarded().nextShow = sim::Answer::Fail;
    EXPECT_TRUE(p.ads().showReward([&] { ++credits; }));
    p.advance(0.01);
    EXPECT_FALSE(p.ads().isReadyReward()) << "the Watch button does not offer the failed video";
    p.rewarded().nextShow = sim::Answer::Succeed;
    p.advance(1.0);
    EXPECT_TRUE(p.ads().isReadyReward());
    p.advance(10);
    EXPECT_EQ(credits, 0);
}

TEST(AdvertsBanner, WishTable) {
    struct Row {
        const char* name;
        std::function<void(AdPhone&)> act;
        bool visible;
        unsigned shows;  // how often the banner was put on screen
    };
    const Row rows[] = {
        {"showBanner", [](AdPhone& p) { p.ads().showBanner(); }, true, 1},
        {"two showBanner in a row", [](AdPhone& p) { p.ads().showBanner(); p.ads().showBanner(); }, true, 1},
        {"showBanner in the background, then back in front and a load",
         [](AdPhone& p) {
             // Asked for while inactive, the banner is not shown but the wish stays. Returning to
             // the front does not show it at once, as the next row proves with 1 s; a load within
             // the 61 s does.
             p.m().isActive = false;
             p.ads().showBanner();
             p.m().isActive = true;
             p.advance(61);
         },
         true, 1},
        {"showBanner in the background, no load yet",
         [](AdPhone& p) {
             p.m().isActive = false;
             p.ads().showBanner();
             p.m().isActive = true;
             p.advance(1);
         },
         false, 0},
        {"hideBanner, then a load", [](AdPhone& p) { p.ads().showBanner(); p.ads().hideBanner(); p.advance(61); }, false, 1},
        {"the advert page closed", [](AdPhone& p) {
             p.ads().showBanner();
             p.ads().hideBanner();
             // Calls the handler directly, as if the banner's page had closed. It brings the
             // banner back even after hideBanner, which makes the second show.
             p.ads().adBanner->on.closed();
         }, true, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AdPhone p;
        r.act(p);
        EXPECT_EQ(p.ads().isBannerVisible(), r.visible);
        EXPECT_EQ(p.ads().adBanner->isShowing(), r.visible);
        EXPECT_EQ(p.ads().adBanner->showRequests, r.shows);
    }
}

TEST(AdvertsBanner, AWishBeforeTheServiceIsReadyShowsAtTheFirstLoad) {
    // A plain Phone is used because AdPhone would wait for the first loads before the wish could
    // be made.
    Phone p;
    p.m().adMob = std::make_shared<AdsAdMob>(p.m());
    p.m().adMob->showBanner();
    EXPECT_FALSE(p.m().adMob->isBannerVisible());
    p.advance(kReady);
    EXPECT_TRUE(p.m().adMob->isBannerVisible());
}

TEST(AdvertsDesktop, EverythingIsRefusedOrIgnored) {
    Phone p("WIN 10");
    ASSERT_EQ(p.m().device, nullptr);
    AdsAdMob ads(p.m());
    int runs = 0;
    ads.showBanner();
    p.advance(100);
    EXPECT_FALSE(ads.isBannerVisible());
    EXPECT_TRUE(ads.showBannerAfterInitialised) << "the wish is kept, nothing shows";
    ads.hideBanner();
    EXPECT_FALSE(ads.showBannerAfterInitialised);
    EXPECT_FALSE(ads.showFull([&] { ++runs; }));
    EXPECT_FALSE(ads.showReward([&] { ++runs; }));
    EXPECT_FALSE(ads.isReadyReward());
    p.advance(100);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(p.m().constants->getAdID("win", "full"), "");
}

TEST(AdvertsRender, InterstitialAndBanner) {
    for (const char* platform : {"AND 13", "IOS 17"}) {
        SCOPED_TRACE(platform);
        AdPhone p({}, platform);
        p.ads().showBanner();
        ASSERT_TRUE(p.ads().showFull());
        const uint32_t dim = kvtest::pixelAt(p.client.stage, 20, 20);
        EXPECT_LT((dim >> 16) & 0xff, 0x30) << "the page dims the whole screen";
        EXPECT_EQ(p.full().page()->lines().front(), p.m().constants->getAdID(p.m().os, "full"));
        EXPECT_TRUE(p.client.stage.saveScreenshot(
            kvtest::shotPath(p.client.dataDir, std::string("advert-") + p.m().os + ".png")));
        // The first picture needs the page open and the second needs it gone, so the tap must stay
        // between them.
        p.tapPage();
        EXPECT_TRUE(p.client.stage.saveScreenshot(
            kvtest::shotPath(p.client.dataDir, std::string("banner-") + p.m().os + ".png")));
    }
}

TEST(AdvertsBanner, ATapOpensItsAdvertPageAndTheWayBackShowsTheBannerAgain) {
    AdPhone p;
    p.ads().showBanner();
    ASSERT_TRUE(p.ads().isBannerVisible());
    p.client.pressAt(384, 1000);  // the strip at the bottom centre
    p.advance(0.01);
    ASSERT_NE(p.ads().adBanner->page(), nullptr);
    EXPECT_TRUE(p.ads().adBanner->page()->isOpen());
    p.tapPage();
    EXPECT_EQ(p.ads().adBanner->page(), nullptr);
    EXPECT_TRUE(p.ads().isBannerVisible());
    EXPECT_TRUE(p.ads().showBannerAfterInitialised);
    // Nothing hid the banner meanwhile, so the return adds no second show; after a hideBanner the
    // same event counts as one more.
    EXPECT_EQ(p.ads().adBanner->showRequests, 1u);
}
