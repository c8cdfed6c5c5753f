// The turn boundaries (one boundary is run by endTurn on one device and by startTurn on the other,
// on mirrored boards), the refresh of the pieces, the no-people rule, and the end of the battle
// with its result and its notices.
#include "BoardFixture.hpp"

#include "battle/McBtnSettings.hpp"
#include "battle/McGameSettings.hpp"
#include "battle/McMan.hpp"
#include "battle/McVoice.hpp"
#include "battle/McVoices.hpp"
#include "core/McInfo.hpp"
#include "core/SO.hpp"
#include "tutorial/McTip.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using kvtest::BattleClient;
using kvtest::BattleSetup;
using kvtest::BoardClient;

// Pieces, traps and dung on a board, placed the same on the mirrored board of the other device.
struct Placed {
    std::string id;
    unsigned field;
    bool enemy = false;
    std::function<void(McMini&)> tweak = {};
};

void place(BoardClient& c, const std::vector<Placed>& board, bool mirrored) {
    for (const Placed& p : board) {
        const unsigned f = mirrored ? 15 - p.field : p.field;
        const bool enemy = mirrored ? !p.enemy : p.enemy;
        auto m = (p.id == "z7" || p.id == "z8") ? c.slot(p.id, f, enemy) : c.put(p.id, f, enemy);
        if (p.tweak) p.tweak(*m);
    }
}

auto smoke(unsigned n) {
    return [n](McMini& p) {
        p.smokeCounter = n;
        p.actionCount = 2;
    };
}
auto infected(McMini& p) { p.isVirus = true; }
auto aged(unsigned n) {
    return [n](McMini& p) { p.countShit = n; };
}

// The turn of the player of device A ends: A runs endTurn, B (whose turn it is now) startTurn.
const std::vector<Placed>& boundaryBoard() {
    static const std::vector<Placed> board = {
        {"a6", 9, false, smoke(1)},                          // smoking ends: ready again
        {"c3", 10, false, smoke(3)},                         // smokes on
        {"a6", 11, false, infected},                         // own infected: loses 1
        {"a6", 6, true, infected},                           // the opponent's infected: not at this boundary
        {"c3", 1},                                           // occupation of the opponent's back row
        {"a6", 5},                                           // and of its front row
        {"a6", 8, true},                                     // the opponent on the own front row
        {"a3", 13, true},                                    // and on the own back row
        {"z8", 14, false, aged(4)},                          // own dung: ages on the own turn start
        {"z8", 2, true, aged(4)},                            // the opponent's: ages now, and goes
        {"z8", 3, true, aged(1)},
        {"z7", 12, true},
        {"e9", 15, false, infected},                         // an infected e9 explodes at its owner's turn end
        {"a6", 7, false, [](McMini& p) { p.actionCount = 1; }},
    };
    return board;
}

TEST(TurnBoundary, EndTurnOnOneDeviceAndStartTurnOnTheOtherMirrorEachOther) {
    BoardClient a(true), b(false);
    place(a, boundaryBoard(), false);
    place(b, boundaryBoard(), true);
    a.game().endTurn();
    b.game().startTurn();
    EXPECT_EQ(kvtest::mirrorDifferences(a, b), std::vector<std::string>{});
    EXPECT_EQ(b.draws, 0u);
    // what the ending side sees
    EXPECT_EQ(a.at(9)->actionCount, 0u);
    EXPECT_EQ(a.at(9)->smokeCounter, 0u);
    EXPECT_EQ(a.at(10)->actionCount, 2u);
    EXPECT_EQ(a.at(10)->smokeCounter, 2u);
    EXPECT_EQ(a.at(11)->health(), 2u);
    EXPECT_EQ(a.at(6)->health(), 3u);
    EXPECT_TRUE(a.at(15)->isDeath);  // the e9 is exploding
    EXPECT_EQ(a.game().morale_mc->morale, 66 - 3);       // 1 for field 8, 2 for field 13
    EXPECT_EQ(a.game().moraleEnemy_mc->morale, 66);      // its own occupation counts on its own turn start
    EXPECT_EQ(a.field(2).shit_mc, nullptr);
    EXPECT_EQ(a.field(3).shit_mc->countShit, 2u);
    EXPECT_EQ(a.field(14).shit_mc->countShit, 4u);
    EXPECT_EQ(a.at(7)->actionCount, 0u);
    EXPECT_EQ(a.sent(), (std::vector<std::string>{"endTurn,"}));
    EXPECT_FALSE(a.main().gameConnect->myTurn);
    EXPECT_TRUE(b.main().gameConnect->myTurn);
    // the explosion plays out the same on both
    a.advance(4);
    b.advance(4);
    EXPECT_EQ(kvtest::mirrorDifferences(a, b), std::vector<std::string>{});
}

