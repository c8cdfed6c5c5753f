// The duel engine and the request channel reach the battle through its link alone: with a recording
// link in place of the battle screen's, every mark, dialog and replay of a duel arrives there.
#include "OnlineFixture.hpp"

#include "battle/McPoints.hpp"
#include "online/BattleLink.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using kvtest::OnlineClient;

namespace {

// Stands in for the battle screen's link. The public flags are the answers the engine gets when it
// asks, and the notices and requests it sends are appended to calls as short words, so a test can
// compare both content and order.
class RecordingLink : public BattleLink {
public:
    // what the battle answers
    bool shown = true, over = false, exchange = false, ready = true;
    // The second value is the pause in seconds before the next queued action is replayed; the
    // queue test sets it to 2.0 and measures it.
    Replay reply{true, 0.5};
    std::vector<std::string> calls;  // everything the network side told the battle, in order

    // These three questions are not recorded, so the engine may ask them as often as it likes
    // without changing the expected lists.
    bool inDuel() const override { return shown; }
    bool isOver() const override { return over; }
    bool exchangeShown() const override { return exchange; }
    void connectionTrouble(bool p) override { calls.push_back(p ? "trouble" : "clear"); }
    void connectionLost(bool enemy) override { calls.push_back(enemy ? "enemyLost" : "lost"); }
    void serverError() override { calls.push_back("serverError"); }
    void opponentConnectionProblem(bool p) override { calls.push_back(p ? "enemyProblem" : "enemyFine"); }
    void opponentFound(unsigned level, const std::string& name, const std::string& avatar,
                       const std::optional<std::string>& appVer) override {
        // A missing app version is written as "-", which keeps it apart from a version that was
        // sent.
        calls.push_back("found " + std::to_string(level) + " " + name + " " + avatar + " " + appVer.value_or("-"));
    }
    void duelStarting() override { calls.push_back("starting"); }
    void prepareDuel() override { calls.push_back("prepare"); }
    void openDuel() override { calls.push_back("open"); }
    // the turn goes to the duel engine's flag, as the battle screen writes it
    GameConnect* engine = nullptr;
    // The turn is passed on but not recorded, so expected lists contain no entry for it. Without
    // an engine set, as in the pairing test, it is dropped.
    void turnGiven(bool mine) override {
        if (engine) engine->myTurn = mine;
    }
    // The argument is ignored; the answer depends on the ready flag alone.
    bool readyToReplay(double) override {
        calls.push_back("ready?");
        return ready;
    }
    void endReplayWait() override { calls.push_back("endWait"); }
    Replay replay(const std::string& text) override {
        calls.push_back("replay " + text);
        return reply;
    }

