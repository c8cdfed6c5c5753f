// The private game's join keypad: digits and boxes, Go! with refused, hidden and real codes, the join
// attempt, "gNotF" and the way back.
#include "SetupFixture.hpp"

#include "core/Sounds.hpp"
#include "online/McGameGuest.hpp"

#include <filesystem>

using kvtest::SetupScreen;

namespace {

// Google Test builds a new fixture object for each test, so each one starts with a screen of its
// own and no digits, clear count or forceHost carry over between tests.
struct Keypad : ::testing::Test {
    SetupScreen s;
    McGameGuest& g() { return *s.ss().guest_mc; }
    // A failed ASSERT in a helper returns only from the helper; the calling test goes on after it.
    void open() {
        s.press(*s.ss().mcBtnJoin);
        ASSERT_TRUE(g().visible());
    }
};

}  // namespace

TEST_F(Keypad, KeySequencesFillTheBoxes) {
    // A digit fills the next free box and C presses Clear. The marker stands under the next box to
    // fill: after "12" that is index 2, after the fourth digit it is gone and Go! appears. Presses
    // of Clear count on an empty keypad too, hence 3 for "CCC98". In rows without a marker,
    // markerBox is just a filler.
    struct Case {
        const char* keys;
        const char* boxes;
        bool marker;
        int markerBox;  // the box the marker stands under (when shown)
        bool go;
        unsigned clears;
    } cases[] = {
        {"", "", true, 0, false, 0},
        {"12", "12", true, 2, false, 0},
        {"1234", "1234", false, 0, true, 0},
        {"12345", "1234", false, 0, true, 0},   // a fifth digit changes nothing
        {"12C7", "7", true, 1, false, 1},       // Clear empties and counts
        {"1234C", "", true, 0, false, 1},
        {"CCC98", "98", true, 2, false, 3},
    };
    open();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.keys);
        // All rows share one screen, so showing the view again has to empty the boxes and the
        // clear count. Otherwise the row "1234" would meet the "12" of the row before and read
        // "1212".
        s.ss().show("guest");
        s.keys(k.keys);
        EXPECT_EQ(g().code(), k.boxes);
        EXPECT_EQ(g().mcNrArrow->visible(), k.marker);
        if (k.marker) {
            EXPECT_EQ(g().mcNrArrow->x(), g().nr[k.markerBox]->x());
        }
        EXPECT_EQ(g().mcBtnPlay->visible(), k.go);
        EXPECT_TRUE(g().mcBtnClear->visible());
        EXPECT_EQ(g().clearCounter, k.clears);
    }
}

TEST_F(Keypad, GoWithEachKindOfCode) {
    enum Outcome { Refused, ForceHostOn, Search };
    // A code with a leading zero is refused unless it is a hidden one and Clear was pressed
    // exactly three times: 0942 fails after 2 and after 4 presses, and 0123 fails even after 3.
    // The codes 1000 and 9999 start a search whatever the count.
    struct Case {
        unsigned clears;
        const char* code;
        Outcome outcome;
    } cases[] = {
        {0, "0942", Refused},     {2, "0942", Refused}, {3, "0942", ForceHostOn}, {4, "0942", Refused},
        {3, "0123", Refused},     {0, "0123", Refused}, {0, "1000", Search},      {3, "9999", Search},
        {4, "1000", Search},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.clears) + " clears, " + k.code);
        // forceHost stays on once set and the requests add up, so each row needs a new screen; the
        // fixture's own `s` is not used here.
        SetupScreen c;
        c.press(*c.ss().mcBtnJoin);
        McGameGuest& guest = *c.ss().guest_mc;
        // The row {3, "0942"} types "CCC0942G": the clears, the code, then Go!.
        c.keys(std::string(k.clears, 'C') + k.code + "G");
        // Long enough for a first poll to go out, so that a count of 0 in the other cases really
        // shows that no search began.
        c.advance(1.1);
        switch (k.outcome) {
        case Refused:
            EXPECT_EQ(guest.code(), "") << "a refused code empties the keypad";
            EXPECT_EQ(guest.clearCounter, 0u);
            EXPECT_FALSE(c.gc().forceHost);
            EXPECT_EQ(c.count("createConnection"), 0u);
            EXPECT_TRUE(guest.mcBtn[1]->visible());
            break;
        case ForceHostOn:
            EXPECT_TRUE(c.gc().forceHost);
            EXPECT_EQ(c.toast(), "Force Host ON");
            EXPECT_EQ(guest.code(), k.code) << "the keypad stays as it is";
            EXPECT_EQ(guest.clearCounter, 3u);
            EXPECT_EQ(c.count("createConnection"), 0u);
            break;
        case Search:
            EXPECT_EQ(c.gc().status(), "search");
            ASSERT_EQ(c.count("createConnection"), 1u);
            EXPECT_EQ(c.lastField("createConnection", "joinPrivNr"), k.code);
            break;
        }
    }
}

