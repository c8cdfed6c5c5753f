/*
 * Checks MobileGameServices against the simulated game service: signing in, achievements, scores
 * and devices that lack the service. An operation that needs a sign-in goes into the single slot
 * afterSignInFunction and a sign-in is requested; the service answers after 0.5 s, and success
 * runs what the slot holds. Unlocks made while signed out take another way and wait in a pending
 * collection that is handed over at the sign-in. GamesPhone steers the device before it builds the
 * facade, and the tests read what the service recorded.
 */
#include "PhoneFixture.hpp"
#include "support/Screenshots.hpp"

#include "core/CONST.hpp"
#include "mobile/MobileGameServices.hpp"
#include "mobile/sim/SimScreen.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

using kvtest::Phone;

namespace {

// The extra 0.01 s steps past the answer but stays well short of a second one requested in reply
// to the first.
constexpr double kAnswer = 0.51;  // the service answers a request after 0.5 s

struct GamesPhone : Phone {
    explicit GamesPhone(const std::function<void(sim::SimDevice&)>& steer = {}, const std::string& platform = "AND 13")
        : Phone(platform) {
        if (steer && m().device) steer(dev());
        m().gs = std::make_shared<MobileGameServices>(m());
        advance(kAnswer);  // initialised
    }
    MobileGameServices& gs() { return *m().gs; }
    sim::SimGameService& service() { return dev().games; }
    std::string leaderboard() { return "leaderboard:" + m().constants->DEFAULT_LEADERBOARD; }
};

}  // namespace

TEST(GameServicesSignIn, AchievementsThenScoreboardBeforeTheSignInOpensOnlyTheLeaderboard) {
    GamesPhone p;
    p.gs().showAchievements();
    p.gs().showLeaderboard();
    // Both operations ask for a sign-in, but the slot holds one function, so the leaderboard
    // request replaces the one for the achievements.
    EXPECT_EQ(p.service().signInRequests, 2u);
    p.advance(kAnswer);
    EXPECT_TRUE(p.gs().isSignedIn());
    EXPECT_EQ(p.service().screensShown, std::vector<std::string>{p.leaderboard()});
    EXPECT_FALSE(p.gs().afterSignInFunction);
    EXPECT_EQ(p.service().registrations, 1u);
}

