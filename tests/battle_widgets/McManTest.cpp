// The player badge: its toast, its picture and snapshot, breathing and grey, release.
#include "WidgetFixture.hpp"

#include "battle/McMan.hpp"
#include "home/McHome.hpp"
#include "runtime/BitmapData.hpp"

#include <gtest/gtest.h>

using kvtest::WidgetClient;

namespace {

const std::string kUrl = "https://example.test/avatar.png";

// Adding the bool counts 1 for a matching path and 0 otherwise, so asking twice for one address
// gives 2. The tests compare with 0 or 1 to tell whether a load was started at all.
size_t requests(WidgetClient& c, const std::string& path) {
    size_t n = 0;
    for (const auto& r : c.client.testPictures.requests()) n += r.path == path;
    return n;
}

}  // namespace

// An empty name becomes the word for an unregistered player in the client's language, while a
// given name is shown as it is. The level goes in as a bare number, so level 3 with language 1
// reads "Niezarejestrowany, 3 poziom doświadczenia."
TEST(McMan, PressShowsNameAndLevel) {
    struct Row { unsigned lng; unsigned level; const char* name; const char* toast; };
    const Row rows[] = {
        {2, 0, "", "Unregistered, 0 experience level."},
        {1, 3, "", "Niezarejestrowany, 3 poziom doświadczenia."},
        {2, 12, "Ola", "Ola, 12 experience level."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.toast);
        WidgetClient c(r.lng);
        auto man = McMan::create(c.main(), r.level, r.name);
        man->show(true);
        // This is just past the 1.5 s at which show(true) has brought the badge to full opacity,
        // so the press meets a settled badge.
        c.advance(1.6);
        c.client.press(*man);
        EXPECT_EQ(c.main().toast_mc->label_txt->text(), r.toast);
    }
}

TEST(McMan, BattleBadgeStandsOnTheBattleScreenHidden) {
    WidgetClient c;
    auto man = McMan::create(c.main(), 4);
    EXPECT_EQ(man->parent(), &c.game());
    EXPECT_EQ(man->x(), 100);
    EXPECT_EQ(man->y(), 170);
    EXPECT_FALSE(man->visible());
    EXPECT_FALSE(man->isConnectionProblem);
    EXPECT_EQ(man->level_txt->text(), "4");
}

