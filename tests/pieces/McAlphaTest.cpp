// The hand touch zones, driven by pointer events on the stage: raising, playing by dragging up
// (touch) or pressing (Windows), lowering, the refusals and the toasts.
#include "PieceFixture.hpp"

#include "pieces/McAlpha.hpp"

#include <gtest/gtest.h>

#include <cmath>

using kvtest::PieceClient;

namespace {

// The y every test slot shares. Pointer presses at y 1000 therefore land 68 units above the slot's
// own point.
constexpr double kSlotY = 1068;

// Sets up one client per test in which a c3 can be played: it is the player's turn and the 10
// points cover the card's cost of 4. A refusal test then spoils a single condition, so the toast
// or missing play it checks has one cause.
struct Hand {
    explicit Hand(const char* platform) : c({.platform = platform}) {
        c.game().isAlignCards = true;
        c.main().gameConnect->myTurn = true;
        c.game().points_mc->points = 10;
    }
    // A laid-out hand card (c3 costs 4) with its zone at the slot.
    std::pair<std::shared_ptr<McCard>, std::shared_ptr<McAlpha>> add(double x, double rotation = 0) {
        auto& x_ = *c.main().appXML;
        auto card = std::make_shared<McCard>(std::string("c3"), x_.getCardAttack("c3"), x_.getCardHealth("c3"),
                                             x_.getCardPoints("c3"), x_.getCardDesc("c3"));
        card->loadCard(&c.game(), false, McCard::kHandScale);
        // A card stays hidden until both of its pictures have arrived, so they are answered here,
        // before the test touches the zone.
        c.pictures().completeAll();
        // The start values are the slot a lowered card returns to. They must match the position
        // and rotation set just below, or the checks after a lowering would compare against
        // another place.
        card->startX = x;
        card->startY = kSlotY;
        card->startR = rotation;
        card->setPosition(x, kSlotY);
        card->setRotation(rotation);
        auto zone = std::make_shared<McAlpha>(c.main());
        zone->setPosition(x, kSlotY);
        // The zone takes the slot's turn as well as its place; the distance a drag must cover
        // depends on it.
        zone->setRotation(rotation);
        c.game().addChild(zone);
        zone->setCard(card);
        return {card, zone};
    }
    rt::Stage& stage() { return c.client.stage; }
    std::string toast() { return c.main().toast_mc->lastInfo; }
    PieceClient c;
};

}  // namespace

TEST(McAlphaTest, TouchRaisesThenADragOf22UnitsPlays) {
    Hand h("AND 14");
    auto [card, zone] = h.add(130);
    h.stage().pointerDown(130, 1000);
    EXPECT_TRUE(zone->isRaised());
    // The raise is animated, so the clock has to pass its end before the final position and scale
    // can be compared exactly.
    h.c.client.advance(0.31);
    EXPECT_EQ(card->x(), McAlpha::kRaiseMinX) << "the raise keeps the card inside the screen";
    EXPECT_EQ(card->y(), kSlotY - 390);
    EXPECT_EQ(card->rotation(), 0);
    EXPECT_NEAR(card->scaleX(), 0.9, 1e-9);
    h.stage().pointerMove(130, 979);
    EXPECT_FALSE(card->isUse) << "21 units plays nothing";
    h.stage().pointerMove(130, 978);
    // The limit itself counts: 1000 - 979 = 21 is too little, 1000 - 978 = 22 plays.
    EXPECT_TRUE(card->isUse);
    EXPECT_EQ(card->alpha(), McCard::kUseAlpha);
    EXPECT_FALSE(zone->isRaised());
    // The clock has not moved since the drag, so playing puts the card back in its slot at once,
    // without an animation.
    EXPECT_EQ(card->x(), 130);
    EXPECT_EQ(card->y(), kSlotY);
    EXPECT_NEAR(card->scaleX(), McCard::kHandScale, 1e-9);
    EXPECT_EQ(h.toast(), "");
}

TEST(McAlphaTest, TheRiseIsMeasuredAlongTheTurnedSlot) {
    Hand h("AND 14");
    auto [card, zone] = h.add(600, 10);
    h.stage().pointerDown(600, 1000);
    ASSERT_TRUE(zone->isRaised());
    // Only the part of a vertical drag that runs along the turned slot counts, which is the drag
    // times cos 10°. With 22.34 - 0.2 units that part is about 21.8 and falls short of 22; with
    // 22.34 + 0.2 it is about 22.2 and plays.
    const double need = McAlpha::kPlayRise / std::cos(10 * M_PI / 180);  // 22.34 straight up
    h.stage().pointerMove(600, 1000 - need + 0.2);
    EXPECT_FALSE(card->isUse);
    h.stage().pointerMove(600, 1000 - need - 0.2);
    EXPECT_TRUE(card->isUse);
}

