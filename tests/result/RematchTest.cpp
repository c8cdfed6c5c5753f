// The rematch handshake: the offer within a series, the Rematch button's states on the virtual
// clock (asking, yes, no, the give-up, leaving, late answers), and two clients against the game
// server in process, also over a link slower than the asking.
#include "ResultFixture.hpp"

#include "support/InProcessServer.hpp"

#include "core/McExtImg.hpp"
#include "online/McSS.hpp"
#include "runtime/TextField.hpp"

#include <gtest/gtest.h>

#include <deque>

using kvtest::ResultClient;
using kvtest::ResultSetup;

namespace {

// A result screen with the Rematch button on offer (a first win after the home screen).
struct Offered : ResultClient {
    Offered() : ResultClient(ResultSetup{"WIN 10", 2}) {
        // The id is set before the result is shown. It is the one the asking must send, and the
        // tests that expect no new duel check that it is still 41.
        gc().setGameId(41);
        showResult("win");
    }
    void pressRematch() { press(*gr().mcRematch); }
    std::string label() { return gr().mcRematch->label_txt->text(); }
    // True for any colour adjustment on the background, whatever its values.
    bool tinted() { return gr().mcRematch->mcBg->colorAdjust().has_value(); }
    // By default a complete yes: a new duel id that is not 0 and differs from 41, and a ready
    // status. As the broken-answer test shows, a yes lacking either of these starts nothing.
    void yes(unsigned id = 90, const char* status = "gReady") {
        answer("rematchAsk", {{"rematchGameId", id}, {"answer", "yes"}, {"status", status}, {"privNr", 0},
                              {"myTurn", "true"}});
    }
};

}  // namespace

// The press sends the first ask at once and turns the button to its waiting look; a press in that
// state is ignored. The "wait" reply is what leads to the next ask 2 s later, so the reply has to
// be given before the clock moves on.
TEST(RematchButton, AskingShowsWaitAndASecondPressChangesNothing) {
    Offered r;
    ASSERT_TRUE(r.gr().mcRematch->visible());
    EXPECT_EQ(r.label(), "Rematch");
    EXPECT_FALSE(r.tinted());
    r.pressRematch();
    EXPECT_EQ(r.gr().rematchStatus(), "wait");
    EXPECT_EQ(r.label(), "wait...");
    EXPECT_TRUE(r.tinted());
    EXPECT_EQ(r.count("rematchAsk"), 1u);
    EXPECT_EQ(r.last("rematchAsk").get("gameId"), "41");
    EXPECT_EQ(r.client.testPictures.pending("content/bg.rys"), 1u) << "the home background comes meanwhile";
    r.pressRematch();
    EXPECT_EQ(r.count("rematchAsk"), 1u);
    r.answer("rematchAsk", {{"answer", "wait"}, {"rematchGameId", 0}});
    r.advance(2.0);
    EXPECT_EQ(r.count("rematchAsk"), 2u) << "asks again every 2 s";
}

// A yes closes the result screen and hands the new id, status and turn to the connection. The turn
// arrives as the text "true" and must end up as a boolean.
TEST(RematchButton, YesStartsTheNewDuel) {
    Offered r;
    r.pressRematch();
    r.yes(90, "gReady");
    EXPECT_EQ(r.gr().rematchStatus(), "yes");
    EXPECT_FALSE(r.gr().visible());
    EXPECT_EQ(r.gc().gameId(), 90u);
    EXPECT_EQ(r.gc().status(), "gReady");
    EXPECT_TRUE(r.gc().myTurn);
    r.advance(0.5);
    EXPECT_TRUE(r.game().visible());
    // Runs past the 15 s give-up and several asking intervals, so a timer left running would show
    // up in the counts below.
    r.advance(20);
    EXPECT_EQ(r.count("rematchNo"), 0u) << "the give-up was cancelled";
    EXPECT_EQ(r.count("rematchAsk"), 1u);
}

// A refusal by the other player sounds the warning, unlike the client's own give-up. No rematchNo
// goes out afterwards, not even once the 15 s have passed.
TEST(RematchButton, NoShowsTheRefusalWithItsSound) {
    Offered r;
    r.pressRematch();
    // Taken before the answer, so that only the sound of the refusal itself is counted.
    const int warnings = r.plays("aWarning");
    r.answer("rematchAsk", {{"answer", "no"}});
    EXPECT_EQ(r.gr().rematchStatus(), "no");
    EXPECT_EQ(r.label(), "Refused");
    EXPECT_TRUE(r.tinted());
    EXPECT_EQ(r.plays("aWarning") - warnings, 1);
    r.advance(20);
    EXPECT_EQ(r.count("rematchNo"), 0u);
    EXPECT_EQ(r.count("rematchAsk"), 1u);
    r.pressRematch();
    EXPECT_EQ(r.count("rematchAsk"), 1u) << "a refused button takes no press";
}

