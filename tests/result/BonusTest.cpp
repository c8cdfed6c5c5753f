// The credit points panel: the three ways of earning on the virtual clock, the thank-you texts,
// the advert check's labels and cadence, and the narrator and cloud pictures.
#include "ResultFixture.hpp"

#include "core/CONST.hpp"
#include "core/McExtImg.hpp"
#include "core/McToast.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/McBonus.hpp"

#include "mobile/sim/SimDevice.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using kvtest::ResultClient;
using kvtest::ResultSetup;

namespace {

// The panel as the match setup screen holds it, with that screen's credit and back buttons.
struct BonusClient : ResultClient {
    // Builds the panel by hand on top of the result client. The defaults give an Android client
    // with language 2, whose texts are English; language 1 gives the Polish ones.
    explicit BonusClient(const std::string& platform = "AND 10", unsigned lng = 2)
        : ResultClient(ResultSetup{platform, lng}) {
        // The advert check runs at a slower pace while the battle is visible, so the battle is
        // hidden here and a test that wants the slow pace shows it again.
        game().setVisible(false);
        Main& m = main();
        if (m.device) m.device->ads.offersRewarded = false;  // no video is ever ready here
        creditBtn = std::make_shared<McBtn>(m.sched(), "mcBonusBtn", "Wsparcie", 1);
        back = std::make_shared<McBtn>(m.sched(), "mcBack", "", 3);
        bonus = std::make_shared<McBonus>(m);
        bonus->setY(-m.heightMod);
        // The panel gets plain pointers to both buttons, so creditBtn and back in this struct must
        // live as long as the panel uses them.
        bonus->mcBonusBtn = creditBtn.get();
        bonus->mcBack = back.get();
        holder = std::make_shared<rt::Clip>();
        // The back button goes in before the credit button, so it is not the top child at the
        // start. The narrator test relies on this when it expects the panel to have raised it.
        holder->addChild(bonus);
        holder->addChild(back);
        holder->addChild(creditBtn);
        m.addChild(holder);
    }
    McBonus& b() { return *bonus; }
    // A click (press and release) on a button.
    void click(McBtn& btn) { press(btn); }
    // A button counts as grey only if its background has a colour adjustment and that adjustment
    // takes the saturation to exactly 0; a button with no adjustment is not grey.
    bool gray(McBtn& btn) {
        auto c = btn.mcBg->colorAdjust();
        return c && c->saturation == 0.0;
    }
    unsigned credits() { return so().v4vc(); }

    std::shared_ptr<McBtn> creditBtn, back;
    std::shared_ptr<McBonus> bonus;
    std::shared_ptr<rt::Clip> holder;
};

}  // namespace

// Presses come at 0 s and 10 s. At 19.9 s nothing is paid, at 20.1 s the first press pays 4, and
// at 30.1 s the second press has run out without paying, because bonusRate is already set. A third
// press at 30.1 s pays nothing either, yet it is still counted in the analytics.
TEST(CreditPoints, RatePaysFourOnceTwentySecondsAfterThePress) {
    BonusClient c;
    c.b().show();
    EXPECT_FALSE(c.gray(*c.b().mcRate)) << "yellow until rated";
    c.click(*c.b().mcRate);
    c.advance(10);
    c.click(*c.b().mcRate);
    c.advance(9.9);
    EXPECT_EQ(c.credits(), 0u);
    // Steps over the 20 s mark, from 19.9 s to 20.1 s after the first press.
    c.advance(0.2);
    EXPECT_EQ(c.credits(), 4u);
    EXPECT_TRUE(c.so().bonusRate());
    EXPECT_TRUE(c.gray(*c.b().mcRate));
    EXPECT_EQ(c.last("saveV4VC").get("amount"), "4");
    c.advance(10);
    EXPECT_EQ(c.credits(), 4u) << "the second press's run finds the bonus given";
    c.click(*c.b().mcRate);
    c.advance(25);
    EXPECT_EQ(c.credits(), 4u);
    const auto& ev = c.client.analytics;
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "click:Bonus,Rate"), 3);
}

// On Windows the Rate button is grey from the start and only opens the store link. The 25 s wait
// outlasts the 20 s delay, which shows that no payment was scheduled.
TEST(CreditPoints, OnTheDesktopRateOpensTheStoreAndPaysNothingWhileLikePaysFour) {
    BonusClient c("WIN 10", 1);
    c.b().show();
    EXPECT_TRUE(c.gray(*c.b().mcRate));
    EXPECT_FALSE(c.gray(*c.b().mcLike));
    c.click(*c.b().mcRate);
    ASSERT_EQ(c.client.openedUrls.size(), 1u);
    EXPECT_EQ(c.client.openedUrls[0], c.main().constants->getAppLink("win"));
    c.advance(25);
    EXPECT_EQ(c.credits(), 0u);
    c.click(*c.b().mcLike);
    c.click(*c.b().mcLike);
    // One store link and two Like links: a repeated press opens the page again even though the
    // bonus is paid once.
    ASSERT_EQ(c.client.openedUrls.size(), 3u);
    EXPECT_EQ(c.client.openedUrls[1], c.main().constants->linkFB);
    c.advance(25);
    EXPECT_EQ(c.credits(), 4u) << "two presses, one bonus";
    EXPECT_TRUE(c.so().bonusLike());
    EXPECT_TRUE(c.gray(*c.b().mcLike));
}

