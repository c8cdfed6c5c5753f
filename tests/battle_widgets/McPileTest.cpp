// Draw piles, card backs and exchange markers.
#include "WidgetFixture.hpp"

#include "battle/McChange.hpp"
#include "battle/McReverse.hpp"

#include <gtest/gtest.h>

using kvtest::WidgetClient;

namespace {

std::vector<bool> shown(const McPile& p) {
    std::vector<bool> v;
    for (const auto& c : p.cards) v.push_back(c->visible());
    return v;
}

}  // namespace

// The number given to reduce is what remains, not how many to take, and the pile shows at most
// three of it: 4 gives a count of 3, 2 gives 2. Once the count is 0, reduce(3) changes nothing,
// and back() brings it to 1. The fourth card is hidden in all the settled states listed.
TEST(McPile, ReduceAndBackSequences) {
    // Each op: 'r' with a count, or 'b' (back); then what the settled pile shows.
    struct Op { char kind; unsigned c; unsigned count; std::vector<bool> cards; };
    struct Row { const char* name; std::vector<Op> ops; };
    const Row rows[] = {
        {"four or more left still shows three", {{'r', 4, 3, {true, true, true, false}}, {'r', 4, 3, {true, true, true, false}}}},
        {"down to empty, then ignored until a back",
         {{'r', 2, 2, {true, true, false, false}}, {'r', 0, 0, {false, false, false, false}},
          {'r', 3, 0, {false, false, false, false}}, {'b', 0, 1, {true, false, false, false}},
          {'r', 0, 0, {false, false, false, false}}}},
        {"back on a full pile stays at three", {{'b', 0, 3, {true, true, true, false}}}},
        {"a drop of two leaves no stale card", {{'r', 1, 1, {true, false, false, false}}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WidgetClient c;
        McPile& pile = *c.game().mcPile;
        // The pile starts full with a count of three, so the row that begins with a back is
        // already at the limit.
        pile.show();
        for (const Op& op : r.ops) {
            if (op.kind == 'r')
                pile.reduce(op.c);
            else
                pile.back();
            // Longer than the 0.3 s slide of a leaving card, so its hiding is over before the
            // cards are compared.
            c.advance(0.35);
            EXPECT_EQ(pile.count, op.count);
            EXPECT_EQ(shown(pile), op.cards);
            for (unsigned i = 0; i < 4; ++i) {
                // A hidden card may still stand where its slide ended, so the rest position is
                // checked just for visible ones.
                if (!pile.cards[i]->visible()) continue;
                EXPECT_EQ(pile.cards[i]->x(), McPile::kRest[i].x);
                EXPECT_EQ(pile.cards[i]->y(), McPile::kRest[i].y);
            }
        }
    }
}

// Going from three cards to two sends off the one at index 2. At 0.3 s it has reached the end of
// its slide, and it is hidden a moment later, hence the extra 0.01 s before the last check.
TEST(McPile, ALeavingCardSlidesRightAndDown) {
    WidgetClient c;
    McPile& pile = *c.game().mcPile;
    pile.show();
    pile.reduce(2);
    c.advance(0.3);
    EXPECT_EQ(pile.cards[2]->x(), 17 + McPile::kCardW);
    EXPECT_EQ(pile.cards[2]->y(), 11);
    c.advance(0.01);
    EXPECT_FALSE(pile.cards[2]->visible());
}

// Construction sets the place but does not attach the card back, even though it is given the game.
// addToParent and hide do the attaching and detaching.
TEST(McReverse, StartsRightOfTheStageAndLeavesItsScreen) {
    WidgetClient c;
    auto back = std::make_shared<McReverse>(c.game());
    EXPECT_EQ(back->x(), 900);
    EXPECT_EQ(back->y(), 100);
    EXPECT_EQ(back->parent(), nullptr);  // made before it is laid into the hand
    back->addToParent();
    EXPECT_EQ(back->parent(), &c.game());
    back->hide();
    EXPECT_EQ(back->parent(), nullptr);
    back->hide();  // not there: nothing happens
}

TEST(McChange, TapTogglesTheMarkAndTheShade) {
    for (unsigned lng : {1u, 2u}) {
        SCOPED_TRACE(lng);
        WidgetClient c(lng);
        auto marker = std::make_shared<McChange>(c.main(), 2);
        marker->setPosition(534, 280);
        c.game().addChild(marker);
        // The label has one frame per language, numbered as the language is: 1 for language 1, 2
        // for language 2.
        EXPECT_EQ(marker->fg_mc->currentFrame(), static_cast<int>(lng));
        EXPECT_FALSE(marker->isMarked());
        c.client.press(*marker->mcBg);
        EXPECT_TRUE(marker->isMarked());
        EXPECT_DOUBLE_EQ(marker->mcBg->alpha(), 0.3);
        // The number in the event is the one the marker was constructed with.
        EXPECT_EQ(c.events("click:Change card,2"), 1u);
        EXPECT_EQ(c.plays("change"), 1);
        c.client.press(*marker->mcBg);
        EXPECT_FALSE(marker->isMarked());
        EXPECT_DOUBLE_EQ(marker->mcBg->alpha(), 0.0);
        EXPECT_EQ(c.plays("change"), 2);
        marker->remove();
        EXPECT_EQ(marker->parent(), nullptr);
    }
}

TEST(McChange, APressWithoutReleaseOnItDoesNotToggle) {
    WidgetClient c;
    auto marker = std::make_shared<McChange>(c.main(), 1);
    marker->setPosition(234, 280);
    c.game().addChild(marker);
    // The pointer is driven step by step because the press and the release must fall on different
    // places: it goes down on the marker and comes up far below it. Toggling on the press alone
    // would mark the card here.
    c.client.stage.pointerDown(234, 280);
    c.client.stage.pointerMove(600, 900);
    c.client.stage.pointerUp(600, 900);
    EXPECT_FALSE(marker->isMarked());
}