TEST(TurnBoundary, StartTurnHurtsTheOpponentsInfectedAndOccupiesItsHalf) {
    BoardClient c(false);
    place(c, {{"a6", 5, true, infected}, {"a6", 9, false, infected}, {"c3", 0}, {"a6", 6}, {"z8", 14, false, aged(4)},
              {"z8", 2, true, aged(1)}, {"a6", 10, false, [](McMini& p) { p.isHitWoman = true; }}},
          false);
    c.game().startTurn();
    EXPECT_EQ(c.at(5)->health(), 2u);
    EXPECT_EQ(c.at(9)->health(), 3u);
    EXPECT_EQ(c.game().moraleEnemy_mc->morale, 66 - 3);
    EXPECT_EQ(c.field(14).shit_mc, nullptr);
    EXPECT_EQ(c.field(2).shit_mc->countShit, 1u);
    EXPECT_FALSE(c.at(10)->isHitWoman);
    EXPECT_TRUE(c.game().time_mc->visible());
    // the own pieces that can act are marked a second later
    c.at(6)->actionCount = 2;
    EXPECT_EQ(c.field(9).frameName(), "hide");
    c.advance(1.05);
    EXPECT_EQ(c.field(9).frameName(), "active");
    EXPECT_EQ(c.field(6).frameName(), "hide");
    EXPECT_EQ(c.field(5).frameName(), "hide");
}

TEST(TurnBoundary, C2GainIsSentBeforeTheTurnsDraw) {
    BattleClient b(BattleSetup{.myTurn = false});
    b.toPlay();
    kvtest::putPiece(b.main(), "c2", 9);
    b.game().morale_mc->morale = 60;
    b.game().startTurn();
    b.advance(3);
    auto sent = b.sent();
    const auto madd = std::find(sent.begin(), sent.end(), "MADD,1");
    ASSERT_NE(madd, sent.end());
    const auto draw = std::find_if(sent.begin(), sent.end(), [](auto& s) { return s.rfind("addCard", 0) == 0; });
    ASSERT_NE(draw, sent.end());
    EXPECT_LT(madd, draw);
}

TEST(TurnBoundary, EndTurnSendsTheHandInDeckOrderAndHandsTheTurnOver) {
    BattleClient b;
    b.toPlay();
    b.advance(4);  // the first turn's draw
    auto& g = b.game();
    std::string hand;
    for (McCard* c : g.handCards()) hand += (hand.empty() ? "" : ",") + c->sId;
    ASSERT_FALSE(hand.empty());
    g.endTurn();
    EXPECT_EQ(b.sentWith("endTurn").back(), "endTurn," + hand);
    EXPECT_FALSE(b.gc().myTurn);
    EXPECT_FALSE(g.time_mc->visible());
    for (McCard* c : g.handCards()) EXPECT_TRUE(c->isOff()) << c->sId;
    const unsigned enemyPoints = g.pointsEnemy_mc->points;
    b.advance(0.35);
    EXPECT_EQ(g.points_mc->points, 0u);
    EXPECT_EQ(g.pointsEnemy_mc->points, enemyPoints);
    b.advance(0.7);
    EXPECT_GT(g.pointsEnemy_mc->points, enemyPoints);
}

TEST(TurnBoundary, NoTurnBoundaryOnAHiddenScreenOrDuringTheSetUp) {
    BattleClient b;
    b.game().startTurn();
    EXPECT_FALSE(b.gc().myTurn && b.game().time_mc->visible());
    b.game().endTurn();
    EXPECT_TRUE(b.sent().empty());
    b.toExchange();  // the accept button shows
    b.game().endTurn();
    EXPECT_TRUE(b.sentWith("endTurn").empty());
}