// Seven rounds of 2 s bring the clock to 14 s, and 1.05 s more passes the 15 s limit. The "wait"
// replies keep the asking going but do not push the limit back, as it counts from the press.
TEST(RematchButton, NoAnswerGivesUpAfterFifteenSecondsSilently) {
    Offered r;
    r.pressRematch();
    const int warnings = r.plays("aWarning");
    for (int i = 0; i < 7; ++i) {
        r.advance(2.0);
        r.answer("rematchAsk", {{"answer", "wait"}});
    }
    EXPECT_EQ(r.gr().rematchStatus(), "wait");
    EXPECT_EQ(r.count("rematchNo"), 0u);
    r.advance(1.05);
    EXPECT_EQ(r.gr().rematchStatus(), "no");
    EXPECT_EQ(r.label(), "Refused");
    EXPECT_EQ(r.count("rematchNo"), 1u);
    EXPECT_EQ(r.plays("aWarning"), warnings);
    // The count is taken after the give-up; a "wait" that arrives later must not start the asking
    // again.
    const size_t asks = r.count("rematchAsk");
    r.answer("rematchAsk", {{"answer", "wait"}});
    r.advance(10);
    EXPECT_EQ(r.count("rematchAsk"), asks) << "the asking stopped";
}

// Going back while waiting counts as a refusal: rematchNo is sent at once, and both the give-up
// and the asking must end with it. The 20 s after that would reveal either one still running.
TEST(RematchButton, LeavingWhileWaitingRefusesOnce) {
    Offered r;
    r.pressRematch();
    // No reply comes in these 3 s, and the final count of one ask shows that the next ask waits
    // for a reply rather than for the 2 s alone.
    r.advance(3);
    r.press(*r.gr().back_mc);
    EXPECT_FALSE(r.gr().visible());
    EXPECT_EQ(r.gr().rematchStatus(), "no");
    EXPECT_EQ(r.count("rematchNo"), 1u);
    r.answer("rematchAsk", {{"answer", "wait"}});
    r.advance(20);
    EXPECT_EQ(r.count("rematchNo"), 1u) << "no second refusal from a give-up left armed";
    EXPECT_EQ(r.count("rematchAsk"), 1u);
}

TEST(RematchButton, LateOrBrokenAnswersChangeNothing) {
    {
        SCOPED_TRACE("a yes after the refusal");
        Offered r;
        r.pressRematch();
        // Just past the 15 s give-up, so the status is already "no" when the yes comes in.
        r.advance(15.1);
        r.gr().rematchAnswer("yes", "hReady", 0, true);
        EXPECT_TRUE(r.gr().visible());
        EXPECT_EQ(r.gc().gameId(), 41u);
    }
    {
        SCOPED_TRACE("a yes before any press");
        Offered r;
        // Gives the screen a valid duel id, so the missing press is what must hold the yes back,
        // not an empty id.
        r.gr().rematchGameId = 90;
        r.gr().rematchAnswer("yes", "hReady", 0, true);
        EXPECT_TRUE(r.gr().visible());
        EXPECT_EQ(r.gc().gameId(), 41u);
    }
    // Three replies that must leave the button waiting: a yes without a duel id, a yes whose
    // status is not a ready one, and an answer that is neither yes, no nor wait.
    for (nlohmann::json reply : {nlohmann::json{{"answer", "yes"}, {"rematchGameId", 0}, {"status", "hReady"}},
                                 nlohmann::json{{"answer", "yes"}, {"rematchGameId", 90}, {"status", "wait"}},
                                 nlohmann::json{{"answer", "maybe"}, {"rematchGameId", 90}}}) {
        SCOPED_TRACE(reply.dump());
        Offered r;
        r.pressRematch();
        r.answer("rematchAsk", reply);
        EXPECT_EQ(r.gr().rematchStatus(), "wait");
        EXPECT_TRUE(r.gr().visible());
        EXPECT_EQ(r.gc().gameId(), 41u);
    }
}

