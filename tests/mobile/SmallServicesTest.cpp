// Rating, sharing, vibration and the analytics facade.
#include "PhoneFixture.hpp"

#include "core/CONST.hpp"
#include "core/SO.hpp"
#include "mobile/Bzzz.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "mobile/RateBox.hpp"
#include "mobile/ShareIt.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using kvtest::Phone;

namespace {

// A Phone with a RateBox already built on it. On a desktop platform m().device is null, so steer
// is skipped there and the helpers must not touch dev().
struct RatePhone : Phone {
    explicit RatePhone(const std::string& platform, const std::function<void(sim::SimDevice&)>& steer = {})
        : Phone(platform) {
        // Steering comes before the RateBox is made because its construction already acts on the
        // device: the set-up test below finds the app id and the launch count written by then.
        // Steered later, a row such as noService could meet a box that was set up with the service
        // present.
        if (steer && m().device) steer(dev());
        m().rb = std::make_shared<RateBox>(m());
    }
    RateBox& rb() { return *m().rb; }
    // Desktop has no device to ask, so it counts as zero requests and the table rows can compare
    // it like the others.
    unsigned storePages() { return m().device ? dev().rating.storePageRequests : 0; }
    const std::vector<std::string>& browser() { return client.openedUrls; }
};

}  // namespace

// Each row is one way rate() can go: in-app review, the store page or the browser. The columns
// count requests made, not successes, so a road that fails and falls through to the next one
// leaves a trace in both.
TEST(Rating, Roads) {
    struct Row {
        const char* name;
        const char* platform;
        std::function<void(sim::SimDevice&)> steer;
        bool openURL;
        unsigned reviews, storePages;
        const char* browser;  // "gp", "as" or "" for none
    };
    auto noService = [](sim::SimDevice& d) { d.rating.available = false; };
    auto noReview = [](sim::SimDevice& d) { d.rating.offersInAppReview = false; };
    // The request is counted even though it fails. With openURL true the row therefore expects
    // storePages 1 and also the App Store link in the browser.
    auto pageFails = [](sim::SimDevice& d) { d.rating.nextStorePage = sim::Answer::Fail; };
    const Row rows[] = {
        {"desktop: the Google Play page in the browser", "WIN 10", {}, false, 0, 0, "gp"},
        {"Android without the rating service", "AND 13", noService, false, 0, 0, "gp"},
        {"iOS without the rating service", "IOS 17", noService, false, 0, 0, "as"},
        {"in-app review", "AND 13", {}, false, 1, 0, ""},
        {"no in-app review: the store's rating page", "IOS 17", noReview, false, 0, 1, ""},
        {"the store page asked for", "AND 13", {}, true, 0, 1, ""},
        {"the store page fails: the browser", "IOS 17", pageFails, true, 0, 1, "as"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RatePhone p(r.platform, r.steer);
        p.rb().rate(r.openURL);
        EXPECT_EQ(p.m().device ? p.dev().rating.reviewRequests : 0u, r.reviews);
        EXPECT_EQ(p.storePages(), r.storePages);
        // The row's mark is turned into the link held by this phone's own constants, so the table
        // needs no addresses and follows a change of the links.
        const std::string want = std::string(r.browser) == "gp" ? p.m().constants->linkGP
                                 : std::string(r.browser) == "as" ? p.m().constants->linkAS
                                                                  : std::string();
        EXPECT_EQ(p.browser(), want.empty() ? std::vector<std::string>{} : std::vector<std::string>{want});
        // Rows with a review are left out because their store page is allowed to follow about 2 s
        // later. For the others, 5 s is well past that delay, so a wrongly started timer would
        // show up as an additional page.
        if (r.reviews == 0) {
            p.advance(5);
            EXPECT_EQ(p.storePages(), r.storePages) << "no fallback without a review";
        }
    }
}

// Each rate() asks for a review and restarts the 2 s wait for the store page. The calls come at 0,
// 0 and 1.0 s, so the page is due at 3.0 s: the check at 2.99 s still finds none and the one at
// 3.01 s finds one. A wait counted from the first call would have fired at 2.0 s and failed the
// earlier check.
TEST(Rating, TheStorePageFollowsTheReviewOnlyIfTheAppStaysInFront) {
    for (bool staysInFront : {true, false}) {
        SCOPED_TRACE(staysInFront ? "in front" : "the review sheet took the app to the background");
        RatePhone p("AND 13");
        p.rb().rate();
        p.rb().rate();  // twice within 2 s: one fallback
        p.advance(1.0);
        p.rb().rate();
        // The app leaves the front after the last rate() and before the wait ends, so it is the
        // state when the wait runs out that decides. It is never set back, and the later 10 s show
        // that the page is not asked for again.
        if (!staysInFront) p.m().isActive = false;
        p.advance(1.99);
        EXPECT_EQ(p.storePages(), 0u);
        p.advance(0.02);
        EXPECT_EQ(p.storePages(), staysInFront ? 1u : 0u);
        p.advance(10);
        EXPECT_EQ(p.storePages(), staysInFront ? 1u : 0u);
        // Only the fallback is merged; the three calls still make three review requests.
        EXPECT_EQ(p.dev().rating.reviewRequests, 3u);
    }
}

// RateBox does all of this in its constructor, with no call to rate(). The id differs by platform:
// the package name on Android and the APPLE_ID constant on iOS.
TEST(Rating, SetUpGivesTheIdTurnsThePromptOffAndCountsTheLaunch) {
    RatePhone a("AND 13"), i("IOS 17");
    EXPECT_EQ(a.dev().rating.appId, RateBox::kAndroidPackage);
    EXPECT_EQ(i.dev().rating.appId, i.m().constants->APPLE_ID);
    for (RatePhone* p : {&a, &i}) {
        EXPECT_FALSE(p->dev().rating.autoPrompt);
        EXPECT_EQ(p->dev().rating.launches, 1u);
    }
}

// On desktop rate() goes straight to the browser, which makes it the shortest way to try a bad
// link. The list covers other schemes, text that a command-line opener could take for an option, a
// scheme with no host, and a space inside the address.
TEST(Rating, OnlyWebAddressesReachTheBrowser) {
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "-n https://x.example/", "https://",
                             "https://x.example/a b", ""}) {
        SCOPED_TRACE(link);
        RatePhone p("WIN 10");
        // The link is replaced after the RateBox was built, so the test also relies on rate()
        // reading the constant at the time of the call.
        p.m().constants->linkGP = link;
        p.rb().rate();
        EXPECT_TRUE(p.browser().empty());
    }
}

