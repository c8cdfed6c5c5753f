// The full card view and the description popup: composition from both pictures, reloads and
// unloads while pictures are on their way, the grey overlay, use, and the popup's placement.
#include "PieceFixture.hpp"

#include "core/SO.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "pieces/WeaponBadge.hpp"
#include "runtime/BitmapData.hpp"
#include "support/TextFiles.hpp"
#include "tutorial/McTips.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <regex>

using kvtest::PieceClient;

namespace {

rt::BitmapDataPtr plain(int w, int h, uint32_t argb) { return rt::BitmapData::create(w, h, argb); }

// Answers both pictures of a card with plain colours (white card, clear text layer).
void deliver(PieceClient& c, const std::string& id, unsigned lng = 2, uint32_t card = 0xFFFFFFFF) {
    ASSERT_TRUE(c.pictures().complete("bigis/" + id + ".rys", plain(330, 480, card)));
    ASSERT_TRUE(c.pictures().complete("bigis/" + std::to_string(lng) + "/" + id + ".rys", plain(330, 64, 0)));
}

std::shared_ptr<McCard> cardOf(PieceClient& c, const std::string& id) {
    auto& x = *c.main().appXML;
    return std::make_shared<McCard>(id, x.getCardAttack(id), x.getCardHealth(id), x.getCardPoints(id),
                                    x.getCardDesc(id));
}

}  // namespace

TEST(McCardTest, ComposesOnceBothPicturesAreInInEitherOrder) {
    for (bool textFirst : {false, true}) {
        PieceClient c;
        auto card = cardOf(c, "c3");
        card->loadCard(&c.game(), true, 0.8);
        EXPECT_FALSE(card->visible());
        EXPECT_EQ(c.requestsOf("bigis/c3.rys"), 1u);
        EXPECT_EQ(c.requestsOf("bigis/2/c3.rys"), 1u);
        if (textFirst) {
            c.complete("bigis/2/c3.rys");
            EXPECT_TRUE(card->isLoadedTxt);
        } else {
            c.complete("bigis/c3.rys");
            EXPECT_TRUE(card->isLoaded);
        }
        EXPECT_FALSE(card->visible()) << "waits for the other picture";
        EXPECT_EQ(card->snapshotCount(), 0u);
        c.complete(textFirst ? "bigis/c3.rys" : "bigis/2/c3.rys");
        EXPECT_TRUE(card->visible());
        EXPECT_EQ(card->snapshotCount(), 1u);
        EXPECT_EQ(card->parent(), &c.game());
        EXPECT_EQ(c.game().childIndex(card.get()), static_cast<int>(c.game().numChildren()) - 1);
        // only the snapshot shows; the card grows from 0.1 below its target in 0.2 s
        EXPECT_FALSE(card->a_txt->visible() || card->d_txt->visible() || card->mcOff->visible());
        EXPECT_NEAR(card->scaleX(), 0.7, 1e-9);
        c.client.advance(0.21);
        EXPECT_NEAR(card->scaleX(), 0.8, 1e-9);
        auto* snap = card->snapshot()->data().get();
        ASSERT_NE(snap, nullptr);
        EXPECT_EQ(snap->width(), 330);
        EXPECT_EQ(snap->height(), 480);
        EXPECT_EQ(card->snapshot()->x(), -165);
        EXPECT_EQ(card->snapshot()->y(), -240);
        EXPECT_EQ(card->a_txt->text(), "3");
        EXPECT_EQ(card->p_txt->text(), "4");
    }
}

TEST(McCardTest, PicturePathsFollowTheLanguageAndRefuseUnknownIds) {
    PieceClient c({.lng = 1});
    auto card = cardOf(c, "w3");
    card->loadCard(&c.game(), false);
    EXPECT_EQ(c.requestsOf("bigis/w3.rys"), 1u);
    EXPECT_EQ(c.requestsOf("bigis/1/w3.rys"), 1u);
    EXPECT_EQ(McCard::cardPicturePath("../a1"), "");
    EXPECT_EQ(McCard::textPicturePath("a1/x", 2), "");
    // an id the catalogue lacks asks for nothing and still shows a finished card
    const size_t before = c.pictures().requests().size();
    auto odd = std::make_shared<McCard>("a77", 1, 1, 1, "?");
    odd->loadCard(&c.game(), false);
    EXPECT_EQ(c.pictures().requests().size(), before);
    EXPECT_TRUE(odd->visible());
    EXPECT_EQ(odd->snapshotCount(), 1u);
}

