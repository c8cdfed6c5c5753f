// The match setup screen's game choice, quick search, host view and versus animation: their views,
// their timetables on the virtual clock, cancel and back in each view, and both flood guards.
#include "SetupFixture.hpp"

#include "battle/McGame.hpp"
#include "core/McExtImg.hpp"
#include "mobile/ShareIt.hpp"
#include "mobile/sim/SimDevice.hpp"
#include "online/McGameHost.hpp"
#include "online/McGameLeague.hpp"
#include "runtime/Scheduler.hpp"

using kvtest::SetupScreen;
using nlohmann::json;

namespace {

// Which views of the screen are visible, as one text ("choose back credit" ...), for table checks.
std::string shown(McSS& ss) {
    // The names follow the fixed order of the add calls, not the order in which the views came up,
    // so an expected text must keep it: "choose back credit" matches, "back choose credit" never
    // does. Each node's own visible() is asked, so a name says nothing about what that view holds
    // inside.
    std::string out;
    auto add = [&](bool on, const char* n) {
        // The first name goes in bare and each later one brings its own leading space, so the text
        // has no blank at either end and can be compared whole.
        if (on) out += out.empty() ? n : std::string(" ") + n;
    };
    add(ss.mcChoose->visible(), "choose");
    add(ss.mcBack->visible(), "back");
    add(ss.mcBonusBtn->visible(), "credit");
    add(ss.search_mc->visible(), "search");
    add(ss.mcMans->visible(), "carousel");
    add(ss.mcTips->visible(), "tips");
    add(ss.host_mc->visible(), "host");
    add(ss.league_mc->visible(), "league");
    add(ss.guest_mc->visible(), "keypad");
    add(ss.bonus_mc->visible(), "bonus");
    return out;
}

}  // namespace