// Hiding the panel must not cancel the pending bonus. The 21 s wait passes the 20 s delay with the
// panel closed.
TEST(CreditPoints, ABonusRunsAlsoWhenThePanelWasLeft) {
    BonusClient c;
    c.b().show();
    c.click(*c.b().mcLike);
    c.b().hide();
    c.advance(21);
    EXPECT_EQ(c.credits(), 4u);
}

// The reward is given by calling addBonusAd directly, since the fixture never has a video ready.
// Each call pays 2 with no once-only flag, so two calls make 4, and the Rate bonus then lifts the
// total to 8.
TEST(CreditPoints, WatchWithoutAnAdvertShowsTheToastAndTheRewardPaysTwo) {
    BonusClient c("AND 10", 1);
    c.b().show();
    c.press(*c.b().mcWatchAd);
    EXPECT_EQ(c.credits(), 0u);
    EXPECT_TRUE(c.main().toast_mc->visible());
    EXPECT_EQ(c.main().toast_mc->label_txt->text(), "Reklama jest niedostępna. Zaglądnij tu później.");
    // the advert service's reward
    c.b().addBonusAd();
    c.b().addBonusAd();
    EXPECT_EQ(c.credits(), 4u) << "every reward pays";
    // Grey alone does not mean that the bonus was given: the advert greys the button while
    // bonusRate stays false, and that flag is what decides whether Rate still pays.
    EXPECT_TRUE(c.gray(*c.b().mcRate)) << "the Rate button greys after an advert";
    EXPECT_FALSE(c.so().bonusRate());
    c.click(*c.b().mcRate);
    c.advance(21);
    EXPECT_EQ(c.credits(), 8u) << "a grey Rate still pays once";
}

