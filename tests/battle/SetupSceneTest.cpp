// The set-up road on the battle screen, pressed as a player would, on the virtual clock.
#include "BattleFixture.hpp"
#include "../support/BoardSnapshot.hpp"

#include "battle/McMorale.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

namespace {

using kvtest::BattleClient;
using kvtest::BattleSetup;

TEST(SetupScene, ProposalPromptAndItsButtons) {
    BattleClient b;
    b.main().so->setProposeMorale(33);
    b.openDuel();
    EXPECT_TRUE(b.shows("mcProposeText"));
    EXPECT_TRUE(b.shows("m33") && b.shows("m66") && b.shows("m99") && b.shows("mcAccept"));
    EXPECT_FALSE(b.shows("mcQuickStartText") || b.shows("mcYes") || b.shows("mcDeck0") || b.shows("mcWaitText"));
    EXPECT_EQ(b.game().proposeMorale, 33u);
    EXPECT_EQ(b.child("mcAccept").x(), 384);
    EXPECT_EQ(b.child("mcAccept").y(), 866);
    EXPECT_EQ(b.game().moraleEnemy_mc->morale, 33);
    EXPECT_EQ(b.gc().nrDeck, -1);
    b.press("m99");
    EXPECT_EQ(b.game().proposeMorale, 99u);
    EXPECT_EQ(b.main().so->proposeMorale(), 99u);  // stored at once
    // the own proposal's button is blue, the others orange
    EXPECT_EQ(b.game().m99->mcBg->colorAdjust()->hue, 125);
    EXPECT_EQ(b.game().m33->mcBg->colorAdjust()->hue, -60);
}

TEST(SetupScene, BothPlayersChoicesLeadToPlay) {
    BattleClient b;
    b.openDuel();
    b.press("m99");
    b.press("mcAccept");
    EXPECT_TRUE(b.shows("mcQuickStartText"));
    EXPECT_FALSE(b.shows("mcProposeText"));
    b.press("mcNo");
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"am,99,n"}));
    EXPECT_EQ(b.gc().sentActions.front(), "#1=am,99,n");  // numbered from 1
    EXPECT_TRUE(b.shows("mcWaitText"));
    EXPECT_EQ(b.child("mcWaitText").y(), b.child("mcQuickStartText").y() + 80);
    // the opponent's proposal arrives; the wait looks again within half a second
    b.advance(3);
    EXPECT_FALSE(b.shows("mcDeck0"));
    b.enemyAM(66, true);
    b.advance(0.5);
    EXPECT_EQ(b.game().moraleStart, 83u);
    EXPECT_EQ(b.game().morale_mc->morale, 83);
    EXPECT_EQ(b.game().moraleEnemy_mc->morale, 83);
    EXPECT_TRUE(b.shows("mcDeck0") && b.shows("mcChooseDeck"));
    EXPECT_FALSE(b.shows("mcWaitText"));
    // the chooser's scarves carry their decks' counts
    EXPECT_EQ(b.game().mcDeck1->count_txt->text(), "30 kart");
    b.advance(1.2);
    EXPECT_FALSE(b.shows("mcOverMorale"));  // the cover has faded out

    b.press("mcDeck1");
    EXPECT_EQ(b.gc().nrDeck, 1);
    EXPECT_EQ(b.game().handCount(), 3u);  // the starting player
    EXPECT_EQ(b.game().nextIndex, 3u);
    EXPECT_EQ(b.game().changeCard_array.size(), 3u);
    EXPECT_TRUE(b.shows("mcChooseText"));
    EXPECT_TRUE(b.shows("mcGood"));  // a quick game offers the good exchange
    EXPECT_EQ(b.child("mcAccept").x(), 196);
    EXPECT_EQ(b.game().cards_array[2]->x(), 384);
    EXPECT_EQ(b.game().cards_array[2]->y(), 686);

    b.press("mcAccept");
    auto ac = b.sentWith("ac|");
    ASSERT_EQ(ac.size(), 1u);
    const auto hand = b.handIds();
    EXPECT_EQ(ac[0], "ac|" + SetupRules::join(hand, ',') + "|" + std::to_string(b.main().so->getColor1(1)) + "," +
                         std::to_string(b.main().so->getColor2(1)) + "," + std::to_string(b.main().so->getColor3(1)) +
                         "," + std::to_string(b.main().so->getColor4(1)) + "," + b.main().so->getName(1));
    EXPECT_TRUE(b.shows("mcWaitText"));
    EXPECT_EQ(b.game().reverse_array.size(), 4u);  // the opponent holds four
    EXPECT_TRUE(b.game().changeCard_array.empty());

    b.enemyAC();
    EXPECT_EQ(b.game().cardsEnemySID_array, (std::vector<std::string>{"a1", "a3", "a6"}));
    EXPECT_EQ(b.gc().enemySzalik_array, (std::vector<std::string>{"2", "1", "1", "2", "Wrogowie"}));
    b.advance(1.0);
    EXPECT_FALSE(b.shows("mcWaitText"));
    EXPECT_EQ(b.game().points_mc->points, 0u);  // one answer was no: no quick start
    b.advance(1.1);
    // the first turn draws the fourth card
    EXPECT_EQ(b.game().nextIndex, 4u);
    EXPECT_TRUE(b.gc().myTurn);
    b.advance(2.5);
    EXPECT_TRUE(b.game().finish_mc->visible());
    EXPECT_EQ(b.sentWith("addCard").size(), 1u);
}