TEST(GameServicesSignIn, Roads) {
    struct Row {
        const char* name;
        sim::Answer first;
        std::vector<std::string> afterFirst;
        bool kept;  // the request waits for the next sign-in
    };
    const Row rows[] = {
        {"succeeds", sim::Answer::Succeed, {"achievements"}, false},
        {"fails", sim::Answer::Fail, {}, true},
        {"cancelled", sim::Answer::Cancel, {}, true},
        {"never answers", sim::Answer::Withhold, {}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GamesPhone p;
        p.service().nextSignIn = r.first;
        p.gs().showAchievements();
        // About ten times the answer time, so a late screen or message would have appeared by now.
        p.advance(5);
        EXPECT_EQ(p.service().screensShown, r.afterFirst);
        EXPECT_EQ(static_cast<bool>(p.gs().afterSignInFunction), r.kept);
        EXPECT_EQ(p.m().toast_mc, nullptr) << "no message to the player";
        if (!r.kept) continue;
        // the player signs in later through the other button: only that one opens
        p.service().nextSignIn = sim::Answer::Succeed;
        // Storing the leaderboard request replaces the achievements request still in the slot, so
        // the earlier wish does not open a second screen.
        p.gs().showLeaderboard();
        p.advance(kAnswer);
        EXPECT_EQ(p.service().screensShown, std::vector<std::string>{p.leaderboard()});
    }
}

TEST(GameServicesSignIn, TheSlotIsEmptiedBeforeItsOperationRuns) {
    GamesPhone p;
    p.gs().showAchievements();
    // the service signs the player out again as its screen opens; the stored operation stores
    // itself again and asks for a sign-in; that request must survive the first one's clean-up
    p.service().on.signedIn = [&, prev = p.service().on.signedIn] {
        p.service().setSignedIn(false);
        // The handler called here takes the function out of the slot and then runs it. Clearing
        // the slot after the run would delete the request just stored.
        prev();
    };
    // Stops at 0.51 s: the second request goes out at 0.5 s and is not due until 1.0 s, so the
    // slot can be examined while it still waits.
    p.advance(kAnswer);
    EXPECT_TRUE(p.gs().afterSignInFunction) << "the operation stored itself again";
    EXPECT_EQ(p.service().signInRequests, 2u);
}

TEST(GameServicesSignIn, SignedInOperationsOpenAtOnceAndSignInIsNotRepeated) {
    GamesPhone p([](sim::SimDevice& d) { d.games.setSignedIn(true); });
    p.gs().signIn();
    p.gs().showAchievements();
    p.gs().showLeaderboard("other_board");
    EXPECT_EQ(p.service().signInRequests, 0u);
    EXPECT_EQ(p.service().screensShown, (std::vector<std::string>{"achievements", "leaderboard:other_board"}));
}

TEST(GameServicesAchievements, EveryKeyHasItsOwnIdAndUnknownKeysFail) {
    GamesPhone p([](sim::SimDevice& d) { d.games.setSignedIn(true); });
    const char* keys[] = {"pierwszaKrew", "waleczneSerce", "sokoleOko", "furia", "panika", "kasanowa",
                          "okazZdrowia", "nieMaLipy", "nozownik", "zonaMnieBije", "boZupaBylaZaSlona",
                          "zdarteGardlo", "korupcja", "pogaduchy", "zwawySiersciuch", "odDeskiDoDeski"};
    // A set drops duplicates, so 16 entries at the end prove that no two keys share an id.
    std::set<std::string> ids;
    for (const char* k : keys) {
        SCOPED_TRACE(k);
        const std::string id(MobileGameServices::achievementId(k));
        ASSERT_FALSE(id.empty());
        ids.insert(id);
        EXPECT_TRUE(p.gs().unlockAchievement(k));
        EXPECT_TRUE(p.service().isUnlocked(id));
    }
    EXPECT_EQ(ids.size(), 16u);
    EXPECT_EQ(p.service().unlocked(), ids);
    // The lookup is exact: a capital first letter or a trailing space makes a known key unknown.
    for (const char* k : {"", "PierwszaKrew", "pierwszaKrew ", "unknown"}) {
        SCOPED_TRACE(k);
        const size_t asked = p.service().unlockRequests.size();
        EXPECT_FALSE(p.gs().unlockAchievement(k)) << "an unknown key reports failure";
        EXPECT_EQ(p.service().unlockRequests.size(), asked) << "and hands nothing to the service";
    }
    EXPECT_TRUE(p.gs().unlockAchievement("furia")) << "a repeated unlock is the service's to ignore";
    EXPECT_EQ(p.service().unlocked().size(), 16u);
}

TEST(GameServicesAchievements, UnlocksWhileSignedOutReachTheServiceAtTheNextSignIn) {
    GamesPhone p;
    // Here true means accepted, not delivered: the service's own set stays empty until the
    // sign-in.
    EXPECT_TRUE(p.gs().unlockAchievement("pierwszaKrew"));
    EXPECT_TRUE(p.gs().unlockAchievement("pierwszaKrew"));
    EXPECT_TRUE(p.gs().unlockAchievement("korupcja"));
    EXPECT_TRUE(p.service().unlocked().empty());
    // Three calls but two different achievements; the repeated one is kept once.
    EXPECT_EQ(p.gs().pendingUnlocks().size(), 2u);
    p.gs().signIn();
    p.advance(kAnswer);
    EXPECT_TRUE(p.service().isUnlocked(std::string(MobileGameServices::achievementId("pierwszaKrew"))));
    EXPECT_TRUE(p.service().isUnlocked(std::string(MobileGameServices::achievementId("korupcja"))));
    EXPECT_TRUE(p.gs().pendingUnlocks().empty());
}

TEST(GameServicesScore, SubmitsTheScoreToTheDefaultLeaderboardAndTheServiceKeepsTheBest) {
    GamesPhone p([](sim::SimDevice& d) { d.games.setSignedIn(true); });
    const std::string board = p.m().constants->DEFAULT_LEADERBOARD;
    EXPECT_TRUE(p.gs().submitScore(1200));
    // The facade passes the lower 900 on as well. Keeping 1200 is the service's work, as the three
    // recorded submissions show.
    EXPECT_TRUE(p.gs().submitScore(900));
    // 4,000,000,000 is above the signed 32-bit limit of 2,147,483,647, so a signed conversion on
    // the way would spoil it.
    EXPECT_TRUE(p.gs().submitScore(4'000'000'000u, "other_board"));
    EXPECT_EQ(p.service().bestScore(board), 1200u);
    EXPECT_EQ(p.service().bestScore("other_board"), 4'000'000'000u);
    ASSERT_EQ(p.service().submits.size(), 3u);
    EXPECT_EQ(p.service().submits[1], (std::pair<std::string, uint64_t>{board, 900}));
}

TEST(GameServicesInert, TableOfDevicesWithoutTheService) {
    struct Row {
        const char* name;
        const char* platform;
        std::function<void(sim::SimDevice&)> steer;
    };
    const Row rows[] = {
        {"desktop", "WIN 10", {}},
        {"no game service offered", "AND 13", [](sim::SimDevice& d) { d.games.available = false; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GamesPhone p(r.steer, r.platform);
        EXPECT_FALSE(p.gs().isSupported);
        EXPECT_FALSE(p.gs().isSignedIn());
        EXPECT_FALSE(p.gs().unlockAchievement("furia"));
        EXPECT_FALSE(p.gs().submitScore(10));
        p.gs().signIn();
        p.gs().showAchievements();
        p.gs().showLeaderboard();
        p.advance(5);
        // An inert facade must not store the operation, since no sign-in will come to run and
        // release it.
        EXPECT_FALSE(p.gs().afterSignInFunction);
        if (p.m().device) {
            EXPECT_EQ(p.service().signInRequests, 0u);
            EXPECT_TRUE(p.service().screensShown.empty());
            EXPECT_TRUE(p.service().unlockRequests.empty());
        }
    }
    // a service without achievements or leaderboards: those operations refuse
    GamesPhone p([](sim::SimDevice& d) {
        d.games.offersAchievements = false;
        d.games.offersLeaderboards = false;
        // Signed in, so the refusals below come from the missing offers and not from a sign-in
        // still to come.
        d.games.setSignedIn(true);
    });
    EXPECT_FALSE(p.gs().unlockAchievement("furia"));
    EXPECT_FALSE(p.gs().submitScore(10));
    p.gs().showAchievements();
    p.gs().showLeaderboard();
    EXPECT_TRUE(p.service().screensShown.empty());
}

TEST(GameServicesPlayServices, OnlyAndroidChecksAndOffersTheDialog) {
    struct Row {
        const char* platform;
        sim::SimPlayServices::Status status;
        unsigned checks, dialogs;
        bool supported;
    };
    // The iOS row has the same Resolvable status as the second row and still expects no check and
    // no dialog, so the platform is decided first. On Android the check is made in each of the
    // three states, and Resolvable alone brings up the dialog.
    const Row rows[] = {
        {"AND 13", sim::SimPlayServices::Status::Available, 1, 0, true},
        {"AND 13", sim::SimPlayServices::Status::Resolvable, 1, 1, true},
        {"AND 13", sim::SimPlayServices::Status::Missing, 1, 0, true},
        {"IOS 17", sim::SimPlayServices::Status::Resolvable, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.platform) + " " + std::to_string(static_cast<int>(r.status)));
        GamesPhone p([&](sim::SimDevice& d) { d.playServices.status = r.status; }, r.platform);
        EXPECT_EQ(p.dev().playServices.checks, r.checks);
        EXPECT_EQ(p.dev().playServices.dialogsShown, r.dialogs);
        EXPECT_EQ(p.gs().isSupported, r.supported) << "the set-up goes on in every case";
        EXPECT_EQ(p.dev().games.name, p.m().isIOS ? "Game Center" : "Play Games");
    }
}

TEST(GameServicesRecord, KeptInThePlayersFolderAndADamagedRecordReadsEmpty) {
    Phone p;
    const std::string file = (std::filesystem::path(p.client.dataDir) / sim::SimDevice::kGamesFile).string();
    {
        // The scope destroys the first service before the second is built, so what the second
        // knows must come from the file.
        sim::SimGameService s(p.client.sched, nullptr, file);
        s.setSignedIn(true);
        s.unlock("a1");
        s.submitScore("board", 70);
    }
    {
        sim::SimGameService again(p.client.sched, nullptr, file);
        EXPECT_TRUE(again.isUnlocked("a1"));
        EXPECT_EQ(again.bestScore("board"), 70u);
        EXPECT_FALSE(again.isSignedIn()) << "the record keeps no sign-in";
    }
    // An empty file, JSON cut off in the middle, a list in place of an object, and a negative
    // score: each must read as no achievement and a best score of 0.
    for (const char* damaged : {"", "{\"achievements\": [1, \"a2\"", "[]", "{\"scores\": {\"board\": -5}}"}) {
        SCOPED_TRACE(damaged);
        // The temporary stream is destroyed at the end of this statement, which writes and closes
        // the file before the service below reads it.
        std::ofstream(file, std::ios::trunc) << damaged;
        sim::SimGameService s(p.client.sched, nullptr, file);
        EXPECT_FALSE(s.isUnlocked("a1"));
        EXPECT_EQ(s.bestScore("board"), 0u);
        s.setSignedIn(true);
        EXPECT_TRUE(s.unlock("a3"));  // and the next save replaces it
        // The service s still exists here, so finding a3 in a new one shows that the save happens
        // at the unlock and not at destruction.
        sim::SimGameService after(p.client.sched, nullptr, file);
        EXPECT_TRUE(after.isUnlocked("a3"));
    }
}

TEST(GameServicesRender, TheAchievementsList) {
    for (const char* platform : {"AND 13", "IOS 17"}) {
        SCOPED_TRACE(platform);
        GamesPhone p({}, platform);
        // Nobody is signed in yet, so both unlocks wait in the facade. The sign-in requested by
        // showAchievements must deliver them before the list is built, or the title would not
        // count 2/16.
        p.gs().unlockAchievement("pierwszaKrew");
        p.gs().unlockAchievement("furia");
        p.gs().showAchievements();
        p.advance(kAnswer);
        sim::SimScreen* list = p.service().screen();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isOpen());
        ASSERT_EQ(list->lines().size(), 16u);
        EXPECT_EQ(list->lines()[0], "[x] " + std::string(MobileGameServices::achievementId("pierwszaKrew")));
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test: the second achievement is still locked.
        EXPECT_EQ(list->lines()[1].rfind("[  ] ", 0), 0u);
        EXPECT_NE(list->title().find("2/16"), std::string::npos);
        EXPECT_TRUE(p.client.stage.saveScreenshot(
            kvtest::shotPath(p.client.dataDir, std::string("achievements-") + p.m().os + ".png")));
        p.client.pressAt(384, 100);  // a tap anywhere closes it
        EXPECT_EQ(p.service().screen(), nullptr);
        EXPECT_EQ(list->parent(), nullptr);
    }
}