TEST(McCardTest, CharactersShowTheirNumbersOtherCardsTheirTextHigher) {
    PieceClient c;
    struct Case { const char* id; bool numbers; double descCentre; } cases[] = {
        {"c3", true, 172}, {"a1", true, 172}, {"w3", false, 160}, {"z5", false, 160}};
    for (auto k : cases) {
        auto card = cardOf(c, k.id);
        card->loadCard(&c.game(), false);
        // the parts as drawn: shown for the snapshot, then hidden
        const double centre = card->d_txt->y() + std::floor(card->d_txt->boxHeight() / 2 + 0.5);
        EXPECT_NEAR(centre, k.descCentre, 0.51) << k.id;
        EXPECT_EQ(card->d_txt->format().letterSpacing, 1);
        deliver(c, k.id, 2, 0xFF000000);
        EXPECT_EQ(card->snapshotCount(), 1u);
        // on a black card, the attack badge's place holds a white number only on characters
        auto* snap = card->snapshot()->data().get();
        bool white = false;
        for (int y = 240 + 12 - 12; y <= 240 + 12 + 12; ++y)
            for (int x = 165 - 117 - 12; x <= 165 - 117 + 12; ++x) white |= (snap->pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_EQ(white, k.numbers) << k.id;
    }
}

// No screen shows a card's catalogue id, so the texts that players read name cards as the cards
// show them; and every description, in both languages, fits the panel that the card picture draws
// for it (266 wide, 84 high on a character card, 104 on the others).
TEST(McCardTest, DescriptionsAndTipsNameCardsByNameAndDescriptionsFitTheirPanel) {
    const std::regex catalogueId(R"((^|[^A-Za-z0-9])[a-ewz][0-9]{1,2}($|[^A-Za-z0-9]))");
    pugi::xml_document doc;
    const std::string xml = kvtest::shippedCardsXml();
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    PieceClient c;
    size_t cards = 0;
    for (pugi::xml_node n : doc.child("cards").children("card")) {
        const std::string id = n.attribute("sId").value();
        const bool character = id[0] >= 'a' && id[0] <= 'e';
        for (const char* attr : {"desc1", "desc2"}) {
            const std::string desc = n.attribute(attr).value();
            SCOPED_TRACE(id + " " + attr + ": " + desc);
            EXPECT_FALSE(std::regex_search(desc, catalogueId));
            auto card = std::make_shared<McCard>(id, 1, 1, 1, desc);
            card->loadCard(&c.game(), false);
            EXPECT_LE(card->d_txt->textWidth(), 290.0);
            EXPECT_LE(card->d_txt->textHeight(), character ? 84.0 : 104.0);
        }
        ++cards;
    }
    EXPECT_GT(cards, 40u);
    for (unsigned lng : {1u, 2u})
        for (const std::string& tip : McTips::tipsOf(lng)) EXPECT_FALSE(std::regex_search(tip, catalogueId)) << tip;
}

TEST(McCardTest, GreyOverlayBeforeLoadAndInPlace) {
    PieceClient c;
    auto card = cardOf(c, "c3");
    card->setIsOff(true);  // before any load: only stored
    EXPECT_EQ(card->snapshotCount(), 0u);
    card->loadCard(&c.game(), true);
    deliver(c, "c3");
    auto pixel = [&] { return card->snapshot()->data()->pixel(165, 150) & 0xFFFFFF; };
    EXPECT_NE(pixel(), 0xFFFFFFu) << "the overlay is part of the first snapshot";
    c.client.advance(0.3);
    // greying a shown card redraws it in place: no grow, not raised, still shown
    auto other = std::make_shared<rt::Clip>();
    c.game().addChild(other);
    const int index = c.game().childIndex(card.get());
    card->setIsOff(false);
    EXPECT_EQ(card->snapshotCount(), 2u);
    EXPECT_EQ(pixel(), 0xFFFFFFu);
    EXPECT_EQ(c.game().childIndex(card.get()), index);
    EXPECT_EQ(card->scaleX(), 1);
    EXPECT_FALSE(c.client.sched.isTweening(static_cast<rt::DisplayObject*>(card.get())));
    card->setIsOff(false);
    EXPECT_EQ(card->snapshotCount(), 2u) << "the same value does nothing";
}

TEST(McCardTest, AReloadShowsOnlyTheNewCardOnceBothNewPicturesAreIn) {
    PieceClient c;
    auto card = cardOf(c, "c3");
    card->loadCard(&c.game(), false);
    // another id before the first pictures came: theirs must never show
    card->loadCard(&c.game(), false, 1, std::string("a6"), 1, 3, 1, std::string(""));
    deliver(c, "c3", 2, 0xFFFF0000);
    EXPECT_FALSE(card->visible());
    EXPECT_EQ(card->snapshotCount(), 0u);
    ASSERT_TRUE(c.complete("bigis/a6.rys"));
    EXPECT_FALSE(card->visible());
    ASSERT_TRUE(c.complete("bigis/2/a6.rys"));
    EXPECT_TRUE(card->visible());
    EXPECT_EQ(card->sId, "a6");
    EXPECT_EQ(card->snapshot()->data()->pixel(60, 60) & 0xFFFFFF, 0x808080u) << "the a6 picture, not the red c3";
    // a loaded card taking another id hides until its new pictures are in
    card->loadCard(&c.game(), false, 1, std::string("c3"));
    EXPECT_FALSE(card->visible());
    ASSERT_TRUE(c.complete("bigis/c3.rys"));
    EXPECT_FALSE(card->visible());
    ASSERT_TRUE(c.complete("bigis/2/c3.rys"));
    EXPECT_TRUE(card->visible());
}

TEST(McCardTest, AnUnloadWhileLoadingLeavesNoGhost) {
    PieceClient c;
    auto card = cardOf(c, "c3");
    card->loadCard(&c.game(), false);
    c.complete("bigis/c3.rys");
    card->unloadCard();
    c.complete("bigis/2/c3.rys");
    EXPECT_FALSE(card->visible());
    EXPECT_EQ(card->snapshotCount(), 0u);
    EXPECT_FALSE(card->isLoaded || card->isLoadedTxt);
    EXPECT_EQ(card->parent(), nullptr);
    // loaded again later, it shows normally
    card->loadCard(&c.game(), false);
    deliver(c, "c3");
    EXPECT_TRUE(card->visible());
    card->unloadCard();
    EXPECT_EQ(card->parent(), nullptr);
    EXPECT_EQ(card->snapshot()->data(), nullptr);
}

TEST(McCardTest, UseAndTheTokenGivingTheCardBack) {
    PieceClient c;
    auto card = cardOf(c, "c3");
    card->loadCard(&c.game(), false);
    deliver(c, "c3");
    card->startUse();
    EXPECT_TRUE(card->isUse);
    EXPECT_EQ(card->alpha(), McCard::kUseAlpha);
    auto token = std::make_shared<McMini>(c.main(), "c3", McMini::kModeOwn);
    token->cardToUnload_mc = card;
    token->unloadMini();
    EXPECT_FALSE(card->isUse);
    EXPECT_EQ(card->alpha(), 1);
}

TEST(McDescTest, PlacementBesideOrAboveThePiece) {
    struct Case {
        double x, y;
        bool battle;
        double heightMod;
        double cx, cy;
    } cases[] = {
        {349, 300, true, 0, 349 + 165 + 80, 244},   // top row: at the top, to the right
        {503, 300, true, 0, 503 - 165 - 80, 244},   // right of 358: to the left
        {358, 300, true, 0, 358 + 165 + 80, 244},
        {113, 708, true, 0, 175, 388},              // bottom row: above, held inside 10 units
        {659, 574, true, 0, 593, 254},
        {424, 708, true, 0, 424, 388},
        {349, 564, true, 0, 349, 244},              // room exactly 468
        {349, 563, true, 0, 349 + 165 + 80, 244},
        {400, 200, false, 0, 400 - 165 - 90, 254},  // the deck editor: margin 20, offset 90
        {348, 200, false, 0, 348 + 165 + 90, 254},
        {700, 900, false, 0, 583, 580},
        {349, 400, true, 170, 349, 80},             // a tall screen has more room above
        {349, 300, true, 170, 349 + 165 + 80, 74},  // the top of the visible screen is at -170
    };
    for (auto k : cases) {
        auto p = McDesc::placeFor(k.x, k.y, k.battle, k.heightMod);
        EXPECT_EQ(p.x, k.cx) << k.x << "," << k.y << (k.battle ? " battle" : " editor") << " hm " << k.heightMod;
        EXPECT_EQ(p.y, k.cy) << k.x << "," << k.y << (k.battle ? " battle" : " editor") << " hm " << k.heightMod;
    }
}

TEST(McDescTest, ShowsWhenComposedAndHidesAtTheRelease) {
    PieceClient c;
    McDesc& d = *c.main().desc_mc;
    d.show("c3", 3, 3, 4, "desc", 424, 708, "w3");
    EXPECT_FALSE(d.visible());
    deliver(c, "c3");
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(d.card->x(), 424);
    EXPECT_EQ(d.card->y(), 388);
    EXPECT_EQ(d.card->mcMiniW->currentFrame(), 3) << "a piece's weapon shows in the battle";
    EXPECT_NEAR(d.card->scaleX(), 0.9, 1e-9);
    c.client.advance(0.2);
    EXPECT_NEAR(d.card->scaleX(), 1.0, 1e-9);
    EXPECT_EQ(c.client.analytics.back(), "mini:Desc in game,c3");
    c.client.stage.pointerUp(10, 10);  // a release anywhere
    EXPECT_FALSE(d.visible());
    // a tap on the popup hides it too
    d.show("c3", 3, 3, 4, "desc", 424, 708);
    deliver(c, "c3");
    ASSERT_TRUE(d.visible());
    c.client.stage.pointerDown(424, 388);
    EXPECT_FALSE(d.visible());
}

TEST(McDescTest, APopupReleasedBeforeItsPicturesCameStaysHidden) {
    PieceClient c;
    McDesc& d = *c.main().desc_mc;
    d.show("c3", 3, 3, 4, "desc", 424, 708);
    c.client.stage.pointerUp(424, 708);
    deliver(c, "c3");
    EXPECT_FALSE(d.visible());
    EXPECT_FALSE(d.card->visible());
}

TEST(McDescTest, TheDeckEditorNeverShowsAWeapon) {
    PieceClient c;
    c.game().setVisible(false);
    McDesc& d = *c.main().desc_mc;
    d.show("d1", 2, 3, 5, "desc", 300, 500, "w2");
    deliver(c, "d1");
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(d.card->mcMiniW->currentFrame(), WeaponBadge::kNone);
    EXPECT_EQ(c.client.analytics.back(), "mini:Desc in edit,d1");
}