// The system language picks between the two given texts, and between the two default words when no
// text is given. The platform picks the store link, which is added to the default word but not to
// a caller's own text.
TEST(Sharing, MessageTable) {
    struct Row {
        const char* platform;
        const char* osLanguage;
        const char* pl;
        const char* en;
        const char* want;  // "gp"/"as" append the store link to the word
    };
    const Row rows[] = {
        {"AND 13", "en", "", "", "Download: gp"},
        {"AND 13", "pl", "", "", "Pobierz: gp"},
        {"IOS 17", "en", "", "", "Download: as"},
        {"AND 13", "pl", "Zagraj ze mną", "Play with me", "Zagraj ze mną"},
        {"AND 13", "en", "Zagraj ze mną", "Play with me", "Play with me"},
        {"AND 13", "en", "", "Play with me", "Play with me"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.platform) + " " + r.osLanguage + " " + r.en);
        Phone p(r.platform, r.osLanguage);
        p.m().so->setLng(r.osLanguage == std::string("pl") ? 2 : 1);  // the player's choice does not count
        ShareIt share(p.m());
        share.shareText(r.pl, r.en);
        std::string want = r.want;
        // The mark is swapped for the real link, so "Pobierz: gp" becomes "Pobierz: " followed by
        // linkGP.
        if (auto at = want.find("gp"); at != std::string::npos) want.replace(at, 2, p.m().constants->linkGP);
        // The prefix test limits this swap to the English default, so the same two letters inside
        // a caller's text or the Polish row's link are left alone.
        if (auto at = want.find("as"); at != std::string::npos && want.rfind("Download: ", 0) == 0)
            want.replace(at, 2, p.m().constants->linkAS);
        // Comparing the whole list also proves that the text was shared once and not repeated.
        EXPECT_EQ(p.dev().share.shared, std::vector<std::string>{want});
    }
}