TEST_F(Keypad, ARefusalResetsTheClearCountSoThreeMoreClearsOpenTheHiddenCodes) {
    open();
    // Four presses are refused and the count returns to 0. Without that reset the next three would
    // make seven, and 0942 would be refused again.
    s.keys("CCCC0942G");
    EXPECT_FALSE(s.gc().forceHost);
    EXPECT_EQ(g().clearCounter, 0u);
    s.keys("CCC0942G");
    EXPECT_TRUE(s.gc().forceHost);
    // the keypad stays with the counter at 3: three more presses make six, and the code is refused
    s.keys("CCC0417G");
    EXPECT_EQ(g().clearCounter, 0u);
    EXPECT_TRUE(s.gc().forceHost) << "six presses are not three";
}

TEST_F(Keypad, HiddenCodesAndTheirViews) {
    open();
    // The number of plays so far is taken first, so that the check below sees just the one play
    // caused by the code.
    const int luck = s.client->plays(Sounds::builtinPath("aLuck"));
    s.keys("CCC0629G");
    s.advance(0.1);
    EXPECT_EQ(s.client->plays(Sounds::builtinPath("aLuck")), luck + 1);
    EXPECT_EQ(s.so().addB5(), "m");
    EXPECT_EQ(s.title(*g().mcJoinTitle), "Pozdrowienia ;-)");
    EXPECT_EQ(s.subtitle(*g().mcJoinTitle), "Najlepszy głos na świecie aktywny!");
    EXPECT_TRUE(g().mcBtnBack->visible());
    EXPECT_FALSE(g().mcBtn[5]->visible());
    EXPECT_FALSE(g().mcBtnPlay->visible());
    s.press(*g().mcBtnBack);
    EXPECT_EQ(g().code(), "");
    EXPECT_TRUE(g().mcBtn[5]->visible());

    // These presses must add up to exactly three, so Back has to reset the clear count as well as
    // the boxes.
    s.keys("CCC0836G");
    EXPECT_EQ(s.so().addB5(), "");
    EXPECT_EQ(s.toast(), "Głos RUVUDAD zmieniony.");

    // The last code was answered by a toast, with no Back pressed since; showing the view again
    // starts the clear count from 0.
    s.ss().show("guest");
    s.keys("CCC0531G");
    EXPECT_TRUE(g().mcHeart->visible());
    EXPECT_EQ(s.title(*g().mcJoinTitle), McGameGuest::kDedication);
    EXPECT_EQ(s.subtitle(*g().mcJoinTitle), "<hidden>");
    EXPECT_FALSE(g().mcBtnBack->visible());
    ASSERT_TRUE(s.ss().mcBack->visible());
    s.press(*s.ss().mcBack);
    EXPECT_TRUE(s.ss().mcChoose->visible()) << "the screen's back button leads to the game choice";
}