TEST(TurnBoundary, SmokeFourGivenInTheOpponentsTurnMissesTwoOwnTurns) {
    BoardClient c(false);
    auto p = c.put("a6", 9);
    p->smokeCounter = 4;
    p->actionCount = 2;
    std::vector<unsigned> atOwnTurnStart;
    for (int turn = 0; turn < 3; ++turn) {
        c.game().startTurn();
        atOwnTurnStart.push_back(p->actionCount);
        c.game().endTurn();
    }
    EXPECT_EQ(atOwnTurnStart, (std::vector<unsigned>{2, 2, 0}));
}

TEST(TurnBoundary, InfectedE9ExplodesAtItsOwnersTurnEnd) {
    BoardClient c;
    auto e9 = c.put("e9", 9);
    e9->isVirus = true;
    c.game().endTurn();
    EXPECT_TRUE(e9->isDeath);
}

// Presses the piece and drags it over the field with the points to act; answers where the pointer is.
static rt::Point dragOver(BoardClient& c, McMini& piece, McField& field) {
    c.game().points_mc->points = 5;
    rt::Stage& stage = c.b.client.stage;
    const rt::Point at = c.b.client.centreOf(piece);
    const rt::Point to = c.b.client.centreOf(field);
    stage.pointerDown(at.x, at.y);
    stage.pointerMove(at.x, at.y - 40);
    stage.pointerMove(to.x, to.y);
    return to;
}

TEST(TurnBoundary, ADragUnderWayAtTheTurnEndGoesBackAndItsDropDoesNothing) {
    BoardClient c;
    auto p = c.put("a6", 9);
    const rt::Point to = dragOver(c, *p, c.field(5));
    ASSERT_EQ(c.game().miniDragging_mc, p);
    c.game().endTurn();
    c.b.client.stage.pointerUp(to.x, to.y);
    c.advance(1);
    EXPECT_EQ(c.game().miniDragging_mc, nullptr);
    c.advance(0.35);  // the piece flies back to its field in 0.3 s, then is free again
    EXPECT_FALSE(p->isDraging);
    EXPECT_EQ(c.at(9), p.get());
    EXPECT_EQ(c.at(5), nullptr);
    EXPECT_EQ(p->x(), c.field(9).x());
    EXPECT_EQ(c.sent(), (std::vector<std::string>{"endTurn,"}));
}

