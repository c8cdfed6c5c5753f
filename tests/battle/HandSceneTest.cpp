// The hand on the battle screen: draws and their reports, the layout, the limit of seven, the
// opponent's card backs, the hand reveal, the piles' toasts, and nothing running on a hidden screen.
#include "BattleFixture.hpp"

#include "pieces/McAlpha.hpp"
#include "pieces/McMini.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kvtest::BattleClient;
using kvtest::BattleSetup;

// The opponent starts, so no turn of the own player draws on its own.
BattleSetup waiting() { return BattleSetup{.myTurn = false}; }

// The number in the report is what is left after the draw, with 5 left sent as addCard4, while the
// pile picture shows 3 for both 5 and 3 left. Below that both give the exact count.
TEST(Draw, ReportsThePileCountOnce) {
    struct Row { unsigned leftAfter; const char* sent; unsigned pileShows; };
    for (const Row& r : {Row{5, "addCard4", 3}, Row{3, "addCard3", 3}, Row{1, "addCard1", 1}, Row{0, "addCard0", 0}}) {
        BattleClient b(waiting());
        b.toPlay();
        auto& g = b.game();
        // nextIndex is moved so that one draw leaves exactly leftAfter cards: for a deck of n
        // cards and leftAfter 0 it becomes n - 1, and the draw takes the last card.
        g.nextIndex = static_cast<unsigned>(g.cards_array.size() - r.leftAfter - 1);
        McCard* drawn = g.cards_array[g.nextIndex].get();
        const unsigned before = g.handCount();
        g.addCard(false);
        EXPECT_TRUE(g.isInHand(drawn));  // in the hand from the draw on, pictures or not
        EXPECT_EQ(g.handCount(), before + 1);
        EXPECT_EQ(g.cardsLeft(), r.leftAfter);
        EXPECT_EQ(g.mcPile->count, r.pileShows);
        EXPECT_TRUE(b.sentWith("addCard").empty());  // reported by the layout
        b.advance(2.0);
        EXPECT_EQ(b.sentWith("addCard"), (std::vector<std::string>{r.sent})) << r.leftAfter;
        // The first layout has reported the draw, so the count of reports must stay at one
        // although the hand is laid out again.
        g.alignCards();  // a later layout does not report it again
        EXPECT_EQ(b.sentWith("addCard").size(), 1u);
    }
}

// One draw is followed on the clock: 0.6 s in flight, 0.75 s landed, 2.75 s unblocked, 3.65 s free
// for another layout-dependent action. The end of the block and isAlignCards are separate moments,
// so code must not take one for the other.
TEST(Draw, FlightBlockAndNewTurnPoints) {
    BattleClient b(waiting());
    b.toPlay();
    auto& g = b.game();
    b.gc().myTurn = true;
    McCard* drawn = g.cards_array[g.nextIndex].get();
    const unsigned pointsBefore = g.points_mc->points;
    g.addCard(true);
    EXPECT_FALSE(g.isAlignCards);
    EXPECT_TRUE(g.mcDisable->visible());
    // The card starts at the off-screen pose, kOffX and kOffR, in the same call that puts it in
    // the hand; the flight to kDrawX and kDrawY follows.
    EXPECT_EQ(drawn->x(), McGame::kOffX);
    EXPECT_EQ(drawn->rotation(), McGame::kOffR);
    EXPECT_EQ(g.mcYourTurn->y(), 262);  // the card form of the banner
    b.advance(0.6);
    EXPECT_EQ(g.points_mc->points, pointsBefore);
    b.advance(0.15);  // the flight ends 0.7 s into the draw
    EXPECT_EQ(drawn->x(), McGame::kDrawX);
    EXPECT_EQ(drawn->y(), McGame::kDrawY);
    EXPECT_EQ(g.points_mc->points, pointsBefore + 1);
    b.advance(2.0);
    EXPECT_FALSE(g.mcDisable->visible());  // 2.6 s of block
    EXPECT_FALSE(g.isAlignCards);
    b.advance(0.9);
    EXPECT_TRUE(g.isAlignCards);  // 0.8 s after the layout
}