TEST(Choice, EachButtonOpensItsState) {
    struct Case {
        const char* what;
        // A pointer to member lets a row name its button before any screen exists. It is bound to
        // the fresh McSS of that row with .* inside the loop.
        std::shared_ptr<McBtn> McSS::*button;
        const char* status;  // "" when no search starts
        const char* views;
        unsigned music;  // the track that plays afterwards (0: faded out)
    } cases[] = {
        {"Search!", &McSS::mcBtnQuickGame, "search", "search carousel tips", 1},
        {"Create", &McSS::mcBtnCreate, "searchHost", "tips host", 0},
        {"Join", &McSS::mcBtnJoin, "", "back keypad", 0},
        {"credits", &McSS::mcBonusBtn, "", "back bonus", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Each row gets a client of its own, so the request counts, the music and the views start
        // afresh and no row depends on the one before.
        SetupScreen s;
        EXPECT_EQ(shown(s.ss()), "choose back credit");
        s.press(*(s.ss().*k.button));
        EXPECT_EQ(shown(s.ss()), k.views);
        if (*k.status) {
            EXPECT_EQ(s.gc().status(), k.status);
        }
        // The first createConnection goes out within a second of the press. Search! and Create
        // must have sent exactly one by then, and Join and the credits none, since they only open
        // a view.
        s.advance(1.0);
        EXPECT_EQ(s.count("createConnection"), *k.status ? 1u : 0u);
        if (*k.status) {
            EXPECT_EQ(s.lastField("createConnection", "status"), k.status);
        }
        // A row with 0 skips this check; only the quick search names a track to compare.
        if (k.music) {
            EXPECT_EQ(s.main().sounds->nrMusic(), k.music);
        }
    }
}

TEST(Choice, CreditButtonShowsTheStoredCreditsAtEachShow) {
    SetupScreen s;
    EXPECT_EQ(s.ss().mcBonusBtn->label_txt->text(), "Wsparcie: " + std::to_string(s.so().v4vc()));
    // Storing the number is not enough for the label to be checked: the test goes into the credits
    // and back, so that the choice is shown again with the new value.
    s.so().setV4vc(7);
    s.press(*s.ss().mcBonusBtn);
    s.press(*s.ss().mcBack);
    EXPECT_EQ(s.ss().mcBonusBtn->label_txt->text(), "Wsparcie: 7");
}

TEST(Choice, LeagueEntryIsTintedByLevelAndStaysHidden) {
    // 14 and 15 lie on either side of the limit: the entry buttons carry a colour adjustment at 14
    // and none at 15. They are hidden in both cases, so the tint is checked on buttons that nobody
    // sees.
    for (unsigned level : {14u, 15u}) {
        SCOPED_TRACE(level);
        SetupScreen s;
        // Experience climbs in steps of 50 until expLevel reports at least the wanted level, so
        // the test holds no copy of the level table. It relies on no step jumping past level 14,
        // which would tint nothing.
        unsigned e = 0;
        while (CONST::expLevel(e)[0] < level) e += 50;
        // The fixture has already shown the choice with the old experience, so it is shown again
        // after setExp for the buttons to follow the new level.
        s.so().setExp(e);
        s.ss().show("choose");
        for (auto* b : {s.ss().mcBtnLeague33.get(), s.ss().mcBtnLeague99.get()}) {
            EXPECT_FALSE(b->visible());
            EXPECT_EQ(b->mcBg->colorAdjust().has_value(), level < 15) << "gray when locked, untinted green otherwise";
        }
        EXPECT_FALSE(s.ss().mcLock66->visible());
        EXPECT_FALSE(s.ss().mcTitleLeague->visible());
    }
}

// The one back button serves three views here. From the keypad and the credits it leads to the
// choice, and only a press on the choice itself leaves the screen for home. The order of the
// presses matters, as each one starts from the view the last one left.
TEST(Choice, BackGoesHomeFromTheChoiceAndToTheChoiceFromKeypadAndCredits) {
    SetupScreen s;
    s.press(*s.ss().mcBtnJoin);
    s.press(*s.ss().mcBack);
    EXPECT_EQ(shown(s.ss()), "choose back credit");
    s.press(*s.ss().mcBonusBtn);
    s.main().backPress();  // the system back key acts as the back button
    EXPECT_EQ(shown(s.ss()), "choose back credit");
    s.press(*s.ss().mcBack);
    EXPECT_FALSE(s.ss().visible());
    EXPECT_TRUE(s.main().home_mc->visible());
    EXPECT_FALSE(s.ss().backToHome);
}

// Each show of the search starts its own ten-second wait for the note, and a restart does not
// cancel the earlier one. With shows at 0 s and 4 s the flag is therefore raised at 10 s and again
// at 14 s.
TEST(QuickSearch, WaitInfoAtTenSecondsAndAgainAfterARestart) {
    SetupScreen s;
    s.press(*s.ss().mcBtnQuickGame);
    McTitle& t = *s.ss().searchTitle;
    EXPECT_EQ(s.title(t), "Wyszukiwanie przeciwnika...");
    EXPECT_EQ(t.y(), -130);
    s.advance(1.0);
    ASSERT_EQ(s.count("createConnection"), 1u);
    s.advance(3.0);
    s.answer("createConnection", {{"status", "search"}});  // a restart at 4 s
    s.advance(1.5);
    // This must find an open request: the restart at 4 s has led to a new poll by 5.5 s. The hWait
    // reply keeps the search alive without a further restart, which would add another wait.
    ASSERT_TRUE(s.answer("createConnection", {{"status", "hWait"}}));  // the search goes on
    // The clock stands at 1 + 3 + 1.5 + 4.4 = 9.9 s, just short of the first note, so the subtitle
    // is still hidden.
    s.advance(4.4);
    EXPECT_EQ(s.subtitle(t), "<hidden>");
    EXPECT_FALSE(s.gc().sendNotify);
    s.advance(0.2);  // 10 s after the first show; the poll due then goes out after the note
    // The flag is raised and used up within the same 0.2 s: the poll carries "1" and clears it.
    // That is why the request field proves the note was due, while gc().sendNotify already reads
    // false.
    EXPECT_EQ(s.lastField("createConnection", "sendNotify"), "1");
    EXPECT_FALSE(s.gc().sendNotify) << "each poll clears it";
    EXPECT_EQ(s.subtitle(t), "Poczekaj jeszcze minutę, wysłaliśmy powiadomienia do graczy, aby się dołączyli.");
    // The title has moved up by 60, from -130, now that the subtitle is shown.
    EXPECT_EQ(t.y(), -190);
    // the search stands still from here (an unknown status), so no poll clears the flag
    while (s.answer("createConnection", {{"status", "wait"}})) {
    }
    // From 10.1 s this leads to 13.9 s, just before the second wait ends. With no poll going out,
    // a raised flag would stay raised and be seen here.
    s.advance(3.8);
    EXPECT_FALSE(s.gc().sendNotify);
    s.advance(0.2);  // 14 s: the restart's own wait info
    EXPECT_TRUE(s.gc().sendNotify);
}

// Two waits are pending at the cancel: one from the first show, due at 10 s, and one from the
// restart at 1 s, due at 11 s. The cancel comes at 3 s and the clock then runs to 18 s, past both,
// so a wait left behind would raise the flag.
TEST(QuickSearch, CancelRemovesEveryPendingWaitInfo) {
    SetupScreen s;
    s.press(*s.ss().mcBtnQuickGame);
    s.advance(1.0);
    s.answer("createConnection", {{"status", "search"}});
    s.advance(2.0);
    s.press(*s.ss().searchCancel);
    EXPECT_EQ(shown(s.ss()), "choose back credit");
    s.advance(15);
    EXPECT_FALSE(s.gc().sendNotify);
}

TEST(QuickSearch, CarouselStepsOneSlotEachSecond) {
    SetupScreen s;
    // The carousel's nr is read right after the press, without moving the clock, so the later
    // steps can be counted from it whatever value it starts with.
    s.press(*s.ss().mcBtnQuickGame);
    McMans& m = *s.ss().mcMans;
    const unsigned start = m.nr;  // the step after the first placement
    // the glide of the first step starts after 0.5 s and lasts 0.8 s
    s.advance(1.3);
    // The expected place comes from the carousel's own slot table, through slotOf(figure, step).
    // At 1.3 s the first glide has just ended, so the positions are exact and need no tolerance.
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(m.figures[i]->x(), McMans::kSlotX[McMans::slotOf(i, start)]);
    s.advance(0.2);  // 1.5 s: the next step, one second apart from then on
    EXPECT_EQ(m.nr, (start + 1) % 5);
    s.advance(1.0);
    EXPECT_EQ(m.nr, (start + 2) % 5);
    // At 2.5 s nr has already moved to start + 2, but that glide has only just begun. The figures
    // still have the sizes of start + 1, whose glide of 0.8 s began at 1.5 s and ended at 2.3 s.
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(m.figures[i]->scaleX(), McMans::kSlotScale[McMans::slotOf(i, (start + 1) % 5)]);
}

// This follows one pairing from start to end: the gJoin reply brings the opponent-found clip, the
// gReady reply to a later poll brings the versus animation, and its end hides the setup screen and
// shows the battle.
TEST(QuickSearch, OpponentFoundThenVersusThenBattle) {
    SetupScreen s;
    s.press(*s.ss().mcBtnQuickGame);
    s.advance(1.0);
    s.answer("createConnection", {{"status", "gJoin"}, {"gameId", 7}});
    EXPECT_EQ(s.title(*s.ss().searchTitle), "O chyba jest tu jakiś cwaniak!");
    EXPECT_FALSE(s.ss().searchCancel->visible());
    EXPECT_TRUE(s.ss().mcCwaniak->visible());
    EXPECT_FALSE(s.ss().mcMans->visible());
    s.advance(1.0);
    EXPECT_EQ(s.ss().mcFg->y(), -318);
    EXPECT_EQ(s.ss().mcFg->scaleX(), 1);

    // the next tick polls; its ready reply starts the duel at the tick after
    s.advance(4.0);
    s.answer("createConnection", {{"status", "gReady"}, {"gameId", 7}, {"myTurn", "false"}});
    // The clock moves in steps of 0.01 s until the animation starts, so the times that follow are
    // counted from its start to within one step. If it has not started after 6 s, the test stops
    // here.
    ASSERT_TRUE(s.client->runUntil([&] { return s.ss().isVsShown(); }, 6.0, 0.01));
    McSS& ss = s.ss();
    EXPECT_EQ(shown(ss), "tips");
    EXPECT_TRUE(ss.imgAttack->visible());
    // The attack picture is there from the start but at scale 0, so visible() alone would not show
    // that it has yet to grow.
    EXPECT_EQ(ss.imgAttack->scaleX(), 0);
    s.main().backPress();
    EXPECT_TRUE(ss.isVsShown()) << "the back key does nothing in the versus animation";
    s.advance(1.95);  // 1.95 s: both players in, the attack picture whole
    EXPECT_NEAR(ss.imgLeft->x(), -20, 0.01);
    // The right picture ends flush with x = 768, so its target depends on its width; the left one
    // has the fixed target -20.
    EXPECT_NEAR(ss.imgRight->x(), 768 - ss.imgRight->width(), 0.01);
    EXPECT_EQ(ss.imgAttack->scaleX(), 1);
    // A restart of the animation would put the attack picture back to scale 0, so a scale still at
    // 1 shows that the second call was ignored.
    ss.showVs();  // a second call changes nothing
    EXPECT_EQ(ss.imgAttack->scaleX(), 1);
    s.advance(1.7);  // 3.65 s: the attack picture has gone, the players slid out
    EXPECT_FALSE(ss.imgAttack->visible());
    EXPECT_NEAR(ss.imgLeft->x(), -ss.imgLeft->width(), 0.01);
    // This makes 1.95 + 1.7 + 0.4 = 4.05 s since the start, by which time the animation has handed
    // over to the battle.
    s.advance(0.4);
    EXPECT_FALSE(ss.visible());
    EXPECT_TRUE(s.main().game_mc->visible());
    EXPECT_FALSE(ss.imgAttack->isLoaded) << "the pictures are released at hide";
}

// The status is set directly, with no server reply, so each row shows what setStatus alone does to
// a quick search that is under way. The cancel flags are the buttons' own: hWait turns on the
// league's Cancel although the league view itself is not shown.
TEST(QuickSearch, StatusSetsCancelTitleAndTheOpponentFoundClip) {
    struct Case {
        const char* status;
        bool searchCancel, leagueCancel;
        // Title and clip need separate columns because they do not always go together:
        // searchLeague66 and leagueStop change the title to the "opponent found" text, yet the
        // clip stays hidden.
        bool finding;  // the "finding" title, else the "opponent found" one
        bool found;    // the opponent-found clip runs
    } cases[] = {
        {"search", true, false, true, false},          {"hWait", true, true, true, false},
        {"quit", false, false, true, false},           {"gJoin", false, false, false, true},
        {"hReady", false, false, false, true},         {"gReady", false, false, false, true},
        {"searchLeague66", false, true, false, false}, {"leagueStop", false, false, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.status);
        SetupScreen s;
        s.press(*s.ss().mcBtnQuickGame);
        s.ss().setStatus(k.status);
        EXPECT_EQ(s.ss().searchCancel->visible(), k.searchCancel);
        EXPECT_EQ(s.ss().league_mc->mcBtnCancel->visible(), k.leagueCancel);
        EXPECT_EQ(s.title(*s.ss().searchTitle), k.finding ? "Wyszukiwanie przeciwnika..." : "O chyba jest tu jakiś cwaniak!");
        EXPECT_EQ(s.ss().mcCwaniak->visible(), k.found);
    }
    // a private game's pairing never shows the clip: its views are not the quick search's
    SetupScreen s;
    s.press(*s.ss().mcBtnCreate);
    s.ss().setStatus("hReady");
    EXPECT_FALSE(s.ss().mcCwaniak->visible());
}

TEST(QuickSearch, VersusWithoutItsPicturesStillLeadsToTheBattle) {
    auto setup = kvtest::setupClient();
    // With the pictures held back for the whole test, the animation can only be driven by the
    // clock. The battle must still come after the usual 4.05 s, so a failed download cannot leave
    // a player stuck here.
    setup.manualPictures = true;  // no picture ever arrives
    SetupScreen s(setup);
    s.press(*s.ss().mcBtnQuickGame);
    s.advance(1.0);
    s.answer("createConnection", {{"status", "hReady"}, {"gameId", 3}, {"myTurn", "true"}});
    ASSERT_TRUE(s.client->runUntil([&] { return s.ss().isVsShown(); }, 6.0, 0.01));
    EXPECT_FALSE(s.ss().imgAttack->visible()) << "a picture still on its way is left out, not shown unplaced";
    EXPECT_FALSE(s.ss().imgLeft->visible());
    s.advance(4.05);
    EXPECT_FALSE(s.ss().visible());
    EXPECT_TRUE(s.main().game_mc->visible());
}

TEST(QuickSearch, APairingAsALeagueGameStopsTheCarousel) {
    SetupScreen s;
    s.press(*s.ss().mcBtnQuickGame);
    s.advance(1.0);
    // The privNr of 33 marks the pairing as a game kind, although the search began as a quick one.
    // The carousel that the quick search started must then be ended on this path too.
    s.answer("createConnection", {{"status", "hReady"}, {"gameId", 9}, {"privNr", 33}, {"myTurn", "true"}});
    EXPECT_FALSE(s.ss().mcCwaniak->visible()) << "no opponent-found clip for a game kind";
    ASSERT_TRUE(s.client->runUntil([&] { return s.ss().isVsShown(); }, 6.0, 0.01));
    EXPECT_FALSE(s.ss().mcMans->visible());
    // A hidden carousel could still be stepping, so the scheduler is asked whether the repeating
    // kStep entry is really gone.
    EXPECT_FALSE(s.main().sched().isScheduled(s.ss().mcMans.get(), McMans::kStep));
}

// Each row pairs a way into a waiting view with a way out of it, by that view's Cancel button or
// by the back key. All of them must end alike: the choice is shown, one cancelSearch is sent, and
// nothing keeps running.
TEST(Cancel, EachWaitingViewReturnsToTheChoice) {
    struct Case {
        const char* what;
        std::function<void(SetupScreen&)> start;
        std::function<void(SetupScreen&)> cancel;
    } cases[] = {
        {"quick search, Cancel", [](SetupScreen& s) { s.press(*s.ss().mcBtnQuickGame); },
         [](SetupScreen& s) { s.press(*s.ss().searchCancel); }},
        {"quick search, back key", [](SetupScreen& s) { s.press(*s.ss().mcBtnQuickGame); },
         [](SetupScreen& s) { s.main().backPress(); }},
        {"quick search with the opponent found, back key",
         [](SetupScreen& s) {
             s.press(*s.ss().mcBtnQuickGame);
             s.advance(1.0);
             // This reply gives the search a real game number, 12, and hides the Cancel button, so
             // the back key is the way out that is tested for this state.
             s.answer("createConnection", {{"status", "gJoin"}, {"gameId", 12}});
         },
         [](SetupScreen& s) { s.main().backPress(); }},
        {"host, Cancel", [](SetupScreen& s) { s.press(*s.ss().mcBtnCreate); },
         [](SetupScreen& s) { s.press(*s.ss().host_mc->mcBtnCancel); }},
        {"host, back key", [](SetupScreen& s) { s.press(*s.ss().mcBtnCreate); },
         [](SetupScreen& s) { s.main().backPress(); }},
        {"league, Cancel", [](SetupScreen& s) { s.gc().searchGame(false, 66); },
         [](SetupScreen& s) { s.press(*s.ss().league_mc->mcBtnCancel); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SetupScreen s;
        k.start(s);
        s.advance(1.0);
        // The number is read before the cancel, so the request is compared with the game that was
        // being waited for, whatever the cancel does to gameId() afterwards.
        const unsigned id = s.gc().gameId();
        k.cancel(s);
        EXPECT_EQ(shown(s.ss()), "choose back credit");
        ASSERT_EQ(s.count("cancelSearch"), 1u);
        EXPECT_EQ(s.lastField("cancelSearch", "gameId"), std::to_string(id));
        EXPECT_EQ(s.main().stageRef().frameRate(), 40);
        // The count is taken after the cancel and compared 20 s later. Polls come about five
        // seconds apart, so one left running would show up several times over.
        const size_t polls = s.count("createConnection");
        s.advance(20);
        EXPECT_EQ(s.count("createConnection"), polls) << "the polls stop";
        EXPECT_FALSE(s.main().sched().isScheduled(s.ss().mcMans.get(), McMans::kStep));
        EXPECT_FALSE(s.main().sched().isScheduled(s.ss().league_mc.get(), McGameLeague::kTurn));
    }
}

// The running total of cancelSearch requests is 1, 1, 2, 3. A cancel is held back only while an
// earlier one is unanswered and no poll has gone out since; either a new poll or an answer makes
// the next cancel go out again.
TEST(Cancel, ASecondCancelWhileTheFirstIsOnItsWaySendsNothingMore) {
    SetupScreen s;
    s.press(*s.ss().mcBtnQuickGame);
    s.press(*s.ss().searchCancel);
    s.press(*s.ss().mcBtnQuickGame);
    s.press(*s.ss().searchCancel);
    EXPECT_EQ(s.count("cancelSearch"), 1u) << "no poll went out between: the server knows already";
    EXPECT_EQ(shown(s.ss()), "choose back credit") << "the screen itself still cancels";

    // a poll sent since the first cancel makes the next cancel needed
    s.press(*s.ss().mcBtnQuickGame);
    s.advance(1.0);
    ASSERT_EQ(s.count("createConnection"), 1u);
    s.press(*s.ss().searchCancel);
    EXPECT_EQ(s.count("cancelSearch"), 2u);

    // and so does a cancel after the ones sent have been answered
    for (size_t i : s.http().openRequests("cancelSearch")) s.http().complete(i, "{}");
    // The clock has not moved since the answers, so no poll goes out in this round, and the third
    // request can only be due to the earlier cancels being settled.
    s.press(*s.ss().mcBtnQuickGame);
    s.press(*s.ss().searchCancel);
    EXPECT_EQ(s.count("cancelSearch"), 3u);
}

// The sixth show ends the app if each came less than 3 s after the one before. The limit is
// strict: gaps of 2.9 s quit and gaps of exactly 3.0 s do not.
TEST(FloodGuard, TheSixthSearchShowWithinThreeSecondsEachEndsTheApp) {
    struct Case {
        const char* platform;
        double gap;
        int quits;
    } cases[] = {
        {"WIN 10", 2.9, 1},
        {"WIN 10", 3.0, 0},
        {"IOS 17", 2.9, 0},  // quitting does nothing there
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.platform) + " gap " + std::to_string(k.gap));
        SetupScreen s(kvtest::setupClient("pl", k.platform));
        for (int i = 0; i < 6; ++i) {
            // The two waits of 0.05 s around the cancel make up the 0.1 s taken off here, so the
            // shows are exactly one gap apart: 2.8 + 0.05 + 0.05 = 2.9 s.
            if (i > 0) s.advance(k.gap - 0.1);
            s.press(*s.ss().mcBtnQuickGame);
            EXPECT_EQ(s.client->exitCalls, i == 5 ? k.quits : 0) << "search show " << i + 1;
            s.advance(0.05);
            s.press(*s.ss().searchCancel);
            s.advance(0.05);
        }
    }
}

TEST(FloodGuard, ServerRestartsCountToo) {
    SetupScreen s;
    s.press(*s.ss().mcBtnQuickGame);
    // The press is the first show and the five restarts are the second to sixth, about a second
    // apart, so the guard fires without the player touching anything.
    for (int i = 0; i < 5; ++i) {
        s.advance(1.0);
        ASSERT_TRUE(s.answer("createConnection", {{"status", "search"}}));
    }
    s.advance(0.2);
    EXPECT_EQ(s.client->exitCalls, 1);
}

TEST(Host, CodeViewAndSendByPlatform) {
    struct Case {
        const char* platform;
        const char* lang;
        const char* sendLabel;
    } cases[] = {
        {"WIN 10", "pl", "Kopiuj"},
        {"IOS 17", "en", "Copy"},
        {"AND 13", "en", "Send code"},
        {"AND 13", "pl", "Wyślij kod"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.platform);
        // The list is declared before the screen, so it outlives the clipboard hook that holds a
        // reference to it.
        std::vector<std::string> clip;
        auto setup = kvtest::setupClient(k.lang, k.platform);
        SetupScreen s(setup);
        // The hook is replaced before the first press, so every clipboard write of the test ends
        // up in the list, in order.
        s.main().env.setClipboard = [&clip](const std::string& t) { clip.push_back(t); };
        s.press(*s.ss().mcBtnCreate);
        McGameHost& h = *s.ss().host_mc;
        EXPECT_FALSE(h.mcBtnSend->visible());
        EXPECT_FALSE(h.nr[0]->visible());
        EXPECT_EQ(h.mcBtnCancel->y(), h.nr[0]->y()) << "Cancel stands where the code will be";
        s.advance(1.0);
        s.answer("createConnection", {{"status", "hWait"}, {"privNr", 4321}});
        for (int poll = 0; poll < 2; ++poll) {  // the same reply again changes nothing
            EXPECT_EQ(h.code(), "4321");
            // The first and the last digit field give "4" + "1" = "41", which shows that the code
            // is spread over the fields from left to right.
            EXPECT_EQ(h.nr_txt[0]->text() + h.nr_txt[3]->text(), "41");
            EXPECT_TRUE(h.mcBtnSend->visible());
            EXPECT_EQ(h.mcBtnSend->label_txt->text(), k.sendLabel);
            EXPECT_EQ(h.mcBtnCancel->x(), 173);
            // Five seconds bring the next poll, so the same reply can be given again and the
            // second round checks that the view has not changed.
            s.advance(5.0);
            s.answer("createConnection", {{"status", "hWait"}, {"privNr", 4321}});
        }
        s.press(*h.mcBtnSend);
        // Asking rfind for a match at position 0 only is a test for the prefix "AND". Those
        // platforms open the share sheet and leave the clipboard alone; the others copy the code
        // and say so in a toast.
        if (std::string(k.platform).rfind("AND", 0) == 0) {
            // the share sheet takes the text of the device's language
            ASSERT_TRUE(s.main().device);
            const std::string text = std::string(k.lang) == "pl" ? "Zagraj ze mną w KOLVENĘ. Mój kod do prywatnej gry: 4321"
                                                                 : "Play with me in TOLVO. My code to the private game: 4321";
            EXPECT_EQ(s.main().device->share.shared, std::vector<std::string>{text});
            EXPECT_TRUE(clip.empty());
        } else {
            EXPECT_EQ(clip, (std::vector<std::string>{"", "4321"}));
            EXPECT_EQ(s.toast(), std::string(k.lang) == "pl" ? "Kod został skopiowany do schowka."
                                                             : "The code has been copied to clipboard.");
        }
    }
}

TEST(Host, CodesThatAreNoGameCodeAreNotShown) {
    // None of these is a plain four-digit number: 33 and 10 are too short, 99999 is too long,
    // "12a4" holds a letter and -4321 has a sign. The view must stay as it was before the reply,
    // with its "creating" title and no send button.
    for (json code : {json(33), json(99999), json(10), json("12a4"), json(-4321)}) {
        SCOPED_TRACE(code.dump());
        SetupScreen s;
        s.press(*s.ss().mcBtnCreate);
        s.advance(1.0);
        s.answer("createConnection", {{"status", "hWait"}, {"privNr", code}});
        EXPECT_EQ(s.ss().host_mc->code(), "");
        EXPECT_FALSE(s.ss().host_mc->mcBtnSend->visible());
        EXPECT_EQ(s.title(*s.ss().host_mc->mcTitle), "Tworzenie gry prywatnej...");
    }
}

// In both rows a privNr from the server is already known when the restart comes. It must not be
// taken for a code the player typed, so the next poll has to carry joinPrivNr 0 and the quick
// search views must show.
TEST(Restart, ASearchRestartIsAQuickSearchUnlessItRepeatsAJoinAttempt) {
    struct Case {
        const char* what;
        std::shared_ptr<McBtn> McSS::*button;
        json reply;  // what the server said before it restarted the search
    } cases[] = {
        {"the host's own code", &McSS::mcBtnCreate, {{"status", "hWait"}, {"privNr", 4321}}},
        {"a game kind the server gave", &McSS::mcBtnQuickGame, {{"status", "gJoin"}, {"privNr", 33}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SetupScreen s;
        s.press(*(s.ss().*k.button));
        s.advance(1.0);
        s.answer("createConnection", k.reply);
        // The wait lets the next poll go out, so there is an open request that the restart reply
        // can answer.
        s.advance(5.0);
        s.answer("createConnection", {{"status", "search"}});
        EXPECT_EQ(shown(s.ss()), "search carousel tips");
        s.advance(1.0);
        EXPECT_EQ(s.lastField("createConnection", "joinPrivNr"), "0") << "no code of its own to join";
    }
}