    size_t count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
    // Returns the calls so far and leaves the list empty, so the next check sees only what came
    // after this point.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

// An online client in a duel whose battle is the recording link from now on.
struct LinkedDuel {
    OnlineClient c;
    std::shared_ptr<RecordingLink> link = std::make_shared<RecordingLink>();
    LinkedDuel() {
        // The duel is opened with the battle screen's own link still in place. Swapping afterwards
        // keeps the opening calls out of the recording.
        c.toDuel();
        c.main().battle = link;
        // A plain pointer to the engine that the client's Main holds, so it must not be used once
        // that engine has been replaced or destroyed.
        link->engine = c.main().gameConnect.get();
    }
};

}  // namespace

// Each checkActions request sets the trouble mark when it goes out and its accepted reply clears
// it, so the mark stays up only while an answer is outstanding.
TEST(BattleLinkMarks, EveryPollMarksAndEveryAcceptedReplyClears) {
    LinkedDuel d;
    d.c.answer("checkActions", {{"firstEnemyActionNr", 0}});  // the duel's first poll
    // The clear from the first poll is thrown away, since its poll is not part of the count that
    // follows.
    d.link->take();
    d.c.answerPollsQuietly();
    const size_t pollsBefore = d.c.count("checkActions");
    d.c.advance(30);
    // Polls are counted as a difference because the client's request list still holds the one made
    // before. The minimum of five keeps the equal counts below from passing on zero polls.
    const size_t polls = d.c.count("checkActions") - pollsBefore;
    ASSERT_GE(polls, 5u);
    EXPECT_EQ(d.link->count("trouble"), polls);
    EXPECT_EQ(d.link->count("clear"), polls) << "each quiet answer clears its poll's mark";
    // Two marks in a row would mean that a poll went out before the last one was settled. Writing
    // i + 1 < size() also keeps an empty list from wrapping below zero.
    for (size_t i = 0; i + 1 < d.link->calls.size(); ++i)
        if (d.link->calls[i] == "trouble") EXPECT_NE(d.link->calls[i + 1], "trouble") << "cleared before the next mark";
}

// A reply is accepted only if both its control number and its token fit the open request. The
// refused ones must not use that request up, which is why the correct reply at the end still has
// its full effect.
TEST(BattleLinkMarks, ARefusedReplyChangesNothing) {
    LinkedDuel d;
    d.c.advance(5);  // the next poll marks
    ASSERT_EQ(d.link->count("trouble"), 1u);
    d.link->take();
    const long long nr = std::stoll(d.c.last("checkActions").get("controlNr"));
    // The reply goes straight into resultHandler, so the request stays open in the fake HTTP
    // client and several replies can be tried against the same number.
    const auto reply = [&](long long controlNr, const char* token) {
        d.c.sf().resultHandler(
            nlohmann::json{{"token", token}, {"controlNr", controlNr}, {"info", "connectionLost"}}.dump());
    };
    reply(nr + 1, "checkActions");  // answers no request of this client
    reply(nr, "");
    reply(nr, "saveAction");
    // The message is evaluated only when the check fails, and then the list has a first element.
    EXPECT_TRUE(d.link->calls.empty()) << d.link->calls.front();
    reply(nr, "checkActions");
    // An accepted reply first clears the mark, then reports its notice, then says that the
    // opponent has no problem.
    EXPECT_EQ(d.link->take(), (std::vector<std::string>{"clear", "lost", "enemyFine"}));
}

// The dialogs depend on the battle's state. The own loss is held back while the exchange is shown
// or the battle is hidden; the opponent's loss still appears during the exchange but not once the
// duel is over. Clearing the mark and reporting the opponent's state happen in every row.
TEST(BattleLinkNotices, ThePollsNoticesReachTheBattle) {
    struct Case {
        const char* what;
        const char* info;
        bool shown, over, exchange;
        std::vector<std::string> calls;
    } cases[] = {
        {"own connection lost", "connectionLost", true, false, false, {"clear", "lost", "enemyFine"}},
        {"own loss while the exchange waits: no dialog", "connectionLost", true, false, true, {"clear", "enemyFine"}},
        {"own loss on a hidden battle: no dialog", "connectionLost", false, false, false, {"clear", "enemyFine"}},
        {"opponent gone, also during the exchange", "enemyConnectionLost", true, false, true,
         {"clear", "enemyLost", "enemyFine"}},
        {"opponent gone after the end: no dialog", "enemyConnectionLost", true, true, false, {"clear", "enemyFine"}},
        {"opponent's connection problem", "enemyConnectionProblem", true, false, false, {"clear", "enemyProblem"}},
    };
    for (const auto& k : cases) {
        LinkedDuel d;
        // The state is set before the reply is delivered, because the engine asks for it while
        // handling the reply.
        d.link->shown = k.shown;
        d.link->over = k.over;
        d.link->exchange = k.exchange;
        d.c.answer("checkActions", {{"info", k.info}});
        EXPECT_EQ(d.link->take(), k.calls) << k.what;
    }
}

// The text "A#B" is split into two actions. A is replayed when the first second ends, so with a
// pause of 2.0 s B is due at about 3.0 s: at 2.75 s it must still wait and at 3.25 s it must be
// done.
TEST(BattleLinkReplay, QueuedActionsReplayThroughTheLinkWithItsPause) {
    LinkedDuel d;
    d.link->reply = {true, 2.0};
    d.c.gc().addEnemyActions(1, "A#B");
    d.c.advance(1.0);  // the loop's idle second ends
    EXPECT_EQ(d.link->count("replay A"), 1u);
    d.c.advance(1.75);
    EXPECT_EQ(d.link->count("replay B"), 0u) << "B waits for A's pause";
    d.c.advance(0.5);
    EXPECT_EQ(d.link->count("replay B"), 1u);
    // Replayed actions leave the queue, so it is empty after B.
    EXPECT_EQ(d.c.gc().actionsEnemy_array.size(), 0u);
}

TEST(BattleLinkReplay, ABusyBoardHoldsTheQueueAndIsAskedAgain) {
    LinkedDuel d;
    d.link->ready = false;
    d.c.gc().addEnemyActions(1, "A");
    d.c.advance(1.0);
    // The first question, asked when the idle second ended, is dropped so that only the repeated
    // ones are counted.
    d.link->take();
    // The extra 0.01 s keeps rounding from losing the tenth question and is meant to be too short
    // for an eleventh.
    d.c.advance(10 * BattleLink::kReplayRecheck + 0.01);
    const auto calls = d.link->take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ready?"), 10) << "asked every recheck";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "replay A"), 0);
    d.link->ready = true;
    d.c.advance(BattleLink::kReplayRecheck);
    EXPECT_EQ(d.link->count("replay A"), 1u);
    d.c.gc().cancelAll();
    EXPECT_EQ(d.link->calls.back(), "endWait") << "a stopped loop ends its wait";
}

// Once the link says the duel is over, a newly queued action is not replayed and no further poll
// is sent. In the marks test the same 30 s bring at least five polls, so the wait is long enough
// to notice one.
TEST(BattleLinkReplay, AnEndedDuelStopsTheLoopAndThePoll) {
    LinkedDuel d;
    d.link->over = true;
    const size_t polls = d.c.count("checkActions");
    d.c.gc().addEnemyActions(1, "A");
    d.c.advance(30);
    EXPECT_EQ(d.link->count("replay A"), 0u);
    EXPECT_EQ(d.c.count("checkActions"), polls);
}

// A client that is not yet in a duel searches, is paired and plays a rematch, all against the
// recording link.
TEST(BattleLinkStart, ThePairingAndTheRematchOpenTheDuelThroughTheLink) {
    OnlineClient c;
    auto link = std::make_shared<RecordingLink>();
    c.main().battle = link;
    link->shown = false;
    // The link still reports a hidden and finished battle, as after an earlier duel, and that must
    // not stop the new one from starting.
    link->over = true;
    c.gc().searchGame();
    c.advance(1.0);
    // The reply to createConnection carries the pairing. The opponent's data reach the link at
    // once, before anything is started.
    c.answer("createConnection", {{"status", "hReady"}, {"gameId", 41}, {"myTurn", "true"}, {"enemyLevel", 7},
                                  {"enemyName", "Ola"}, {"enemyAvatar", "3"}, {"enemyAppVer", "1.8.2"}});
    EXPECT_EQ(link->count("found 7 Ola 3 1.8.2"), 1u);
    EXPECT_EQ(link->count("starting"), 0u) << "the duel starts with the next tick";
    link->take();
    c.advance(5.0);  // the next tick starts the duel
    auto calls = link->take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "starting"), 1) << "the new duel is not over";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "prepare"), 0) << "the background loads 3.5 s later";
    c.advance(3.5);
    EXPECT_EQ(link->count("prepare"), 1u);
    EXPECT_EQ(link->count("open"), 0u);
    // The duel opens half a second after the background is prepared, both here and in the rematch
    // below.
    c.advance(0.5);
    EXPECT_EQ(link->count("open"), 1u);

    link->take();
    c.gc().rematch(42, "hReady", 1, false);
    EXPECT_EQ(link->count("prepare"), 1u) << "a rematch loads the background at once";
    c.advance(0.5);
    EXPECT_EQ(link->count("open"), 1u);
}

// Here the battle screen's own link stays in place, so this covers the way from a poll to the
// visible mark that the recording link replaces.
TEST(BattleLinkMarks, TheBattleScreensLinkShowsTheMarkOnTheOwnPoints) {
    OnlineClient c;
    c.toDuel();
    c.advance(5);  // a poll under way
    EXPECT_TRUE(c.game().points_mc->isInternetProblem);
    c.answer("checkActions", {{"firstEnemyActionNr", 0}});
    EXPECT_FALSE(c.game().points_mc->isInternetProblem);
}