// Whatever the share sheet answers, the text is handed over once and no toast appears.
TEST(Sharing, EveryOutcomeIsQuietAndTheDesktopSharesNothing) {
    for (sim::Answer a : {sim::Answer::Succeed, sim::Answer::Fail, sim::Answer::Cancel, sim::Answer::Withhold}) {
        Phone p;
        // The outcome has to be set before shareText(), which is the call that uses it.
        p.dev().share.nextOutcome = a;
        ShareIt share(p.m());
        share.shareText("a", "b");
        EXPECT_EQ(p.dev().share.shared.size(), 1u);
        EXPECT_EQ(p.m().toast_mc, nullptr);
    }
    Phone desk("WIN 10");
    ShareIt share(desk.m());
    EXPECT_FALSE(share.isSupported);
    share.shareText();  // harmless
}

// The length has two units. Below 1 it is seconds, so 0.25 gives 250 ms; from 1 upwards it is
// milliseconds, so 1 gives 1 ms and 300 gives 300 ms. Without an argument the result is 50 ms.
TEST(Vibration, Table) {
    struct Row {
        const char* platform;
        bool vibes;
        double length;  // < 0: the default
        long ms;        // 0: no vibration
    };
    const Row rows[] = {
        {"AND 13", true, 1, 1},        {"AND 13", true, 0.5, 500}, {"AND 13", true, -1, 50},
        {"AND 13", true, 0.01, 10},    {"AND 13", true, 0.4, 400}, {"AND 13", true, 0.25, 250},
        {"IOS 17", true, 300, 300},    {"AND 13", false, 0.4, 0},  {"WIN 10", true, 0.4, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.platform) + (r.vibes ? " on " : " off ") + std::to_string(r.length));
        Phone p(r.platform);
        p.m().so->setIsVibes(r.vibes);
        Bzzz b(p.m());
        // A negative length is only the table's sign for calling vib() without an argument; it is
        // not passed on.
        if (r.length < 0) b.vib();
        else b.vib(r.length);
        // A desktop has no vibrator to inspect, so the row ends after checking isSupported and
        // having called vib() without harm.
        if (!p.m().device) {
            EXPECT_FALSE(b.isSupported);
            continue;
        }
        EXPECT_EQ(p.dev().vibrator.durationsMs, r.ms ? std::vector<long>{r.ms} : std::vector<long>{});
    }
}

// Each call becomes one string, the event name followed by its arguments joined with commas.
// Left-out arguments show their defaults: endTurn() gives "time out,0", while other() with one
// argument adds no comma. The order of seen is the order of the calls.
TEST(Analytics, RecordsNothingWithoutASinkAndEveryCallReachesOne) {
    GoogleAnalytics quiet;
    // There is no sink here, and calling an empty std::function would throw, so view() has to
    // check for one first.
    quiet.view("Home");  // nothing to see, nothing kept
    std::vector<std::string> seen;
    GoogleAnalytics ga([&](const std::string& e) { seen.push_back(e); });
    ga.view("Home");
    ga.click("menu", "lng");
    ga.zdrapka("a", "b");
    ga.wygrana("c", "d");
    ga.other("Back from deactivate");
    ga.other("notice", "n1");
    ga.ad("full", "shown");
    ga.exc("bad state", true);
    ga.ss("search");
    ga.endTurn();
    ga.endTurn("by press", 16);
    ga.mini("Desc in game", "c3");
    EXPECT_EQ(seen, (std::vector<std::string>{"view:Home", "click:menu,lng", "zdrapka:a,b", "wygrana:c,d",
                                              "other:Back from deactivate", "other:notice,n1", "ad:full,shown",
                                              "exc:bad state,fatal", "ss:search", "endTurn:time out,0",
                                              "endTurn:by press,16", "mini:Desc in game,c3"}));
}