TEST(SetupScene, QuickStartOnlyWhenBothSayYes) {
    struct Row { bool own, enemy; unsigned points; };
    for (const Row& r : {Row{true, true, 9}, Row{true, false, 0}, Row{false, true, 0}}) {
        BattleClient b(BattleSetup{.myTurn = false});
        b.openDuel();
        b.press("mcAccept");
        b.press(r.own ? "mcYes" : "mcNo");
        b.enemyAM(66, r.enemy);
        b.runUntil([&] { return b.shows("mcDeck0"); }, 3);
        b.press("mcDeck0");
        EXPECT_EQ(b.game().handCount(), 4u);  // the other player gets four
        b.press("mcAccept");
        b.enemyAC();
        b.advance(1.0);
        EXPECT_EQ(b.game().points_mc->points, r.points) << r.own << r.enemy;
        // the opponent starts: its bar gets its first turn's points at once, own cards are grey
        EXPECT_EQ(b.game().pointsEnemy_mc->points, r.points + 1);
        for (auto& c : b.game().cards_array) EXPECT_TRUE(c->isOff());
    }
}

TEST(SetupScene, LeagueGameSkipsTheProposal) {
    BattleClient b(BattleSetup{.privNr = 99});
    b.openDuel();
    EXPECT_FALSE(b.shows("mcProposeText"));
    EXPECT_FALSE(b.shows("mcAccept"));
    EXPECT_TRUE(b.shows("mcQuickStartText"));
    EXPECT_EQ(b.main().so->proposeMorale(), 99u);
    b.press("mcYes");
    b.enemyAM(99, true);
    b.advance(1.0);
    EXPECT_EQ(b.sent().front(), "am,99,y");
    EXPECT_EQ(b.game().moraleStart, 99u);
    b.press("mcDeck0");
    EXPECT_FALSE(b.shows("mcGood"));  // the good exchange is for quick games only
    EXPECT_EQ(b.child("mcAccept").x(), 384);
}

TEST(SetupScene, KindNineNeverAsksForQuickStart) {
    BattleClient b(BattleSetup{.privNr = 9});
    b.openDuel();
    b.press("mcAccept");
    EXPECT_FALSE(b.shows("mcQuickStartText"));
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"am,66,n"}));
    EXPECT_FALSE(b.game().isQS);
}

TEST(SetupScene, UnplayableDeckShowsAToastAndTheChoiceStaysOpen) {
    BattleClient b(BattleSetup{.decks = {kvtest::plainDeck(2, 12), kvtest::plainDeck(), kvtest::plainDeck()}});
    b.toDeckChoice();
    EXPECT_EQ(b.game().mcDeck0->count_txt->text(), "not enough\ncards");
    b.press("mcDeck0");
    EXPECT_EQ(b.toast(), "You haven't enough cards in the deck!");
    EXPECT_TRUE(b.shows("mcDeck0"));
    EXPECT_TRUE(b.game().cards_array.empty());
    b.press("mcDeck2");
    EXPECT_EQ(b.gc().nrDeck, 2);
    EXPECT_EQ(b.game().cards_array.size(), 30u);
}

TEST(SetupScene, MalformedEnemyProposalEndsTheWait) {
    BattleClient b;
    b.openDuel();
    b.press("mcAccept");
    b.press("mcYes");
    b.enemy("am,45,y");
    EXPECT_EQ(b.game().proposeEnemyMorale, 0u);
    b.advance(1.0);
    EXPECT_TRUE(b.game().isGameOver);
    EXPECT_EQ(b.main().info_mc->info, "enemyConnectionLostStart");
    EXPECT_FALSE(b.main().sched().isScheduled(&b.game(), McGame::kCheckEnemyAM));
    EXPECT_FALSE(b.main().gr_mc->rematchPossible);
}