TEST(Draw, NewTurnPointsComeEvenWhenTheFlightIsTakenOver) {
    // Both cases disturb the flight 0.4 s into the draw, one by laying the hand out again and one
    // by killing the card's tweens. If the point hung on the flight's completion, it could be lost
    // in either.
    struct Case { const char* name; std::function<void(McGame&, McCard&)> interrupt; } cases[] = {
        {"a layout mid-flight", [](McGame& g, McCard&) { g.alignCards(); }},
        {"the card's moves stopped", [](McGame& g, McCard& c) { g.main->sched().killTweensOf(&c); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        BattleClient b(waiting());
        b.toPlay();
        auto& g = b.game();
        b.gc().myTurn = true;
        McCard* drawn = g.cards_array[g.nextIndex].get();
        const unsigned pointsBefore = g.points_mc->points;
        g.addCard(true);
        b.advance(0.4);
        k.interrupt(g, *drawn);
        // Now 0.65 s into the draw: the disturbance must not bring the point forward either.
        b.advance(0.25);
        EXPECT_EQ(g.points_mc->points, pointsBefore);
        b.advance(0.1);  // 0.75 s into the draw
        EXPECT_EQ(g.points_mc->points, pointsBefore + 1);
        b.advance(3);
        EXPECT_EQ(g.points_mc->points, pointsBefore + 1);  // once
    }
}

TEST(Draw, EmptyDeckAtTurnStart) {
    BattleClient b(waiting());
    b.toPlay();
    auto& g = b.game();
    // With nextIndex equal to the deck's size nothing is left to draw.
    g.nextIndex = static_cast<unsigned>(g.cards_array.size());
    const unsigned hand = g.handCount();
    const unsigned pointsBefore = g.points_mc->points;
    // startTurn sets myTurn itself, so it is not set by hand here as in the tests that call
    // addCard directly.
    g.startTurn();
    EXPECT_TRUE(b.gc().myTurn);
    EXPECT_EQ(g.handCount(), hand);  // no card flies
    EXPECT_EQ(g.mcYourTurn->y(), 512);  // the banner stands lower
    EXPECT_TRUE(g.mcYourTurn->getChildByName("mcNoCard")->visible());
    b.advance(0.65);
    // The point keeps the timing of a turn with a card: none at 0.65 s, one at 0.75 s, although
    // nothing flies.
    EXPECT_EQ(g.points_mc->points, pointsBefore);
    b.advance(0.1);
    EXPECT_EQ(g.points_mc->points, pointsBefore + 1);
    b.advance(1.5);
    // At 2.25 s the hand is free again, earlier than after a real draw, where isAlignCards is
    // still false at 2.75 s.
    EXPECT_TRUE(g.isAlignCards);
    EXPECT_TRUE(b.sentWith("addCard").empty());
}

TEST(Draw, WithSevenInHandTheCardGoesBackAtOnce) {
    BattleClient b(waiting());
    b.toPlay();
    auto& g = b.game();
    ASSERT_EQ(g.handCount(), 4u);
    for (int i = 0; i < 3; ++i) {
        g.addCard(false);
        // 2.9 s lets each draw be laid out and reported before the next one starts, which the
        // count of three reports below relies on.
        b.advance(2.9);
    }
    ASSERT_EQ(g.handCount(), 7u);
    ASSERT_EQ(b.sentWith("addCard").size(), 3u);
    const unsigned next = g.nextIndex;
    McCard* eighth = g.cards_array[next].get();
    g.addCard(false);
    // The draw itself does not enforce the limit: the hand holds eight until the layout sends the
    // extra card back.
    EXPECT_EQ(g.handCount(), 8u);
    b.advance(2.0);  // the layout
    EXPECT_EQ(g.handCount(), 7u);
    EXPECT_FALSE(g.isInHand(eighth));
    // nextIndex steps back to the returned card, so the card is not lost and the deck's order is
    // kept.
    EXPECT_EQ(g.nextIndex, next);
    EXPECT_TRUE(g.isAlignCards);  // laid out at once
    EXPECT_EQ(b.toast(), "You have too many cards!");
    EXPECT_EQ(b.sentWith("addCard").size(), 3u);  // the opponent never hears of it
    EXPECT_EQ(g.visibleCards, 7u);
    b.advance(0.6);
    EXPECT_EQ(eighth->x(), McGame::kOffX);
    // the same card is drawn next, once the hand has room
    g.removeFromHand(g.handCards().front());
    g.addCard(false);
    EXPECT_TRUE(g.isInHand(eighth));
    b.advance(2.0);
    // The fourth report belongs to the second draw of the same card; its first, returned draw sent
    // none.
    EXPECT_EQ(b.sentWith("addCard").size(), 4u);
}

// Both calls must be without effect during the exchange. The 3 s wait covers the 2 s in which a
// normal draw would have been laid out and reported.
TEST(Draw, NothingWhileTheExchangeShows) {
    BattleClient b;
    b.toExchange();
    auto& g = b.game();
    const unsigned next = g.nextIndex, hand = g.handCount();
    g.addCard();
    g.alignCards();
    b.advance(3);
    EXPECT_EQ(g.nextIndex, next);
    EXPECT_EQ(g.handCount(), hand);
    EXPECT_TRUE(b.sentWith("addCard").empty());
}

TEST(Layout, SlotsZonesAndGreying) {
    BattleClient b(waiting());
    b.toPlay();
    auto& g = b.game();
    b.advance(1.0);
    const auto hand = g.handCards();
    ASSERT_EQ(hand.size(), 4u);
    // cordCard takes the hand's size, the slot and the axis, so the expected place of slot k
    // changes whenever the number of cards does.
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(hand[k]->x(), CONST::cordCard(4, k, "x"));
        EXPECT_DOUBLE_EQ(hand[k]->y(), CONST::cordCard(4, k, "y"));
        EXPECT_DOUBLE_EQ(hand[k]->rotation(), CONST::cordCard(4, k, "r"));
        EXPECT_DOUBLE_EQ(hand[k]->scaleX(), 0.57);
        EXPECT_FALSE(hand[k]->isAnim);
        // Zone k must hold the card of slot k and stand at that card's startX. If the two orders
        // drift apart, a touch on a zone would find another card.
        EXPECT_EQ(g.alphas_array[k]->card(), hand[k]);
        EXPECT_EQ(g.alphas_array[k]->x(), hand[k]->startX);
    }
    // on the own turn a card costing more than the points left is grey; otherwise never
    b.gc().myTurn = true;
    // The points are written directly, so the hand is laid out again before isOff is read. With 2
    // points left a card costing 3 turns grey and one costing 2 does not.
    g.points_mc->points = 2;
    g.alignCards();
    for (McCard* c : g.handCards()) EXPECT_EQ(c->isOff(), c->points > 2) << c->sId;
    b.gc().myTurn = false;
    g.alignCards();
    for (McCard* c : g.handCards()) EXPECT_FALSE(c->isOff());
}

TEST(Layout, HandCardsAndZonesStackInHandOrder) {
    BattleClient b(waiting());
    b.toPlay();
    auto& g = b.game();
    // Zones without a card are passed over; those in use must be children of the battle screen.
    for (auto& z : g.alphas_array) {
        if (z->card()) {
            EXPECT_EQ(z->parent(), &g);
        }
    }
    int last = -1;
    for (size_t k = 0; k < g.handCards().size(); ++k) {
        // The child index is the stacking order, so rising indexes mean that each zone lies above
        // the one to its left in hand order. The turn timer must lie above the last of them.
        const int zone = g.childIndex(g.alphas_array[k].get());
        EXPECT_GT(zone, last);
        last = zone;
    }
    EXPECT_GT(g.childIndex(g.time_mc.get()), last);
}

TEST(CardToken, StartsFromTheHandCard) {
    BattleClient b(waiting());
    b.toPlay();
    auto& g = b.game();
    McCard* c = g.handCards()[1];
    // The token takes the card's id and the own side's mode, and creating it also brings up the
    // trash can, in state 1.
    g.createMini(c->sId, c);
    ASSERT_TRUE(g.miniDragging_mc);
    EXPECT_EQ(g.miniDragging_mc->sId, c->sId);
    EXPECT_EQ(g.miniDragging_mc->miniMode, McMini::kModeOwn);
    EXPECT_EQ(g.finish_mc->getTrash(), 1u);
}

TEST(CardToken, ABattleEndingDuringTheDragTakesTheTrashCanAlong) {
    // States 1 and 2 are the closed and the open can, 0 is no can. Two cases end the battle before
    // the screen is hidden; the last one hides it in mid-drag with no gameOver, so hide alone has
    // to clear the can.
    struct Case { const char* name; bool viaGameOver; unsigned trash; } cases[] = {
        {"battle over, can closed", true, 1}, {"battle over, can open", true, 2}, {"screen hidden", false, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        BattleClient b(waiting());
        b.toPlay();
        auto& g = b.game();
        McCard* c = g.handCards()[1];
        g.createMini(c->sId, c);
        g.finish_mc->setTrash(k.trash);
        if (k.viaGameOver) g.gameOver(true);
        g.hide();
        EXPECT_EQ(g.finish_mc->getTrash(), 0u);
        EXPECT_FALSE(g.finish_mc->mcTrash->visible());
        // The screen object is used again for the next duel, so a can left over would show up
        // there. The 5 s also catch one that comes back through a delayed call.
        g.show();  // the next duel
        b.advance(5);
        EXPECT_EQ(g.finish_mc->getTrash(), 0u);
        EXPECT_FALSE(g.finish_mc->mcTrash->visible());
    }
}

// --- the opponent's cards

TEST(EnemyBacks, DrawReportedDuringTheExchangeOnlyStoresTheCount) {
    BattleClient b;
    b.toExchange();
    auto& g = b.game();
    // This set-up action has to come first, since an addCard form that arrives before the
    // opponent's set-up actions is dropped.
    b.enemyAC();
    b.enemy("addCard4");
    // The report is kept as a number while no back exists yet. Accepting the exchange then lays
    // out four backs.
    EXPECT_EQ(g._enemyRestCard, 4u);
    EXPECT_TRUE(g.reverse_array.empty());
    b.press("mcAccept");
    EXPECT_EQ(g.reverse_array.size(), 4u);
    b.advance(1.05);
    b.enemy("addCard2");
    // The number in the form is the size of the opponent's pile, not how many cards were drawn:
    // addCard2 adds one back, from four to five, and sets the pile to 2.
    EXPECT_EQ(g._enemyRestCard, 2u);
    EXPECT_EQ(g.reverse_array.size(), 5u);
    EXPECT_EQ(g.mcPileEnemy->count, 2u);
    EXPECT_EQ(g.reverse_array.back()->parent(), &g);
    b.advance(2.5);
    // laid out in the mirrored slots at the top
    for (unsigned i = 0; i < 5; ++i) {
        // The last argument of cordCard picks the opponent's mirrored slots.
        EXPECT_DOUBLE_EQ(g.reverse_array[i]->x(), CONST::cordCard(5, i, "x", true));
        EXPECT_DOUBLE_EQ(g.reverse_array[i]->y(), CONST::cordCard(5, i, "y", true));
    }
}

TEST(EnemyBacks, NeverMoreThanSeven) {
    BattleClient b(waiting());
    b.toPlay();
    auto& g = b.game();
    ASSERT_EQ(g.reverse_array.size(), 3u);
    // Three backs and six draws would make nine; the row stops at seven.
    for (int i = 0; i < 6; ++i) b.enemy("addCard3");
    EXPECT_EQ(g.reverse_array.size(), 7u);
    b.enemy("addCard0");
    EXPECT_EQ(g.reverse_array.size(), 7u);
    // A report beyond the limit adds no back but still updates the pile's count, here to 0.
    EXPECT_EQ(g._enemyRestCard, 0u);
}

TEST(EnemyBacks, FormsBeforeTheSetUpActionsAreDropped) {
    BattleClient b;
    b.openDuel();
    b.enemy("addCard2");
    // 99 is the value a fresh duel starts with, so the early form has left no trace.
    EXPECT_EQ(b.game()._enemyRestCard, 99u);
}

TEST(Reveal, SevenCardsInRowsOfTwoTwoThree) {
    BattleClient b(waiting());
    b.toPlay();
    auto& g = b.game();
    // Four more draws on top of the three backs at the start fill the row to seven, one back for
    // each id below.
    for (int i = 0; i < 4; ++i) b.enemy("addCard4");
    ASSERT_EQ(g.reverse_array.size(), 7u);
    // The trailing empty id is dropped: eight entries leave seven cards.
    g.setEnemyCards({"a1", "a3", "a6", "b1", "b2", "c3", "c4", ""});
    ASSERT_EQ(g.cardsEnemySID_array.size(), 7u);
    b.advance(1.0);
    // Input is blocked at once, while the dark sheet and the cards come up within the following
    // second.
    g.showEnemyCardsStep1();
    EXPECT_TRUE(g.mcDisable->visible());
    b.advance(1.0);
    EXPECT_TRUE(g.mcBlack->visible());
    ASSERT_EQ(g.cardsEnemy_array.size(), 7u);
    b.advance(1.1);
    // The rows stand 330 apart, at 180, 510 and 840, and the last one takes the third card.
    const double ys[] = {180, 180, 510, 510, 840, 840, 840};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(g.cardsEnemy_array[i]->y(), ys[i]);
        EXPECT_DOUBLE_EQ(g.cardsEnemy_array[i]->scaleX(), 0.66);
    }
    // the block lasts 1 + 9.4 + 1 s
    b.advance(11.3 - 2.1);
    EXPECT_TRUE(g.mcDisable->visible());
    b.advance(0.2);
    EXPECT_FALSE(g.mcDisable->visible());
    EXPECT_FALSE(g.mcBlack->visible());
    EXPECT_TRUE(g.cardsEnemy_array.empty());
    EXPECT_TRUE(g.isAlignCards);
}

TEST(Reveal, NothingWithoutBacksOrIds) {
    BattleClient b(waiting());
    b.toPlay();
    auto& g = b.game();
    // The opponent's three backs are on the screen here, so it is the empty list of ids that stops
    // the reveal.
    g.setEnemyCards({""});  // an empty hand as "endTurn," sends it
    g.showEnemyCardsStep1();
    b.advance(2);
    EXPECT_FALSE(g.mcBlack->visible());
    EXPECT_TRUE(g.cardsEnemy_array.empty());
}

TEST(Piles, PressesTellWhatIsLeft) {
    for (unsigned lng : {1u, 2u}) {
        BattleClient b(BattleSetup{.lng = lng});
        b.toExchange();
        b.advance(1.0);  // the morale cover has faded out
        b.press(*b.game().mcPile);
        EXPECT_EQ(b.toast(), McGame::pileText(true, 27, lng));
        b.press(*b.game().mcPileEnemy);
        EXPECT_EQ(b.toast(), lng == 1 ? "Przeciwnikowi zostało więcej niż 3 karty." : "Opponent has more than 3 cards.");
    }
}

// --- a hidden screen runs nothing

TEST(Hide, CancelsEveryBattleTimer) {
    BattleClient b;
    // Calls that were pending before play belong to others and may outlive the battle screen.
    // Taking their number first lets the test demand that hide leaves no more than that.
    const size_t callsBefore = b.main().sched().pendingCalls();
    b.toPlay();
    b.advance(1.2);  // the first turn: a card in flight, the block, the turn timer running
    auto& g = b.game();
    ASSERT_TRUE(g.time_mc->visible());
    ASSERT_TRUE(g.mcDisable->visible());
    b.enemy("addCard4");  // a back on its way
    g.hide();
    EXPECT_LE(b.main().sched().pendingCalls(), callsBefore);
    EXPECT_EQ(b.main().sched().runningTweens(), 0u);
    // The list of sent forms is compared before and after 300 s, so a battle timer that survived
    // hide would give itself away by what it sends.
    const auto sent = b.sent();
    b.advance(300);
    EXPECT_EQ(b.sent(), sent);  // no draw report, no turn end, no give-up
    EXPECT_FALSE(g.visible());
    EXPECT_FALSE(g.time_mc->visible());
    EXPECT_FALSE(g.mcDisable->visible());
    EXPECT_FALSE(g.isGameOver);
    // The deck and the hand are emptied too, so nothing of this duel is left for the next show.
    EXPECT_TRUE(g.cards_array.empty());
    EXPECT_EQ(g.handCount(), 0u);
}

TEST(Hide, StopsTheSetUpWaitsAndTheReveal) {
    {
        BattleClient b;
        b.openDuel();
        b.press("mcAccept");
        b.press("mcYes");
        b.game().hide();
        // The opponent's answer arrives after hide: it must neither find the check still scheduled
        // nor open the deck choice on the hidden screen.
        b.enemyAM();
        b.advance(5);
        EXPECT_FALSE(b.main().sched().isScheduled(&b.game(), McGame::kCheckEnemyAM));
        EXPECT_FALSE(b.shows("mcDeck0"));
    }
    {
        BattleClient b(waiting());
        b.toPlay();
        auto& g = b.game();
        g.setEnemyCards({"a1", "a3"});
        g.showEnemyCardsStep1();
        // At 1.5 s the reveal is under way, with its cards created and more of its steps still to
        // come.
        b.advance(1.5);
        ASSERT_EQ(g.cardsEnemy_array.size(), 2u);
        g.hide();
        EXPECT_TRUE(g.cardsEnemy_array.empty());
        EXPECT_EQ(b.main().sched().runningTweens(), 0u);
        // 20 s outlast the whole reveal, so a step left running would have brought the dark sheet
        // back.
        b.advance(20);
        EXPECT_FALSE(g.mcBlack->visible());
    }
}

TEST(Show, OpensAFreshDuelAfterAnEarlierOne) {
    BattleClient b(waiting());
    b.toPlay();
    b.game().gameOver(true);
    EXPECT_TRUE(b.game().isGameOver);
    b.game().gameOver();  // once
    b.game().hide();
    // The same object is opened again, so show has to reset what the finished duel left: the end
    // flag, the opponent's count and backs, and the set-up texts and cover. It also marks a game
    // in progress in the store again.
    b.game().show();
    EXPECT_FALSE(b.game().isGameOver);
    EXPECT_EQ(b.game()._enemyRestCard, 99u);
    EXPECT_TRUE(b.shows("mcProposeText"));
    EXPECT_TRUE(b.game().mcOverMorale->visible());
    EXPECT_TRUE(b.game().reverse_array.empty());
    EXPECT_TRUE(b.main().so->gameInProgress());
}

TEST(Show, TheResultScreenEndsTheBattleInTheStore) {
    struct Case { const char* result; const char* jingle; } cases[] = {
        {"win", "sfx/win.sfx"}, {"lose", "sfx/lose.sfx"}, {"draw", nullptr}, {"error", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        BattleClient b(waiting());
        b.toPlay();
        // The store must hold a running game first, or the check after the result would pass
        // without the result screen doing anything.
        ASSERT_TRUE(b.main().so->gameInProgress());
        const std::string r = c.result;
        if (r == "win") b.game().gameOverWin();
        if (r == "lose") b.game().gameOverLose();
        if (r == "error") b.game().gameOverError();
        // The draw is shown on the result screen directly, with no gameOver call of the battle
        // screen before it.
        if (r == "draw") b.main().gr_mc->show("draw", 66, 0);
        b.advance(0.2);
        EXPECT_EQ(b.main().gr_mc->gameResult, r);
        EXPECT_FALSE(b.main().so->gameInProgress());
        // Both jingles are counted together, so a wrong one played beside the right one fails; the
        // next check tells which one it was. A draw and an error stay silent.
        EXPECT_EQ(b.client.plays("sfx/win.sfx") + b.client.plays("sfx/lose.sfx"), c.jingle ? 1 : 0);
        if (c.jingle) EXPECT_EQ(b.client.plays(c.jingle), 1);
    }
}

}  // namespace