// Two screens built one after the other on the same data directory play two runs of the app. The
// inner blocks matter: the first screen is destroyed before the second one opens the directory.
TEST(KeypadStore, B5VoiceOutlivesTheAppAndForceHostDoesNot) {
    const std::string dir = ::testing::TempDir() + "kv_keypad_store";
    // The directory name is fixed, so files left by a run that broke off could otherwise supply
    // the stored voice.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        auto setup = kvtest::setupClient();
        setup.dataDir = dir;
        SetupScreen s(setup);
        s.press(*s.ss().mcBtnJoin);
        s.keys("CCC0629G");
        // Leaves the view opened by 0629 and resets the count, so that 0942 again comes after
        // exactly three clears.
        s.ss().show("guest");
        s.keys("CCC0942G");
        s.ss().show("choose");
        s.press(*s.ss().mcBtnQuickGame);
        s.advance(1.0);
        EXPECT_EQ(s.lastField("createConnection", "forceHost"), "1");
    }
    {
        auto setup = kvtest::setupClient();
        setup.dataDir = dir;
        SetupScreen s(setup);
        // Nothing has been typed on this screen, so "m" can come only from the data directory.
        EXPECT_EQ(s.so().addB5(), "m");
        s.press(*s.ss().mcBtnQuickGame);
        s.advance(1.0);
        EXPECT_EQ(s.lastField("createConnection", "forceHost"), "0");
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Keypad, JoinAttemptThenNotFoundThenBack) {
    open();
    s.keys("4321G");
    // The code is held as a number here but sent as the text "4321" in joinPrivNr; ASSERT, because
    // the rest of the test needs the attempt to be under way.
    ASSERT_EQ(s.gc().privNr, 4321u);
    EXPECT_EQ(s.title(*g().mcJoinTitle), "Próba dołączenia do gry...");
    EXPECT_FALSE(g().mcBtn[4]->visible());
    EXPECT_FALSE(g().mcBtnBack->visible());
    EXPECT_FALSE(s.ss().mcBack->visible());
    EXPECT_EQ(g().code(), "4321") << "the typed code stays in its boxes";
    s.main().backPress();
    EXPECT_TRUE(s.ss().guest_mc->visible()) << "the back key does nothing in a join attempt";

    s.advance(1.0);
    ASSERT_EQ(s.count("createConnection"), 1u);
    // "search" repeats the attempt with the same code
    s.answer("createConnection", {{"status", "search"}});
    s.advance(1.0);
    ASSERT_EQ(s.count("createConnection"), 2u);
    EXPECT_EQ(s.lastField("createConnection", "joinPrivNr"), "4321");
    EXPECT_EQ(s.title(*g().mcJoinTitle), "Próba dołączenia do gry...");

    s.answer("createConnection", {{"status", "gNotF"}});
    // "gNotF" ends the attempt: privNr goes back to 0, and the Back button appears at once without
    // waiting for the time-out.
    EXPECT_EQ(s.gc().privNr, 0u);
    EXPECT_EQ(s.title(*g().mcJoinTitle), "Nie znaleziono gry :(");
    EXPECT_EQ(s.subtitle(*g().mcJoinTitle),
              "Upewnij się, czy masz prawidłowy kod\ni tą samą wersję gry co Twój znajomy.");
    EXPECT_TRUE(g().mcBtnBack->visible());
    // The earlier polls each followed within a second, so 20 s of silence shows that none is still
    // scheduled.
    s.advance(20);
    EXPECT_EQ(s.count("createConnection"), 2u) << "the polls stop";

    s.press(*g().mcBtnBack);
    EXPECT_EQ(g().code(), "");
    EXPECT_TRUE(g().mcBtn[4]->visible());
    EXPECT_TRUE(s.ss().mcBack->visible());
    EXPECT_EQ(s.count("cancelSearch"), 0u) << "nothing was searching any more";
}

TEST_F(Keypad, AJoinAttemptWithoutAnswerOffersBackThatEndsTheSearch) {
    open();
    s.keys("4321G");
    // The two steps bracket the limit: 0.1 s before it Back is still hidden, 0.1 s after it Back
    // is there.
    s.advance(McGameGuest::kJoinTimeout - 0.1);
    EXPECT_FALSE(g().mcBtnBack->visible());
    s.advance(0.2);
    ASSERT_TRUE(g().mcBtnBack->visible());
    // Counted before Back is pressed and compared with itself later, so the test does not depend
    // on how many polls fit into the time-out.
    const size_t polls = s.count("createConnection");
    s.press(*g().mcBtnBack);
    // Unlike after "gNotF", the search is still running when Back is pressed, so it has to be
    // cancelled with a request.
    EXPECT_EQ(s.count("cancelSearch"), 1u);
    EXPECT_EQ(g().code(), "");
    s.advance(30);
    EXPECT_EQ(s.count("createConnection"), polls) << "the search has ended";
}

TEST_F(Keypad, ALateReplyOfACancelledSearchLeavesTheEmptyKeypadAlone) {
    s.press(*s.ss().mcBtnQuickGame);
    s.advance(1.0);
    s.press(*s.ss().searchCancel);
    open();
    // Answers the quick game's poll, which was still open when that search was cancelled. Had the
    // reply been taken, it would put the not-found title over the keypad just opened.
    s.answer("createConnection", {{"status", "gNotF"}});
    EXPECT_FALSE(g().mcJoinTitle->visible());
    EXPECT_TRUE(g().mcBtn[1]->visible());
    // Cancelling leaves the old status standing, so "search" here is left over from the quick
    // game; a reply that was taken would have made it "gNotF".
    EXPECT_EQ(s.gc().status(), "search") << "the reply was not taken";
}

TEST(KeypadLanguage, EnglishTexts) {
    SetupScreen s(kvtest::setupClient("en"));
    s.press(*s.ss().mcBtnJoin);
    McGameGuest& g = *s.ss().guest_mc;
    EXPECT_EQ(s.title(*g.mcTitle), "Enter the code from a friend:");
    // The code must not begin with a zero, or it would be refused instead of starting the attempt.
    s.keys("2345G");
    EXPECT_EQ(s.title(*g.mcJoinTitle), "Trying to join the game...");
    s.advance(1.0);
    s.answer("createConnection", {{"status", "gNotF"}});
    EXPECT_EQ(s.title(*g.mcJoinTitle), "No games found :(");
    EXPECT_EQ(s.subtitle(*g.mcJoinTitle),
              "Make sure you have the correct code and\nthe same version of the game as your friend.");
}