TEST(SetupScene, AgreementWhenTheProposalsArriveInEitherOrder) {
    struct Row { unsigned own, enemy, morale; };
    const Row rows[] = {{33, 66, 49}, {66, 33, 49}, {66, 99, 83}, {99, 66, 83}, {33, 99, 66}, {99, 33, 66}};
    for (const Row& r : rows) {
        // the opponent's proposal before and after the own answer
        for (bool early : {true, false}) {
            BattleClient b;
            b.main().so->setProposeMorale(r.own);
            b.openDuel();
            if (early) b.enemyAM(r.enemy);
            b.press("mcAccept");
            b.press("mcYes");
            if (!early) {
                b.advance(2);
                b.enemyAM(r.enemy);
            }
            b.advance(1.0);
            EXPECT_EQ(b.game().moraleStart, r.morale) << r.own << "+" << r.enemy << (early ? " early" : " late");
            EXPECT_EQ(b.game().moraleEnemy_mc->moraleMax, r.morale);
        }
    }
}

// --- the set-up timer: 60 s at speed 1.5, paused while the opponent's proposal is awaited

TEST(SetupTimeOut, DuringTheProposalCompletesEveryStep) {
    for (unsigned kind : {0u, 9u}) {
        BattleClient b(BattleSetup{.privNr = kind, .decks = {kvtest::plainDeck(2, 20), kvtest::plainDeck(),
                                                             kvtest::plainDeck()}});
        b.openDuel();
        b.enemyAM(66, true);
        b.advance(39.9);
        EXPECT_TRUE(b.shows("mcProposeText"));
        b.advance(0.2);
        // quick start yes (no in kind 9), first playable deck, no exchange
        ASSERT_FALSE(b.sent().empty());
        EXPECT_EQ(b.sent()[0], kind == 9 ? "am,66,n" : "am,66,y");
        b.advance(1.0);
        EXPECT_EQ(b.gc().nrDeck, 1);  // deck 0 holds 20 cards
        EXPECT_TRUE(b.game().startTimeOut);
        ASSERT_EQ(b.sentWith("ac|").size(), 1u);
        EXPECT_FALSE(b.shows("mcAccept"));
        EXPECT_FALSE(b.shows("mcChooseText"));
        EXPECT_FALSE(b.shows("mcQuickStartText"));
        EXPECT_FALSE(b.timer().visible());
        // the first turn's timer runs at speed 3: the set-up ran out without an action
        b.enemyAC();
        b.advance(2.0);
        EXPECT_TRUE(b.timer().visible());
        EXPECT_EQ(b.timer().timeDiv, 3u);
    }
}

TEST(SetupTimeOut, TheWaitForTheProposalDoesNotCount) {
    BattleClient b;
    b.openDuel();
    b.advance(10);
    b.press("mcAccept");
    b.press("mcYes");
    b.advance(100);  // the opponent keeps silent: no time-out
    EXPECT_FALSE(b.game().startTimeOut);
    b.enemyAM();
    b.advance(0.5);
    ASSERT_TRUE(b.shows("mcDeck0"));
    // 30 s of the 40 are left for the deck choice (the resume comes 0.2 s later)
    b.advance(29.9);
    EXPECT_TRUE(b.shows("mcDeck0"));
    b.advance(0.5);
    EXPECT_FALSE(b.shows("mcDeck0"));
    EXPECT_EQ(b.gc().nrDeck, 0);
    EXPECT_EQ(b.sentWith("ac|").size(), 1u);
}

TEST(SetupTimeOut, DuringTheExchangeKeepsTheMarksMadeSoFar) {
    BattleClient b;
    b.toExchange();
    const auto before = b.handIds();
    b.mark(0);
    b.advance(45);
    EXPECT_TRUE(b.game().startTimeOut);
    ASSERT_EQ(b.sentWith("ac|").size(), 1u);
    const auto after = b.handIds();
    EXPECT_NE(after[0], before[0]);  // the marked card was replaced (free exchange)
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    // an accept press after the time-out is ignored
    b.game().mcAccept->setVisible(true);
    b.press("mcAccept");
    EXPECT_EQ(b.sentWith("ac|").size(), 1u);
}