// Polish has three forms. Exactly 1 takes "punkt"; a last digit of 2 to 4 takes "punkty", unless
// the last two digits are 12 to 14; the other counts here take "punktów". So 22 and 104 give
// "punkty", but 12 and 112 give "punktów". English only sets 1 apart from the rest.
TEST(CreditPoints, ThankYouTexts) {
    struct Case { unsigned n; const char* pl; const char* en; } cases[] = {
        {1, "Dziękuję!\nMasz 1 punkt\nwsparcia.", "Thank you!\nYou have 1 credit\npoint."},
        {2, "Dziękuję!\nMasz 2 punkty\nwsparcia.", "Thank you!\nYou have 2 credit\npoints."},
        {4, "Dziękuję!\nMasz 4 punkty\nwsparcia.", "Thank you!\nYou have 4 credit\npoints."},
        {5, "Dziękuję!\nMasz 5 punktów\nwsparcia.", "Thank you!\nYou have 5 credit\npoints."},
        {12, "Dziękuję!\nMasz 12 punktów\nwsparcia.", "Thank you!\nYou have 12 credit\npoints."},
        {14, "Dziękuję!\nMasz 14 punktów\nwsparcia.", "Thank you!\nYou have 14 credit\npoints."},
        {22, "Dziękuję!\nMasz 22 punkty\nwsparcia.", "Thank you!\nYou have 22 credit\npoints."},
        {25, "Dziękuję!\nMasz 25 punktów\nwsparcia.", "Thank you!\nYou have 25 credit\npoints."},
        {104, "Dziękuję!\nMasz 104 punkty\nwsparcia.", "Thank you!\nYou have 104 credit\npoints."},
        {112, "Dziękuję!\nMasz 112 punktów\nwsparcia.", "Thank you!\nYou have 112 credit\npoints."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(McBonus::infoText(1, c.n), c.pl);
        EXPECT_EQ(McBonus::infoText(2, c.n), c.en);
    }
    // With no points there is nothing to give thanks for, so the text falls back to the default
    // one.
    EXPECT_EQ(McBonus::infoText(1, 0), McBonus::defaultText(1));
    EXPECT_EQ(McBonus::infoText(2, 0), "In addition, you\nsupport the development\nof this game!");
}

// The new text is set at once but fully transparent. It is still at alpha 0 after 1 s and fully
// visible after 2 s, so the fade lies within the second second. Reopening brings back the default
// text at full alpha, although the points are kept.
TEST(CreditPoints, TheThankYouFadesInAfterABonusAndReopeningShowsTheDefault) {
    BonusClient c;
    c.b().show();
    // The cloud text stays hidden until both pictures have arrived, so they must be completed
    // before its text and alpha are checked.
    c.client.testPictures.completeAll();
    ASSERT_TRUE(c.b().cloudText_txt->visible());
    EXPECT_EQ(c.b().cloudText_txt->text(), McBonus::defaultText(2));
    c.b().addBonusAd();
    EXPECT_EQ(c.b().cloudText_txt->text(), "Thank you!\nYou have 2 credit\npoints.");
    EXPECT_DOUBLE_EQ(c.b().cloudText_txt->alpha(), 0);
    c.advance(1.0);
    EXPECT_DOUBLE_EQ(c.b().cloudText_txt->alpha(), 0);
    c.advance(1.0);
    EXPECT_DOUBLE_EQ(c.b().cloudText_txt->alpha(), 1);
    c.b().hide();
    c.b().show();
    c.client.testPictures.completeAll();
    EXPECT_EQ(c.b().cloudText_txt->text(), McBonus::defaultText(2));
    EXPECT_DOUBLE_EQ(c.b().cloudText_txt->alpha(), 1);
}

// Opening the panel asks for each picture once. The first arrival alone shows nothing; the second
// one shows narrator, cloud and text together and sets their places.
TEST(CreditPoints, NarratorAndCloudShowOnceBothPicturesAreThere) {
    BonusClient c;
    c.b().show();
    auto& pics = c.client.testPictures;
    EXPECT_EQ(pics.pending("content/rozuri.rys"), 1u);
    EXPECT_EQ(pics.pending("content/chmurka.rys"), 1u);
    pics.complete("content/rozuri.rys");
    EXPECT_FALSE(c.b().narrator->visible()) << "waits for the second picture";
    EXPECT_FALSE(c.b().cloudText_txt->visible());
    pics.complete("content/chmurka.rys");
    EXPECT_TRUE(c.b().narrator->visible());
    EXPECT_TRUE(c.b().cloud->visible());
    EXPECT_DOUBLE_EQ(c.b().narrator->x(), -476);
    EXPECT_DOUBLE_EQ(c.b().cloud->y(), 360);
    EXPECT_DOUBLE_EQ(c.b().cloud->scaleX(), 0.66);
    const auto& t = *c.b().cloudText_txt;
    // The text is centred across the cloud, and its middle lies 100 below the cloud's top edge.
    // The half unit of tolerance allows for rounding in the measured text size.
    EXPECT_NEAR(t.x() + t.width() / 2, c.b().cloud->x() + c.b().cloud->width() / 2, 0.5);
    EXPECT_NEAR(t.y() + t.height() / 2, c.b().cloud->y() + 100, 0.5);
    EXPECT_EQ(c.holder->childIndex(c.back.get()), static_cast<int>(c.holder->numChildren()) - 1)
        << "the setup screen's back button on top";
}

// The pictures of the first opening arrive while the panel is closed. The next opening must still
// show both, and extCounter must end at 2 rather than add up over the two openings.
TEST(CreditPoints, PicturesThatArriveAfterThePanelClosedShowAtTheNextOpening) {
    BonusClient c;
    c.b().show();
    c.b().hide();
    c.client.testPictures.completeAll();  // both arrive late
    c.advance(0.1);
    c.b().show();
    c.client.testPictures.completeAll();
    EXPECT_TRUE(c.b().narrator->visible());
    EXPECT_TRUE(c.b().cloud->visible());
    EXPECT_TRUE(c.b().cloudText_txt->visible());
    EXPECT_EQ(c.b().extCounter, 2u);
}

// The panel is never opened here, so the check runs from construction on. Its first run falls
// between 4.9 s and 5.1 s; it then sets the label by platform and language and greys both the
// Watch and the credit button.
TEST(CreditPoints, TheAdvertCheckLabelsWatchAndTintsTheCreditButton) {
    struct Case { const char* platform; unsigned lng; const char* label; } cases[] = {
        {"WIN 10", 1, "Brak reklamy"}, {"WIN 10", 2, "Not available"},
        {"AND 10", 1, "Ładowanie..."}, {"IOS 17", 2, "Loading..."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.platform) + " " + std::to_string(k.lng));
        BonusClient c(k.platform, k.lng);
        c.advance(4.9);
        EXPECT_FALSE(c.gray(*c.b().mcWatchAd));
        c.advance(0.2);
        EXPECT_EQ(c.b().mcWatchAd->label_txt->text(), k.label);
        EXPECT_TRUE(c.gray(*c.b().mcWatchAd));
        EXPECT_TRUE(c.gray(*c.creditBtn));
    }
}

TEST(CreditPoints, TheAdvertCheckRunsEveryThreeSecondsOrEightInABattle) {
    for (bool inBattle : {false, true}) {
        SCOPED_TRACE(inBattle ? "battle visible" : "no battle");
        BonusClient c;
        // Set before the first check, so that the wait following that check already has the right
        // length.
        c.game().setVisible(inBattle);
        c.advance(5.1);  // just after the first check
        const double every = inBattle ? 8 : 3;
        for (int round = 0; round < 2; ++round) {
            c.b().mcWatchAd->setLabel("x");
            c.advance(every - 0.2);
            EXPECT_EQ(c.b().mcWatchAd->label_txt->text(), "x");
            c.advance(0.2);
            EXPECT_EQ(c.b().mcWatchAd->label_txt->text(), "Loading...");
        }
    }
}