TEST(McAlphaTest, OnTheOpponentsTurnTheCardStaysRaisedWithAToast) {
    Hand h("AND 14");
    h.c.main().gameConnect->myTurn = false;
    auto [card, zone] = h.add(384);
    h.stage().pointerDown(384, 1000);
    // 40 units is well past the play distance, so only the turn can be what stops the card.
    h.stage().pointerMove(384, 960);
    EXPECT_FALSE(card->isUse);
    EXPECT_TRUE(zone->isRaised());
    EXPECT_EQ(h.toast(), "Now it is your opponent's turn.");
    h.stage().pointerUp(384, 960);
    EXPECT_FALSE(zone->isRaised());
    EXPECT_EQ(card->y(), kSlotY);
}

TEST(McAlphaTest, ATooDearCardStillStartsWithAToast) {
    Hand h("AND 14");
    // One point short of the cost of 4. Unlike the wrong turn, this does not stop the card from
    // going into use; the toast merely accompanies it.
    h.c.game().points_mc->points = 3;
    auto [card, zone] = h.add(384);
    h.stage().pointerDown(384, 1000);
    h.stage().pointerMove(384, 970);
    EXPECT_TRUE(card->isUse);
    EXPECT_EQ(h.toast(), "You don't have enough movement points.");
}

TEST(McAlphaTest, PolishToasts) {
    // Built by hand because Hand fixes the language and gives the player the turn and the points.
    // Here both stay as the fixture starts them, and the two toasts depend on that.
    PieceClient c({.platform = "AND 14", .lng = 1});
    c.game().isAlignCards = true;
    auto card = std::make_shared<McCard>(std::string("c3"), 3, 3, 4, std::string(""));
    card->loadCard(&c.game(), false, McCard::kHandScale);
    c.pictures().completeAll();
    card->startX = 384;
    card->startY = kSlotY;
    auto zone = std::make_shared<McAlpha>(c.main());
    zone->setPosition(384, kSlotY);
    c.game().addChild(zone);
    zone->setCard(card);
    c.client.stage.pointerDown(384, 1000);
    c.client.stage.pointerMove(384, 970);
    EXPECT_EQ(c.main().toast_mc->lastInfo, "Teraz jest kolej przeciwnika.");
    c.client.stage.pointerUp(384, 970);
    // The points are the same as in the first drag, so while both refusals applied it was the turn
    // that got reported. Once the turn is the player's, the same drag gets as far as the points.
    c.main().gameConnect->myTurn = true;
    c.client.stage.pointerDown(384, 1000);
    c.client.stage.pointerMove(384, 970);
    EXPECT_EQ(c.main().toast_mc->lastInfo, "Masz za mało punktów ruchu.");
}

TEST(McAlphaTest, NothingRisesWhileTheHandIsBusyOrTheDuelIsOver) {
    struct Case {
        const char* what;
        void (*set)(Hand&, McCard&);
    } cases[] = {
        {"a piece aims", [](Hand& h, McCard&) { h.c.game().arrow_mc->show(100, 100); }},
        {"the card flies", [](Hand&, McCard& k) { k.isAnim = true; }},
        {"the card is in use", [](Hand&, McCard& k) { k.isUse = true; }},
        {"the duel is over", [](Hand& h, McCard&) { h.c.game().isGameOver = true; }},
        {"something is dragged",
         [](Hand& h, McCard&) { h.c.game().miniDragging_mc = std::make_shared<McMini>(h.c.main(), "c3", 2); }},
    };
    // Each pairing gets a fresh Hand, so a blocked state cannot leak into the next one.
    for (const auto& k : cases) {
        for (const char* platform : {"AND 14", "WIN 10"}) {
            Hand h(platform);
            auto [card, zone] = h.add(384);
            // The state is set only after the card is loaded and laid out, so it can affect the
            // pointer events but not the setup.
            k.set(h, *card);
            // One case starts with the card already in use, so the check is that the flag did not
            // change, not that it is false.
            const bool usedBefore = card->isUse;
            // The three events cover both platforms: the first move would raise by hover on
            // Windows, the press would raise on touch or play on Windows, and the last move of 100
            // units would play on touch.
            h.stage().pointerMove(384, 1000);
            h.stage().pointerDown(384, 1000);
            h.stage().pointerMove(384, 900);
            EXPECT_FALSE(zone->isRaised()) << k.what << " on " << platform;
            EXPECT_EQ(card->isUse, usedBefore) << k.what << " on " << platform;
            EXPECT_EQ(card->y(), kSlotY) << k.what << " on " << platform;
        }
    }
}