TEST(SetupTimeOut, DuringTheQuestionAnswersYes) {
    BattleClient b;
    b.openDuel();
    b.advance(5);
    b.press("mcAccept");
    b.advance(35.5);
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"am,66,y"}));
    EXPECT_TRUE(b.game().isQS);
}

// --- the exchange

TEST(ExchangeScene, GoodExchangeGates) {
    struct Row { unsigned credits; int marks; const char* toast; unsigned creditsAfter; bool sent; };
    const Row rows[] = {
        {10, 0, "Select the cards you want to replace.", 10, false},
        {5, 3, "Not enough credit points.", 5, false},
        {6, 3, "", 0, true},
        {9, 2, "", 5, true},
    };
    for (const Row& r : rows) {
        BattleClient b(BattleSetup{.credits = r.credits});
        b.toExchange();
        const auto before = b.handIds();
        for (int i = 0; i < r.marks; ++i) b.mark(static_cast<size_t>(i));
        b.press("mcGood");
        EXPECT_EQ(b.toast(), r.toast) << r.credits << "/" << r.marks;
        EXPECT_EQ(b.main().so->v4vc(), r.creditsAfter) << r.credits << "/" << r.marks;
        EXPECT_EQ(b.sentWith("ac|").size(), r.sent ? 1u : 0u);
        EXPECT_EQ(b.shows("mcChooseText"), !r.sent);  // after a refusal the prompt stays
        if (r.sent) {
            const auto after = b.handIds();
            for (int i = 0; i < r.marks; ++i) EXPECT_NE(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]);
        }
    }
}

TEST(ExchangeScene, GoodExchangeChargesOnlyForReplacedSlots) {
    // Only one card in the deck differs from the opening hand's ids: two marks, one replacement.
    std::vector<std::string> ids(30, "a1");
    ids[29] = "a3";
    BattleClient b(BattleSetup{.credits = 10, .decks = {SetupRules::join(ids, ','), "", ""}});
    b.toExchange();
    const auto hand = b.handIds();
    const bool a3InHand = std::count(hand.begin(), hand.end(), "a3") > 0;
    std::vector<size_t> a1Slots;
    for (size_t i = 0; i < hand.size(); ++i)
        if (hand[i] == "a1") a1Slots.push_back(i);
    b.mark(a1Slots[0]);
    b.mark(a1Slots[1]);
    EXPECT_EQ(b.game().mcCredits->label_txt->text(), "4/10");
    b.press("mcGood");
    ASSERT_EQ(b.sentWith("ac|").size(), 1u);
    // with a3 behind the hand one slot takes it; with a3 in the hand nothing fits at all
    const unsigned replaced = a3InHand ? 0 : 1;
    EXPECT_EQ(b.main().so->v4vc(), 10u - 2 * replaced);
    const auto after = b.handIds();
    EXPECT_EQ(std::count(after.begin(), after.end(), "a3"), 1);
}

TEST(ExchangeScene, CostLabelAndTints) {
    BattleClient b(BattleSetup{.credits = 3});
    b.toExchange();
    b.advance(1.0);
    auto& game = b.game();
    EXPECT_EQ(game.mcCredits->label_txt->text(), "0/3");
    EXPECT_EQ(game.mcGood->mcBg->colorAdjust()->saturation, 0);  // grey at cost 0
    b.mark(1);
    EXPECT_EQ(game.mcCredits->label_txt->text(), "2/3");
    EXPECT_FALSE(game.mcGood->mcBg->colorAdjust().has_value());  // green
    EXPECT_EQ(game.mcCredits->mcBg->colorAdjust()->hue, 125);    // blue
    b.mark(2);
    EXPECT_EQ(game.mcCredits->label_txt->text(), "4/3");
    EXPECT_EQ(game.mcCredits->mcBg->colorAdjust()->hue, -60);  // orange: more than the credits
    b.mark(2);  // a second tap takes the mark off
    EXPECT_EQ(game.mcCredits->label_txt->text(), "2/3");
}

TEST(ExchangeScene, FreeExchangeKeepsCreditsAndDealsNoCopies) {
    BattleClient b(BattleSetup{.credits = 6});
    b.toExchange();
    const auto before = b.handIds();
    b.mark(0);
    b.mark(2);
    b.press("mcAccept");
    const auto after = b.handIds();
    EXPECT_EQ(b.main().so->v4vc(), 6u);
    EXPECT_EQ(after[1], before[1]);
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(std::count(before.begin(), before.end(), after[i]), 0) << after[i];
    }
    EXPECT_NE(after[0], after[2]);
    // the deck still holds every card once, and the starting player's first draw is untouched
    EXPECT_EQ(b.game().cards_array.size(), 30u);
    // the model's deck took the same new order, and its hand is the one the opponent is shown
    EXPECT_EQ(kvtest::viewModelDiff(b.game(), "B"), "");
    const auto sent = b.sentWith("ac|");
    ASSERT_EQ(sent.size(), 1u);
    const auto ac = SetupRules::parseAC(sent[0]);
    ASSERT_TRUE(ac);
    EXPECT_EQ(ac->hand, b.game().duel().deck.handIds());
    EXPECT_EQ(b.game().duel().deck.hand(), (std::vector<size_t>{0, 1, 2}));
}