// With an empty own pile at the own turn start, the battle goes on only while the player has a
// way to win left.
TEST(NoPeople, Table) {
    struct Row {
        const char* name;
        std::vector<Placed> board;
        bool handCard;
        bool goesOn;
    };
    const std::vector<Row> rows = {
        {"nothing left", {{"a6", 5, true}}, false, false},
        {"one own piece", {{"a6", 9}}, false, true},
        {"an own trap", {{"z7", 9}}, false, true},
        {"the opponent's trap", {{"z7", 6, true}}, false, true},
        {"an infected opponent's piece", {{"a6", 5, true, infected}}, false, true},
        {"a character card in the hand", {}, true, true},
        {"only dung", {{"z8", 9}}, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BattleClient b(BattleSetup{.myTurn = false});
        b.toPlay();
        auto& g = b.game();
        if (!r.handCard)
            for (McCard* c : g.handCards()) g.removeFromHand(c);
        g.nextIndex = static_cast<unsigned>(g.cards_array.size());
        for (const Placed& p : r.board) {
            if (p.id == "z7" || p.id == "z8") {
                auto m = std::make_shared<McMini>(b.main(), p.id, p.enemy ? McMini::kModeEnemy : McMini::kModeOwn);
                (p.id == "z7" ? g.fields_array[p.field]->trap_mc : g.fields_array[p.field]->shit_mc) = m;
            } else {
                auto m = kvtest::putPiece(b.main(), p.id, p.field, p.enemy);
                if (p.tweak) p.tweak(*m);
            }
        }
        g.startTurn();
        b.advance(1.9);
        EXPECT_TRUE(b.sentWith("noPeople").empty());
        b.advance(0.2);
        EXPECT_EQ(b.sentWith("noPeople").size(), r.goesOn ? 0u : 1u);
        EXPECT_EQ(g.isGameOver, !r.goesOn);
        EXPECT_EQ(g.time_mc->visible(), r.goesOn);
        if (!r.goesOn) EXPECT_EQ(b.main().info_mc->info, "noPeople");
    }
}

TEST(GameEnd, OccupationAtTheTurnStartThatEndsTheBattleStartsNoTimerNorDraw) {
    BattleClient b(BattleSetup{.myTurn = false});
    b.toPlay();
    auto& g = b.game();
    g.moraleEnemy_mc->morale = 2;
    kvtest::putPiece(b.main(), "a6", 0);
    const unsigned hand = g.handCount();
    g.startTurn();
    EXPECT_TRUE(g.isGameOver);
    EXPECT_FALSE(g.time_mc->visible());
    EXPECT_EQ(g.handCount(), hand);
    EXPECT_TRUE(g.mcDisable->visible());
    b.advance(1.9);
    EXPECT_TRUE(b.main().gr_mc->gameResult.empty());
    b.advance(0.2);
    EXPECT_EQ(b.main().gr_mc->gameResult, "win");
    EXPECT_FALSE(g.visible());
}

TEST(GameEnd, ResultIsReadTwoSecondsAfterTheFirstMoraleFell) {
    struct Row {
        const char* name;
        bool ownFalls, enemyFallsLater;
        const char* result;
    };
    for (const Row& r : {Row{"own morale", true, false, "lose"}, Row{"the opponent's", false, false, "win"},
                         Row{"both within 2 s", true, true, "draw"}}) {
        SCOPED_TRACE(r.name);
        BoardClient c;
        (r.ownFalls ? c.game().morale_mc : c.game().moraleEnemy_mc)->reduce(99);
        EXPECT_TRUE(c.game().isGameOver);
        c.advance(1.5);
        if (r.enemyFallsLater) c.game().moraleEnemy_mc->reduce(99);
        c.advance(0.6);
        EXPECT_EQ(c.main().gr_mc->gameResult, r.result);
    }
}

TEST(GameEnd, EndsOnceAndClosesWhatIsOpen) {
    BoardClient c;
    Main& m = c.main();
    m.voices_mc = std::make_shared<McVoices>(m);
    m.addChild(m.voices_mc);
    m.gameSettings_mc = std::make_shared<McGameSettings>(m);
    m.addChild(m.gameSettings_mc);
    m.voices_mc->show();
    c.field(9).setFrame("active");
    c.game().gameOver();
    EXPECT_FALSE(m.voices_mc->visible());
    EXPECT_FALSE(c.game().voice_mc->visible());
    EXPECT_EQ(c.field(9).frameName(), "hide");
    c.advance(1);
    c.game().showEnemyGiveUp();  // a late notice changes nothing
    EXPECT_NE(m.info_mc->info, "enemyGiveUp");
    c.advance(1.1);
    EXPECT_EQ(m.gr_mc->gameResult, "win");
}

// Each notice shows its dialog, ends the battle without the automatic result, and its button brings
// the result screen 0.1 s later.
TEST(GameEnd, NoticeTable) {
    struct Row {
        const char* name;
        std::function<void(McGame&)> notice;
        const char* key;
        const char* result;
        bool rematch;
    };
    const std::vector<Row> rows = {
        {"own connection lost", [](McGame& g) { g.showConnectionInfo(false); }, "connectionLost", "lose", false},
        {"the opponent's, before its proposal", [](McGame& g) {
             g.proposeEnemyMorale = 0;
             g.showConnectionInfo(true);
         }, "enemyConnectionLostStart", "error", false},
        {"the opponent's, after it", [](McGame& g) {
             g.proposeEnemyMorale = 66;
             g.showConnectionInfo(true);
         }, "enemyConnectionLost", "win", false},
        {"server error", [](McGame& g) { g.showServerInfo(); }, "serverError", "error", false},
        {"the opponent gave up", [](McGame& g) { g.showEnemyGiveUp(); }, "enemyGiveUp", "win", true},
        {"own no-people", [](McGame& g) { g.showNoPeople(false); }, "noPeople", "lose", true},
        {"the opponent's no-people", [](McGame& g) { g.showNoPeople(true); }, "enemyNoPeople", "win", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BoardClient c;
        Main& m = c.main();
        r.notice(c.game());
        EXPECT_TRUE(c.game().isGameOver);
        EXPECT_EQ(m.info_mc->info, r.key);
        EXPECT_EQ(m.gr_mc->rematchPossible, r.rematch);
        c.advance(3);
        EXPECT_TRUE(m.gr_mc->gameResult.empty());  // the dialog brings the result
        ASSERT_TRUE(m.info_mc->isOpen());
        c.b.client.press(*m.info_mc->mcBtn1);
        c.advance(0.05);
        EXPECT_TRUE(m.gr_mc->gameResult.empty());
        c.advance(0.1);
        EXPECT_EQ(m.gr_mc->gameResult, r.result);
    }
}

}  // namespace

// The end-turn coach mark grows in 8 s into the own turn, and the first own turn end records it as
// seen, also when the turn was shorter; a recorded mark never shows again.
TEST(TurnBoundary, EndTurnCoachMarkShowsOnceAndIsRecordedAtTheFirstTurnEnd) {
    struct Case {
        double turnLength;
        bool shownDuringTheTurn;
    } cases[] = {{9, true}, {3, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.turnLength);
        BoardClient c;
        SO& so = *c.b.client.main->so;
        ASSERT_FALSE(so.isTip("zakoncz"));
        c.game().startTurn();
        c.advance(k.turnLength);
        EXPECT_EQ(c.game().tip_mc && c.game().tip_mc->isShown(), k.shownDuringTheTurn);
        c.game().endTurn();
        EXPECT_TRUE(so.isTip("zakoncz"));
        EXPECT_EQ(c.game().tip_mc, nullptr);
        c.game().startTurn();
        c.advance(10);
        EXPECT_FALSE(c.game().tip_mc && c.game().tip_mc->isShown()) << "a recorded mark stays hidden";
    }
}

// The end-turn coach mark stands where it always did; its arrow leaves the bubble toward the
// end-turn button that its text names, and only that mark has an arrow.
TEST(TurnBoundary, EndTurnCoachMarkPointsAtTheEndTurnButton) {
    BoardClient c;
    c.game().startTurn();
    c.advance(9);
    ASSERT_TRUE(c.game().tip_mc && c.game().tip_mc->isShown());
    McTip& tip = *c.game().tip_mc;
    EXPECT_EQ(tip.x(), 330);
    EXPECT_EQ(tip.y(), 720);
    ASSERT_TRUE(tip.mcArrow->visible());
    const rt::Point base = tip.mcArrow->localToGlobal({0, 0});
    const rt::Point point = tip.mcArrow->localToGlobal({McTip::kArrowLength, 0});
    const rt::Point button = c.game().finish_mc->localToGlobal({0, 0});
    const double aim = std::atan2(point.y - base.y, point.x - base.x);
    const double toButton = std::atan2(button.y - base.y, button.x - base.x);
    EXPECT_NEAR(aim, toButton, 2.0 * std::numbers::pi / 180) << "the arrow turns toward the button";
    EXPECT_LT(std::hypot(button.x - point.x, button.y - point.y), std::hypot(button.x - base.x, button.y - base.y));
    // its base sits on the bubble's edge, its point outside the bubble
    const rt::Rect bubble = tip.childAt(0)->boundsIn(&c.b.client.stage);
    EXPECT_FALSE(bubble.contains(point.x, point.y));
    EXPECT_LE(std::abs(base.x - bubble.right()), 3.0);
    // the arrow only points: the mark takes no press along it, the fields beneath do
    for (double along : {0.2, 0.5, 0.8}) {
        const rt::Point q{base.x + (point.x - base.x) * along, base.y + (point.y - base.y) * along};
        EXPECT_EQ(tip.hitTest(q), nullptr) << along;
    }

    auto other = McTip::create(c.main(), c.game(), "przytrzymaj", 384, 400, 0);
    EXPECT_FALSE(other->mcArrow->visible());
}

// A battle that ends while an own piece is dragged leaves the piece on its field, unmoved and
// sending nothing.
TEST(GameEnd, ADraggedPieceStaysOnItsField) {
    BoardClient c;
    auto p = c.put("a6", 9);
    const rt::Point to = dragOver(c, *p, c.field(5));
    ASSERT_EQ(c.game().miniDragging_mc, p);
    c.game().gameOver(true);
    c.b.client.stage.pointerUp(to.x, to.y);
    EXPECT_EQ(c.game().miniDragging_mc, nullptr);
    EXPECT_FALSE(p->isDraging);
    EXPECT_EQ(c.at(9), p.get());
    EXPECT_EQ(p->x(), c.field(9).x());
    EXPECT_EQ(p->y(), c.field(9).y());
    EXPECT_TRUE(c.sent().empty());
}

// A battle that ends in the player's first own turn, before its end, leaves the end-turn coach mark
// unrecorded; the next battle's opening records it, whether it had grown in or not, and it never
// shows again.
TEST(TurnBoundary, ACoachMarkLeftByABattleEndedInTheOwnTurnIsRecordedAtTheNextOpening) {
    for (double intoTheTurn : {3.0, McGame::kTipDelay + 1}) {
        SCOPED_TRACE(intoTheTurn);
        BoardClient c;
        SO& so = *c.main().so;
        c.game().startTurn();
        c.advance(intoTheTurn);
        c.game().showEnemyGiveUp();
        c.advance(1);
        c.b.client.press(*c.main().info_mc->mcBtn1);
        c.advance(0.2);
        ASSERT_FALSE(c.game().visible()) << "the result screen took over";
        c.b.toPlay();
        EXPECT_TRUE(so.isTip("zakoncz"));
        ASSERT_TRUE(c.b.runUntil([&] { return c.main().gameConnect->myTurn && c.game().time_mc->visible(); }, 5));
        c.advance(McGame::kTipDelay + 1);
        EXPECT_FALSE(c.game().tip_mc && c.game().tip_mc->isShown());
    }
}

// A piece whose death picture the battle's end cut short does not stand in the next battle.
TEST(GameEnd, APieceFallingAsTheBattleEndsIsNotInTheNextBattle) {
    BoardClient c;
    auto fallen = c.put("a6", 9);
    c.put("a6", 10);
    fallen->updateParams("", 0, "sub", 9);
    c.game().morale_mc->reduce(99);
    c.advance(2.1);
    ASSERT_FALSE(c.game().visible()) << "the result screen took over";
    c.b.toPlay();
    for (size_t i = 0; i < c.game().numChildren(); ++i)
        EXPECT_EQ(dynamic_cast<McMini*>(c.game().childAt(i)), nullptr) << "a piece of the last battle";
    EXPECT_EQ(fallen->parent(), nullptr);
}

// The opponent's points come a second after the turn's end and count its e8 as the board stands
// then, not as it stood when the turn ended.
TEST(TurnBoundary, TheOpponentsPointsCountItsE8WhenTheyCome) {
    struct Case {
        const char* name;
        bool atEnd, meanwhile;  // an opponent's e8 on the board when the turn ends, and after 0.5 s
        bool boss;
    } cases[] = {
        {"none", false, false, false},
        {"one that stays", true, true, true},
        {"one that leaves meanwhile", true, false, false},
        {"one that arrives meanwhile", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleClient b;
        b.toPlay();
        b.advance(4);  // the first turn's draw
        auto& g = b.game();
        if (c.atEnd) kvtest::putPiece(b.main(), "e8", 2, true);
        g.endTurn();
        b.advance(0.5);
        if (c.atEnd && !c.meanwhile) g.fields_array[2]->vacate(McField::Slot::Piece);
        if (!c.atEnd && c.meanwhile) kvtest::putPiece(b.main(), "e8", 2, true);
        b.advance(0.6);
        EXPECT_EQ(g.pointsEnemy_mc->isBoss, c.boss);
        EXPECT_EQ(g.pointsEnemy_mc->points == McPoints::kBossPoints, c.boss);
    }
}