// The results of a case are shown on one client without going back in between, so the previous
// result and rematchPossible carry over. A draw clears rematchPossible, which is why the win after
// it gets no offer, although the rule by itself would offer one after a draw.
TEST(RematchOffer, WithinASeries) {
    struct Step { const char* result; bool notice; bool offered; };
    struct Case { const char* name; unsigned privNr; std::vector<Step> steps; } cases[] = {
        {"win, win: no offer after the second", 0, {{"win", false, true}, {"win", false, false}}},
        {"results alternate: an offer each time", 0, {{"win", false, true}, {"lose", false, true}, {"win", false, true}}},
        {"loss, loss", 0, {{"lose", false, true}, {"lose", false, false}}},
        {"a draw: never, and the series has ended", 0, {{"draw", false, false}, {"win", false, false}}},
        {"an error ending: never", 0, {{"error", false, false}}},
        {"a battle notice takes the chance for the series", 0, {{"win", true, false}, {"lose", false, false}}},
        {"two league games in a row", 66, {{"win", false, true}, {"lose", false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultClient r;
        r.gc().privNr = c.privNr;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.result);
            // Set before the result is shown, because showing it is what decides the offer. It
            // stays false for the second step too, even though win and then lose alternate.
            if (s.notice) r.gr().rematchPossible = false;  // as the battle's connection notices do
            r.showResult(s.result);
            EXPECT_EQ(r.gr().mcRematch->visible(), s.offered);
            EXPECT_EQ(r.gr().rematchPossible, s.offered);
            EXPECT_EQ(r.gr().rematchGameId, 0u);
            EXPECT_EQ(r.gr().gameResult, s.result);
        }
    }
}

// The results alternate win, lose, win, so the league condition alone could stop the offer. It
// needs two league games in a row, and the quick game in the middle breaks the run both ways.
TEST(RematchOffer, AQuickGameAfterALeagueGameIsOfferedAndBackClearsTheLeague) {
    ResultClient r;
    r.gc().privNr = 33;
    r.showResult("win");
    EXPECT_TRUE(r.gr().prevLeagueGame());
    r.gc().privNr = 0;
    r.showResult("lose");
    EXPECT_TRUE(r.gr().mcRematch->visible());
    r.gc().privNr = 33;
    r.showResult("win");
    EXPECT_TRUE(r.gr().mcRematch->visible()) << "the last duel was quick";
    r.press(*r.gr().back_mc);
    EXPECT_FALSE(r.gr().prevLeagueGame());
}

// ------------------------------------------------------------------ two clients and the server

namespace {

// Delivers the server's replies `lag` seconds of virtual time after their requests.
class LaggingLink final : public rt::HttpClient {
public:
    // Clock and server are held by reference and must outlive the link.
    LaggingLink(rt::VirtualClock& clock, rt::HttpClient& server, double lag) : clock_(clock), server_(server), lag_(lag) {}
    void post(const std::string& url, const rt::FormFields& fields, Reply reply, Fail fail) override {
        // The lag counts from the request, not from the server's answer. With a lag of 2.5, a
        // request at 10 s is answered at 12.5 s at the earliest. Failures skip the queue and are
        // passed on without delay.
        const double due = clock_.now() + lag_;
        server_.post(
            url, fields, [this, due, reply](int st, const std::string& body) { queue_.push_back({due, reply, st, body}); },
            fail);
    }
    void pump() override {
        // The server goes first, so that with a lag of 0 an answer it gives now is delivered in
        // this same call.
        server_.pump();
        // Only the front is looked at, which is enough while answers come in the order of their
        // requests, since the lag is constant. The tiny allowance covers the rounding that builds
        // up from many clock steps of 0.05.
        while (!queue_.empty() && queue_.front().due <= clock_.now() + 1e-9) {
            // Copied and taken off the queue before the call, because the reply may send a new
            // request and so change the queue while it runs.
            auto p = queue_.front();
            queue_.pop_front();
            p.reply(p.status, p.body);
        }
    }

private:
    struct Pending { double due; Reply reply; int status; std::string body; };
    rt::VirtualClock& clock_;
    rt::HttpClient& server_;
    double lag_;
    std::deque<Pending> queue_;
};

kvtest::ClientSetup setupWith(rt::HttpClient& http) {
    kvtest::ClientSetup c;
    c.manualPictures = true;
    // The prepared start-up answers are switched off, as here the server in process gives the real
    // ones.
    c.answerBootstrap = false;
    c.http = &http;
    return c;
}

struct Player {
    Player(rt::VirtualClock& clock, rt::HttpClient& server, double lag)
        : link(clock, server, lag), client(setupWith(link), &clock) {
        kvtest::startOnlinePlayer(client);
    }
    Main& main() { return *client.main; }
    GameConnect& gc() { return *client.main->gameConnect; }
    McGameResult& gr() { return *client.main->gr_mc; }
    // Must stay above client: members are built in this order and destroyed in reverse, and the
    // client holds a pointer to the link.
    LaggingLink link;
    kvtest::TestClient client;
};

// The test parameter is the lag of both links in seconds.
class RematchAgainstServer : public ::testing::TestWithParam<double> {
protected:
    RematchAgainstServer() { config.loadFile(KV_CONFIG_FILE); }
    // Both players start, check their identity and search; the server pairs them into one duel.
    void pairUp() {
    ASSERT_TRUE(runUntil([&] { return a.main().sd->isLoad && b.main().sd->isLoad; }, 10));
    // Both identity checks must be through before either player searches. An ASSERT in here only
    // leaves pairUp, which is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
    a.main().sf->getCheckSID();
    b.main().sf->getCheckSID();
    ASSERT_TRUE(runUntil([&] { return a.main().sf->isCheckedID && b.main().sf->isCheckedID; }, 10));
    a.gc().searchGame();
    // A condition that is never true simply lets time pass; here player a searches for 2 s before
    // b joins.
    runUntil([] { return false; }, 2);
    b.gc().searchGame();
    ASSERT_TRUE(runUntil([&] { return ready(a) && ready(b); }, 40));
    runUntil([] { return false; }, 12);
    }
    // Moves the shared clock in steps of 0.05 s and delivers due replies on both links after each
    // step. The condition is checked before each step and once more at the end, so a reply from
    // the last step still counts.
    template <class Cond>
    bool runUntil(Cond cond, double maxSeconds) {
        for (double t = 0; t <= maxSeconds; t += 0.05) {
            if (cond()) return true;
            clock.advance(0.05);
            a.link.pump();
            b.link.pump();
        }
        return cond();
    }
    bool ready(Player& p) { return p.gc().status() == "hReady" || p.gc().status() == "gReady"; }

    rt::Config config;
    rt::VirtualClock clock{1'800'000'000'000};
    // This initialiser runs before the constructor body, so it loads the configuration itself to
    // get the server's keys. It also needs config and clock to be declared above it, and the
    // players below it, since they use the server.
    kvtest::InProcessServer server{clock, [this] {
                                       config.loadFile(KV_CONFIG_FILE);
                                       return CryptoCode::fromConfig(config).server;
                                   }()};
    Player a{clock, server, GetParam()}, b{clock, server, GetParam()};
};

}  // namespace

// Player a asks first and gets "wait" until b presses as well; then both must land in the same new
// duel, with opposite turns and different ready statuses.
TEST_P(RematchAgainstServer, BothPressRematchAndTheSameTwoPlayAgain) {
    ASSERT_NO_FATAL_FAILURE(pairUp());
    const unsigned duel = a.gc().gameId();

    a.gr().show("win", 66, 0);
    b.gr().show("lose", 66, 30);
    ASSERT_TRUE(runUntil([&] { return a.gr().mcRematch->visible() && b.gr().mcRematch->visible(); }, 2));
    a.client.press(*a.gr().mcRematch);
    runUntil([] { return false; }, 1);
    b.client.press(*b.gr().mcRematch);
    // Player a pressed about 1 s before b, so 14 s from here reach roughly the end of a's 15 s
    // give-up; the match has to be made within that time.
    ASSERT_TRUE(runUntil([&] { return !a.gr().visible() && !b.gr().visible(); }, 14))
        << a.gr().rematchStatus() << " / " << b.gr().rematchStatus();
    EXPECT_EQ(a.gr().rematchStatus(), "yes");
    EXPECT_EQ(b.gr().rematchStatus(), "yes");
    EXPECT_NE(a.gc().gameId(), duel);
    EXPECT_EQ(a.gc().gameId(), b.gc().gameId());
    EXPECT_NE(static_cast<bool>(a.gc().myTurn), static_cast<bool>(b.gc().myTurn)) << "exactly one side begins";
    EXPECT_NE(a.gc().status(), b.gc().status());
    EXPECT_EQ(server.refused(), 0u);
}

// Player b goes back without ever asking, while a is waiting. Only b's screen closes; a stays on
// the result with the refused button.
TEST_P(RematchAgainstServer, OneSideLeavesAndTheOtherIsRefused) {
    ASSERT_NO_FATAL_FAILURE(pairUp());

    a.gr().show("win", 66, 0);
    b.gr().show("lose", 66, 30);
    ASSERT_TRUE(runUntil([&] { return a.gr().mcRematch->visible() && b.gr().mcRematch->visible(); }, 2));
    a.client.press(*a.gr().mcRematch);
    b.client.press(*b.gr().back_mc);
    // The 16 s reach just past the 15 s after which a gives up by itself.
    ASSERT_TRUE(runUntil([&] { return a.gr().rematchStatus() == "no"; }, 16));
    EXPECT_TRUE(a.gr().visible());
    EXPECT_FALSE(b.gr().visible());
    EXPECT_EQ(a.gr().mcRematch->label_txt->text(), "Refused");
}

// A lag of 2.5 s is longer than the 2 s between asks, so on the slow link the next ask would be
// due before the reply to the last one is in.
INSTANTIATE_TEST_SUITE_P(Links, RematchAgainstServer, ::testing::Values(0.0, 2.5),
                         [](const ::testing::TestParamInfo<double>& i) {
                             // Gives the two runs readable names; GoogleTest takes only letters,
                             // digits and underscores there, so the number 2.5 could not be used
                             // as it is.
                             return i.param == 0.0 ? std::string("Quick") : std::string("SlowerThanTheAsking");
                         });