TEST(McMan, PictureLoadsAndSnapshots) {
    // outcome: 'c' completes, 'f' fails, 'b' completes with a picture above the avatar budget
    // (1025 x 1024); laterLoad: a refresh with an address then asks for it
    struct Row { const char* name; std::string url; char outcome; bool snapshot, silhouette, requested, laterLoad; };
    // The outcome ' ' matches none of the three branches below, so those rows answer no request.
    // The silhouette row with no address still gets a snapshot, while a failed load gets none.
    const Row rows[] = {
        {"no address: silhouette snapshot", "", ' ', true, false, false, true},
        {"picture loaded", kUrl, 'c', true, false, true, false},
        {"failed load keeps the live layers", kUrl, 'f', false, true, true, false},
        {"a picture above the budget is taken as a failed load", kUrl, 'b', false, true, true, false},
        {"not a web address is never read", "content/bg-game.rys", ' ', false, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WidgetClient c;
        auto man = McMan::create(c.main(), 2, "", r.url);
        if (r.outcome == 'c') c.client.testPictures.complete(r.url);
        if (r.outcome == 'f') c.client.testPictures.fail(r.url);
        if (r.outcome == 'b') c.client.testPictures.complete(r.url, rt::BitmapData::create(1025, 1024));
        EXPECT_EQ(requests(c, r.url) > 0, r.requested);
        EXPECT_EQ(man->hasSnapshot(), r.snapshot);
        EXPECT_EQ(man->mcAnonymous->visible(), r.silhouette);
        // The border is one of the live layers: it has to go once the snapshot is shown, and stay
        // when there is none.
        EXPECT_EQ(man->mcBorder->visible(), !r.snapshot);
        if (r.snapshot) {
            EXPECT_EQ(man->snapshotHolder->data()->width(), McMan::kSnapW);
            EXPECT_EQ(man->snapshotHolder->data()->height(), McMan::kSnapH);
            EXPECT_FALSE(man->pictureHolder->data());  // the picture is freed once drawn in
        }
        // a later address is refused after a failure and once a picture is shown
        man->refresh(5, "", "https://example.test/other.png");
        // The local path row also expects 0 here: an address that was turned down without a
        // request still uses up the badge's chance to load. Starting without an address does not.
        EXPECT_EQ(requests(c, "https://example.test/other.png"), r.laterLoad ? 1u : 0u);
        // The level has to follow the refresh even in the rows where the new address is refused.
        EXPECT_EQ(man->level, 5u);
    }
}

TEST(McMan, RefreshKeepsAShownPictureAndAPictureAfterUnloadIsDropped) {
    WidgetClient c;
    auto man = McMan::create(c.main(), 1, "", kUrl);
    c.client.testPictures.complete(kUrl);
    man->refresh(7, "Ala", "https://example.test/new.png");
    EXPECT_EQ(requests(c, "https://example.test/new.png"), 0u);
    c.client.press(*man);  // hidden: no toast
    man->show(false);
    c.client.press(*man);
    // The name and level come from the refresh, not from create, which was given an empty name and
    // level 1. Refusing the new picture must not hold back the new text.
    EXPECT_EQ(c.main().toast_mc->label_txt->text(), "Ala, 7 experience level.");

    auto late = McMan::create(c.main(), 1, "", "https://example.test/late.png");
    late->unload();
    EXPECT_EQ(late->parent(), nullptr);
    // The load was started before unload and is answered after it, so the completion has to notice
    // that the badge is gone and leave it without picture or snapshot.
    c.client.testPictures.complete("https://example.test/late.png");
    EXPECT_FALSE(late->hasSnapshot());
    EXPECT_FALSE(late->hasPicture());
    late->unload();  // once only
}

// Breathing runs in strokes of 1.5 s between 0.75 and 0.9. With a connection problem both ends
// become 0.85, so the badge stands still. The flag takes effect with the next stroke, which is why
// the checks after changing it wait 3.0 s, two strokes.
TEST(McMan, BreathesOnTurnAndGreysOff) {
    WidgetClient c;
    auto man = McMan::create(c.main(), 1);
    man->show(true);
    EXPECT_EQ(man->alpha(), 0.0);
    c.advance(1.5);
    EXPECT_DOUBLE_EQ(man->scaleX(), 0.75);
    EXPECT_EQ(man->alpha(), 1.0);
    c.advance(1.5);
    EXPECT_DOUBLE_EQ(man->scaleX(), 0.9);
    c.advance(1.5);
    EXPECT_DOUBLE_EQ(man->scaleX(), 0.75);
    man->isConnectionProblem = true;
    c.advance(3.0);
    EXPECT_DOUBLE_EQ(man->scaleX(), 0.85);
    c.advance(1.5);
    EXPECT_DOUBLE_EQ(man->scaleX(), 0.85);
    man->isConnectionProblem = false;  // the stroke under way still goes to 0.85
    c.advance(3.0);
    EXPECT_DOUBLE_EQ(man->scaleX(), 0.9);

    man->setOff();
    c.advance(1.0);
    EXPECT_DOUBLE_EQ(man->scaleX(), 0.8);
    c.advance(0.5);
    // An assertion that stops the test, because the next two lines dereference the optional.
    ASSERT_TRUE(man->snapshotHolder->colorAdjust());
    EXPECT_DOUBLE_EQ(man->snapshotHolder->colorAdjust()->saturation, 0.0);
    EXPECT_DOUBLE_EQ(man->snapshotHolder->colorAdjust()->brightness, 1.2);
    c.advance(3);
    EXPECT_DOUBLE_EQ(man->scaleX(), 0.8);  // still

    man->setOn();
    c.advance(1.5);
    // If the adjustment has been removed, a default ColorAdjust is read in its place, so the test
    // does not insist that one is still held.
    EXPECT_DOUBLE_EQ(man->snapshotHolder->colorAdjust().value_or(rt::ColorAdjust{}).saturation, 1.0);
    EXPECT_DOUBLE_EQ(man->scaleX(), 0.9);
}

TEST(McMan, AccountBadgeIsLargerAndStaysLive) {
    WidgetClient c;
    c.main().home_mc = std::make_shared<McHome>(c.main());
    c.main().home_mc->setVisible(true);
    // The home screen is visible while create runs, which makes this an account badge. Hiding home
    // afterwards must not change that: a picture that arrives later still stays live instead of
    // being drawn into a snapshot.
    auto man = McMan::create(c.main(), 3, "", kUrl);
    EXPECT_TRUE(man->isAccount());
    EXPECT_EQ(man->parent(), nullptr);  // the account panel places it
    c.main().home_mc->setVisible(false);  // the player left home before the picture came
    c.client.testPictures.complete(kUrl);
    EXPECT_DOUBLE_EQ(man->scaleX(), 1.5);
    EXPECT_FALSE(man->hasSnapshot());
    EXPECT_TRUE(man->pictureHolder->data());
    EXPECT_TRUE(man->level_txt->visible());
}