TEST(ExchangeScene, MarkersStayAboveTheOpeningCards) {
    BattleClient b(BattleSetup{.manualPictures = false});
    b.toExchange();
    b.advance(0.5);  // the pictures arrive; each composed card goes on top, the markers follow
    auto& g = b.game();
    for (size_t i = 0; i < g.changeCard_array.size(); ++i) {
        ASSERT_EQ(g.cards_array[i]->parent(), &g);
        EXPECT_GT(g.childIndex(g.changeCard_array[i].get()), g.childIndex(g.cards_array[i].get()));
    }
}

// While the opening cards lie on the board, both morale counters and both draw piles stand aside of
// every card, of the exchange's buttons and of each other, inside the stage's width, for three cards
// and for four, on the desktop and on a phone; when the cards leave for the hand they are back at
// their places.
TEST(ExchangeScene, CountersAndPilesStandAsideOfTheOpeningCards) {
    struct Case {
        const char* name;
        bool myTurn;
        std::string platform;
        int w, h;
    } cases[] = {{"three cards, desktop", true, "WIN 10", 768, 1024},
                 {"four cards, desktop", false, "WIN 10", 768, 1024},
                 {"four cards, phone", false, "AND 10", 540, 960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleClient b(BattleSetup{.myTurn = c.myTurn, .platform = c.platform, .manualPictures = false,
                                   .screenWidth = c.w, .screenHeight = c.h});
        b.toExchange();
        b.advance(1.5);  // dealt, pictures in, buttons up
        auto& g = b.game();
        rt::Stage& stage = b.client.stage;
        auto overlaps = [](const rt::Rect& a, const rt::Rect& o) {
            return a.x < o.right() && o.x < a.right() && a.y < o.bottom() && o.y < a.bottom();
        };
        std::vector<std::pair<std::string, rt::Rect>> others;
        for (size_t i = 0; i < g.changeCard_array.size(); ++i)
            others.emplace_back("card " + std::to_string(i + 1), g.cards_array[i]->boundsIn(&stage));
        for (const char* name : {"mcAccept", "mcGood", "mcCredits", "mcChooseText"})
            if (b.shows(name)) others.emplace_back(name, b.child(name).boundsIn(&stage));
        ASSERT_GE(others.size(), 5u);
        const std::pair<const char*, rt::DisplayObject*> aside[] = {{"mcMoraleEnemy", g.moraleEnemy_mc.get()},
                                                                    {"mcMorale", g.morale_mc.get()},
                                                                    {"mcPileEnemy", g.mcPileEnemy.get()},
                                                                    {"mcPile", g.mcPile.get()}};
        for (const auto& [name, part] : aside) {
            ASSERT_TRUE(part->visible()) << name;
            const rt::Rect r = part->boundsIn(&stage);
            EXPECT_GE(r.x, 0) << name;
            EXPECT_LE(r.right(), 768) << name;
            for (const auto& [otherName, o] : others) EXPECT_FALSE(overlaps(r, o)) << name << " over " << otherName;
            for (const auto& [otherName, other] : aside) {
                if (other != part) {
                    EXPECT_FALSE(overlaps(r, other->boundsIn(&stage))) << name << " over " << otherName;
                }
            }
        }
        b.press("mcAccept");
        b.enemyAC();
        b.advance(1.05);
        const struct {
            const char* name;
            rt::DisplayObject* part;
            double x, y;
        } places[] = {{"mcMoraleEnemy", g.moraleEnemy_mc.get(), 600, 166},
                      {"mcMorale", g.morale_mc.get(), 70, 880},
                      {"mcPileEnemy", g.mcPileEnemy.get(), 688, 146},
                      {"mcPile", g.mcPile.get(), 672, 858}};
        for (const auto& p : places) {
            EXPECT_EQ(p.part->x(), p.x) << p.name;
            EXPECT_EQ(p.part->y(), p.y) << p.name;
        }
    }
}

}  // namespace