TEST(McAlphaTest, AFingerSlidingAlongTheHandRaisesEachCardInTurn) {
    Hand h("AND 14");
    auto [left, zoneL] = h.add(200);
    auto [right, zoneR] = h.add(600);
    h.stage().pointerDown(200, 1000);
    EXPECT_TRUE(zoneL->isRaised());
    // The finger stays at the same height, so sliding across passes the raise from one card to the
    // next without counting as a rise. The way back ends 5 units lower for the same reason.
    h.stage().pointerMove(600, 1000);
    EXPECT_FALSE(zoneL->isRaised());
    EXPECT_EQ(left->y(), kSlotY);
    EXPECT_TRUE(zoneR->isRaised());
    h.stage().pointerMove(200, 1005);
    EXPECT_TRUE(zoneL->isRaised());
    EXPECT_FALSE(zoneR->isRaised());
    // a card in flight is not snapped back by the leave
    zoneL->setOff();
    EXPECT_FALSE(zoneL->visible());
    EXPECT_EQ(zoneL->card(), nullptr);
}

TEST(McAlphaTest, OnWindowsHoverRaisesAndAPressPlays) {
    Hand h("WIN 10");
    auto [card, zone] = h.add(384);
    h.stage().pointerMove(384, 1000);
    EXPECT_TRUE(zone->isRaised());
    // 60 units up would play a card on touch. Here the card must still be raised and unused, so
    // that the press that follows is what plays it.
    h.stage().pointerMove(384, 940);
    EXPECT_FALSE(card->isUse) << "moving up plays nothing on Windows";
    h.stage().pointerDown(384, 940);
    EXPECT_TRUE(card->isUse);
    EXPECT_FALSE(zone->isRaised());
}

TEST(McAlphaTest, OnWindowsAPressOnTheOpponentsTurnOnlyTellsWhy) {
    Hand h("WIN 10");
    h.c.main().gameConnect->myTurn = false;
    auto [card, zone] = h.add(600);
    h.stage().pointerMove(600, 1000);
    // The hover has already raised the card, so the press is refused for the turn alone.
    h.stage().pointerDown(600, 1000);
    EXPECT_FALSE(card->isUse);
    EXPECT_EQ(h.toast(), "Now it is your opponent's turn.");
}

TEST(McAlphaTest, ARaisedCardStaysUpWhileThePointerIsAnywhereOnIt) {
    // Slots from one side of the hand to the other, with the outer ones turned up to 10 degrees
    // either way, so that the raise is also tried where it has to shift and straighten the card.
    struct Case { double x, rotation; } cases[] = {{60, -10}, {130, -5}, {384, 0}, {640, 5}, {708, 10}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + " " + std::to_string(k.rotation));
        Hand h("WIN 10");  // hover raises, moves never play
        auto [card, zone] = h.add(k.x, k.rotation);
        h.stage().pointerMove(k.x, 1000);
        ASSERT_TRUE(zone->isRaised());
        // The points below are worked out from the card's current transform, so the raise must
        // have finished; otherwise they would belong to a position the card is just passing
        // through.
        h.c.client.advance(McAlpha::kRaiseTime + 0.01);
        const rt::Rect b = card->contentBounds();
        // Nine points: the middle, and spots 2% inside the edges and corners, where an area that
        // is too small or out of place would drop the card first.
        for (double fx : {0.02, 0.5, 0.98})
            for (double fy : {0.02, 0.5, 0.98}) {
                const rt::Point p = card->localToGlobal({b.x + fx * b.w, b.y + fy * b.h});
                h.stage().pointerMove(p.x, p.y);
                EXPECT_TRUE(zone->isRaised()) << "at " << fx << "," << fy << " (" << p.x << "," << p.y << ")";
            }
        // leaving the card lowers it
        const rt::Point out = card->localToGlobal({b.x + b.w + 60, b.y - 60});
        // This point is 60 units right of and 60 above the card's top right corner, measured in
        // the card's own axes, so it is outside for every case.
        h.stage().pointerMove(out.x, out.y);
        EXPECT_FALSE(zone->isRaised());
    }
}
