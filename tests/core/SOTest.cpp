/*
 * Runs SO, the store for settings, decks, credits and the battle record, against real SQLite files
 * in a test client's folder. Calling openStore again on the same client stands for a restart, so
 * whatever the new object answers must have come through the file. The tests look at a value from
 * two sides: the getters show what the game sees in memory, while kvtest::storedText and
 * storeWrites show what has reached the file and in how many writes. Rows seeded before an opening
 * imitate older or damaged files, and Locker makes commits fail.
 */
#include "ServicesFixture.hpp"
#include "support/StoreWrites.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <thread>

using kvtest::Client;

namespace {

// Another connection holding the store file locked, as a second copy of the app would.
struct Locker {
    // Null once the lock has been given back.
    sqlite3* db = nullptr;
    explicit Locker(const std::string& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // BEGIN EXCLUSIVE takes the lock at once rather than at the first write, so the store's
        // next commit already meets it.
        EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Can be called early and again by the destructor, since the second call finds a null db and
    // returns. The rollback comes before the close so that no transaction is open when the
    // connection goes.
    void release() {
        if (!db) return;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~Locker() { release(); }
};

TEST(SOFirstOpen, DefaultsByLanguageAndPlatform) {
    struct Case { const char* osLng; const char* platform; unsigned lng; bool vibes; const char* deck0; const char* deck2; } cases[] = {
        {"pl", "and", 1, true, "Gotowi do boju!", "NIENAZWANI"},
        {"pl", "win", 1, false, "Gotowi do boju!", "NIENAZWANI"},
        {"en", "ios", 2, true, "Ready to fight!", "UNNAMED"},
        {"de", "win", 2, false, "Ready to fight!", "UNNAMED"},
    };
    // The rows show that "pl" gives language 1 and that "en" and "de" share 2, whose deck names
    // are English. The vibes default depends on the platform instead: on for "and" and "ios", off
    // for "win" in either language.
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.osLng) + "/" + c.platform);
        Client client(c.osLng, c.platform);
        SO& so = client.openStore();
        EXPECT_EQ(so.lng(), c.lng);
        EXPECT_EQ(so.isVibes(), c.vibes);
        EXPECT_EQ(so.getName(0), c.deck0);
        EXPECT_EQ(so.getName(1), "INCOGNITO");
        EXPECT_EQ(so.getName(2), c.deck2);
        EXPECT_EQ(so.sId(), "clear");
        EXPECT_EQ(so.notifyType(), 2u);
        EXPECT_EQ(so.notifyLeagueType(), 2u);
        EXPECT_TRUE(so.isSound() && so.isMusic() && so.isVoices() && so.isMegafon() && so.isNotify());
        EXPECT_FALSE(so.acceptedWarning() || so.gameInProgress() || so.sentDecks() || so.autoSignIn());
        EXPECT_EQ(so.tipsOk(), "");
        EXPECT_EQ(so.ewld(), "exp,0,win,0,lose,0,draw,0");
        EXPECT_EQ(so.proposeMorale(), 66u);
        EXPECT_EQ(so.v4vc(), 0u);
        EXPECT_EQ(so.lastPlace(), 0u);
        EXPECT_EQ(so.getCards(0), SO::starterDeck());
        const std::string deck0 = so.getCards(0);
        // Entries are separated by commas, so 36 commas mean a starter deck of 37 cards.
        EXPECT_EQ(std::count(deck0.begin(), deck0.end(), ',') + 1, 37);
        EXPECT_EQ(so.getCards(1), "");
        // Defaults per deck slot. The first and fourth colour of a slot start out equal, while the
        // second and third start at 1 in every slot.
        const unsigned main[] = {6, 12, 9, 1};
        for (unsigned n = 0; n < 4; ++n) {
            EXPECT_EQ(so.getColor1(n), main[n]);
            EXPECT_EQ(so.getColor2(n), 1u);
            EXPECT_EQ(so.getColor3(n), 1u);
            EXPECT_EQ(so.getColor4(n), main[n]);
        }
        // Keys created by the opening, and those created only by a first set.
        for (const char* k : {"acceptedWarning", "alternativeID", "sId", "isNotify", "notifyLeagueType", "lng", "gcmID",
                              "autoSignIn", "ewld", "gameInProgress", "dName", "dId"})
            EXPECT_TRUE(so.read(k).has_value()) << k;
        // The getters above still answer 66, 0 and 0 for the first three, so a getter's answer
        // does not prove that its key exists. Only read tells the two apart.
        for (const char* k : {"proposeMorale", "v4vc", "lastPlace", "autoSignInGS"}) EXPECT_FALSE(so.read(k)) << k;
        EXPECT_FALSE(so.writeFailed());
    }
}

TEST(SOFirstOpen, DeviceIdIsMadeOnceAndKept) {
    Client client;
    std::string id = client.openStore().alternativeID();
    // The id is "id", then the wall time in milliseconds, then a number from 100 to 999. Searching
    // backwards from position 0 is a starts-with test, and stopping here on failure keeps the
    // substr below within the text.
    ASSERT_EQ(id.rfind("id" + std::to_string(client.clock.wallMillis()), 0), 0u) << id;
    const int suffix = std::stoi(id.substr(2 + std::to_string(client.clock.wallMillis()).size()));
    EXPECT_GE(suffix, 100);
    EXPECT_LE(suffix, 999);
    client.clock.advance(5);
    EXPECT_EQ(client.openStore().alternativeID(), id);
}

TEST(SOFirstOpen, AFreshDeviceIdCarriesTheRealTimeOfItsMaking) {
    const int64_t before = rt::RealClock().wallMillis();
    Client client("pl", "win", 0);
    const std::string id = client.openStore().alternativeID();
    const int64_t after = rt::RealClock().wallMillis();
    ASSERT_EQ(id.rfind("id", 0), 0u);
    // Dropping 5 characters in all, the 2 of "id" and the 3 of the suffix, leaves just the
    // milliseconds. They must lie between the two real clock readings taken around the opening.
    const std::string millis = id.substr(2, id.size() - 5);
    EXPECT_GE(std::stoll(millis), before) << id;
    EXPECT_LE(std::stoll(millis), after) << id;
}

TEST(SOFirstOpen, NotifyDefaultsFollowWhatIsStored) {
    // With no type stored, both follow isNotify: false gives 1 and true gives 2. A stored
    // notifyType wins over isNotify and also supplies a missing league type, so the third row
    // gives 5 and 5. In the last row both stored numbers stand although isNotify is false.
    struct Case { std::vector<std::pair<std::string, std::string>> rows; unsigned type, league; } cases[] = {
        {{{"isNotify", "false"}}, 1, 1},
        {{{"isNotify", "true"}}, 2, 2},
        {{{"notifyType", "5"}}, 5, 5},
        {{{"isNotify", "false"}, {"notifyType", "4"}, {"notifyLeagueType", "9"}}, 4, 9},
    };
    for (const auto& c : cases) {
        Client client;
        kvtest::seedStore(client.storeFile(), c.rows);
        SO& so = client.openStore();
        EXPECT_EQ(so.notifyType(), c.type);
        EXPECT_EQ(so.notifyLeagueType(), c.league);
    }
}

TEST(SOPersistence, EverySetIsInTheFileAtOnce) {
    Client client;
    SO& so = client.openStore();
    EXPECT_TRUE(so.setIsMusic(false));
    EXPECT_EQ(kvtest::storedText(client.storeFile(), "isMusic"), "false");  // another reader sees it now
    EXPECT_TRUE(so.setSId("Q7x9Zk"));
    EXPECT_TRUE(so.setProposeMorale(33));
    EXPECT_TRUE(so.setLastPlace(12));
    EXPECT_TRUE(so.setName(1, "Załoga „Ł”"));
    EXPECT_TRUE(so.setColor3(2, 0));
    EXPECT_TRUE(so.setCards(2, "a1,a1,b2"));
    EXPECT_TRUE(so.setId(0, 4711));
    EXPECT_TRUE(so.setTipsOk("zakoncz"));
    EXPECT_TRUE(so.setV4vc(25));
    EXPECT_TRUE(so.setLng(2));

    // From here on a second opening answers, so these values come from the file and not from the
    // object that was set.
    SO& again = client.openStore();
    EXPECT_FALSE(again.isMusic());
    EXPECT_EQ(again.sId(), "Q7x9Zk");
    EXPECT_EQ(again.proposeMorale(), 33u);
    EXPECT_EQ(again.lastPlace(), 12u);
    EXPECT_EQ(again.getName(1), "Załoga „Ł”");
    EXPECT_EQ(again.getName(0), "Gotowi do boju!");  // stored names stay in their language
    EXPECT_EQ(again.getColor3(2), 1u);               // stored 0 reads as 1
    // read shows the entry as stored, while getColor3 raises the 0 to 1 only in its answer.
    EXPECT_EQ(again.read("dColor3", "2"), SO::Value(0));
    EXPECT_EQ(again.getCards(2), "a1,a1,b2");
    EXPECT_EQ(again.read("dId", "0"), SO::Value(4711));
    EXPECT_TRUE(again.isTip("zakoncz"));
    EXPECT_EQ(again.v4vc(), 25u);
    EXPECT_EQ(again.lng(), 2u);
    // The credit points are kept enciphered, never as the plain number.
    const std::string raw = kvtest::storedText(client.storeFile(), "v4vc");
    // The row holds JSON, hence the quotes around the cipher text. Comparing it with a fresh
    // encrypt works only because the same text enciphers to the same result each time; a cipher
    // with a random part would break this check.
    EXPECT_EQ(raw, "\"" + client.main->cc->encrypt("25") + "\"");
}

TEST(SOCredits, EverySetOfTheTotalIsToldOnceAndNothingElseIs) {
    Client client;
    SO& so = client.openStore();
    EXPECT_TRUE(so.setV4vc(3));  // nobody listening: stored all the same
    std::vector<unsigned> told;
    // The list is held by reference, so told must stay alive for as long as the store may call
    // this.
    so.onCreditChange = [&](unsigned total) { told.push_back(total); };

    EXPECT_TRUE(so.setV4vc(7));
    EXPECT_TRUE(so.setV4vc(7));  // the same total is told again, as every set is
    EXPECT_TRUE(so.setV4vc(0));
    EXPECT_EQ(told, (std::vector<unsigned>{7, 7, 0}));

    // other values, the record included, are not the credits
    so.setExp(40);
    so.setWin(2);
    so.setIsSound(false);
    // The generic write goes past setV4vc, and with it past the callback, even though it names the
    // credits' own key.
    so.write("v4vc", "x");
    EXPECT_EQ(told.size(), 3u);

    // a set inside a batch is told at once, before the batch commits it
    {
        SO::Batch batch(so);
        so.setV4vc(11);
        EXPECT_EQ(told.size(), 4u);
    }
    // a commit that fails is still told: the game goes on with the new total
    so.setBusyTimeout(0);
    {
        // The busy timeout of 0 makes the commit give up at once instead of waiting for this lock.
        // The block then frees the file again before the next step.
        Locker other(client.storeFile());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(so.setV4vc(12));
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(told.back(), 12u);
    EXPECT_EQ(so.v4vc(), 12u);
    // without a cipher nothing is stored and nothing is told
    client.main->cc.reset();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(so.setV4vc(13));
    testing::internal::GetCapturedStderr();
    // Three calls from the first sets, one from the batch and one from the failed commit make 5;
    // the refused 13 adds none.
    EXPECT_EQ(told.size(), 5u);
}

TEST(SOPersistence, DeckSlotsOutsideTheFourAreRefused) {
    Client client;
    SO& so = client.openStore();
    EXPECT_FALSE(so.setName(4, "x"));
    EXPECT_EQ(so.getName(4), "");
    // Reading a slot that does not exist gives a neutral answer, an empty name or colour 1,
    // whereas a set reports the refusal by returning false. Slot 3 is the last one accepted.
    EXPECT_EQ(so.getColor1(9), 1u);
    EXPECT_TRUE(so.setName(3, "hidden"));
    EXPECT_EQ(so.getName(3), "hidden");
}

TEST(SORecord, ProgressViewsAndRoundTrip) {
    Client client;
    SO& so = client.openStore();
    EXPECT_TRUE(so.setEwld("exp,120,win,3,lose,2,draw,1"));
    EXPECT_EQ(so.exp(), 120u);
    EXPECT_EQ(so.win(), 3u);
    EXPECT_EQ(so.lose(), 2u);
    EXPECT_EQ(so.draw(), 1u);
    const std::string before = kvtest::storedText(client.storeFile(), "ewld");
    // The four counts share one enciphered text, so changing the wins rewrites the whole record
    // and must carry exp, lose and draw over unchanged.
    EXPECT_TRUE(so.setWin(4));
    EXPECT_EQ(so.ewld(), "exp,120,win,4,lose,2,draw,1");
    EXPECT_NE(kvtest::storedText(client.storeFile(), "ewld"), before);
    EXPECT_EQ(kvtest::storedText(client.storeFile(), "ewld"),
              "\"" + client.main->cc->encrypt("exp,120,win,4,lose,2,draw,1") + "\"");
    EXPECT_EQ(client.openStore().ewld(), "exp,120,win,4,lose,2,draw,1");
}

TEST(SORecord, DamagedRecordsReadAsZero) {
    Client client;
    CryptoCode& cc = *client.main->cc;
    // A second key, for texts that are well formed but were enciphered by someone else.
    CryptoCode other("Other12", "zero");
    // Damage is judged in two stages. If the text does not decipher, or lacks the
    // exp/win/lose/draw layout, the whole record becomes zeros. If the layout holds but one count
    // is no plain number, the text is kept and only that count reads as 0:
    // "exp,abc,win,1,lose,0,draw,0" gives exp 0 but win 1.
    struct Case { std::string stored; const char* ewld; unsigned exp; } cases[] = {
        {"\"" + cc.encrypt("exp,9,win,1,lose,0,draw,0") + "\"", "exp,9,win,1,lose,0,draw,0", 9},
        {"\"not base64 at all\"", "exp,0,win,0,lose,0,draw,0", 0},
        {"\"" + cc.encrypt("xp,9,win,1,lose,0,draw,0") + "\"", "exp,0,win,0,lose,0,draw,0", 0},
        {"\"" + cc.encrypt("exp,9,win,1,lose") + "\"", "exp,0,win,0,lose,0,draw,0", 0},
        {"\"" + other.encrypt("exp,9,win,1,lose,0,draw,0") + "\"", "exp,0,win,0,lose,0,draw,0", 0},
        {"\"" + cc.encrypt("exp,abc,win,1,lose,0,draw,0") + "\"", "exp,abc,win,1,lose,0,draw,0", 0},
        {"\"" + cc.encrypt("exp,-3,win,1,lose,0,draw,0") + "\"", "exp,-3,win,1,lose,0,draw,0", 0},
        {"17", "exp,0,win,0,lose,0,draw,0", 0},  // not even a text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The store is closed before its file is seeded, so the next opening starts from the
        // seeded row. Only so is reset; the cipher that cc refers to lives on in main.
        client.main->so.reset();
        kvtest::seedStore(client.storeFile(), {{"ewld", c.stored}});
        SO& so = client.openStore();
        EXPECT_EQ(so.ewld(), c.ewld);
        EXPECT_EQ(so.exp(), c.exp);
        EXPECT_EQ(so.win(), std::string(c.ewld) == "exp,0,win,0,lose,0,draw,0" ? 0u : 1u);
    }
    // Credit points that do not decipher to a number read as 0.
    for (std::string bad : std::vector<std::string>{cc.encrypt("12a"), cc.encrypt(""), cc.encrypt("-4"), std::string("@@@"), other.encrypt("7")}) {
        client.main->so.reset();
        kvtest::seedStore(client.storeFile(), {{"v4vc", "\"" + bad + "\""}});
        EXPECT_EQ(client.openStore().v4vc(), 0u) << bad;
    }
}

TEST(SOStartRule, AnUnfinishedBattleCountsOneLoss) {
    Client client;
    {
        SO& so = client.openStore();
        so.setEwld("exp,500,win,2,lose,1,draw,3");
        // Leaving the flag set when the store is next opened imitates an app that ended in the
        // middle of a battle.
        so.setGameInProgress(true);
    }
    SO& so = client.openStore();
    EXPECT_FALSE(so.gameInProgress());
    EXPECT_EQ(so.ewld(), "exp,500,win,2,lose,2,draw,3");
    // The flag has to be cleared in the file along with counting the loss, from 1 to 2. Were it
    // left true, each later start would add another loss.
    EXPECT_EQ(kvtest::storedText(client.storeFile(), "gameInProgress"), "false");
    // Opening again adds nothing more.
    EXPECT_EQ(client.openStore().lose(), 2u);
}

// Opening writes only what the file lacks or holds otherwise, all of it in one transaction: an
// ordinary start writes nothing, and what was committed before stays.
TEST(SOStartRule, OpeningWritesOnlyWhatDiffersInOneTransaction) {
    Client client;
    client.openStore();
    // The count after the first opening is the baseline; the check further down needs it unchanged
    // after two more openings, not any particular number.
    const uint32_t fresh = kvtest::storeWrites(client.storeFile());
    EXPECT_GE(fresh, 1u);
    client.openStore();
    client.openStore();
    EXPECT_EQ(kvtest::storeWrites(client.storeFile()), fresh) << "an ordinary start writes nothing";
    {
        SO& so = client.openStore();
        so.setEwld("exp,500,win,2,lose,1,draw,3");
        so.setGameInProgress(true);
        so.setIsMusic(false);
    }
    // a missing deck array and a battle left running: both mended in one write
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(client.storeFile().c_str(), &db), SQLITE_OK);
    // A separate connection removes the row, as the store offers no way to delete a key.
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM kv WHERE key = 'dColor2'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Counted after the DELETE, which is a write of its own. The next opening then changes the
    // record, the flag and the missing array, three rows that must add just 1.
    const uint32_t before = kvtest::storeWrites(client.storeFile());
    SO& so = client.openStore();
    EXPECT_EQ(kvtest::storeWrites(client.storeFile()), before + 1);
    EXPECT_EQ(so.ewld(), "exp,500,win,2,lose,2,draw,3");
    EXPECT_EQ(kvtest::storedText(client.storeFile(), "gameInProgress"), "false");
    EXPECT_EQ(kvtest::storedText(client.storeFile(), "dColor2"), "[1,1,1,1]");
    EXPECT_FALSE(so.isMusic()) << "what was committed before stays";
    EXPECT_EQ(kvtest::storedText(client.storeFile(), "isMusic"), "false");
    EXPECT_EQ(client.openStore().lose(), 2u);
}

// Sets within a batch reach the file together when the last batch ends, in one transaction.
TEST(SOBatch, SetsInABatchAreCommittedTogetherAtItsEnd) {
    Client client;
    SO& so = client.openStore();
    const uint32_t before = kvtest::storeWrites(client.storeFile());
    {
        SO::Batch outer(so);
        EXPECT_TRUE(so.setSId("Q7x9Zk"));
        {
            SO::Batch inner(so);
            EXPECT_TRUE(so.setExp(1234));
        }
        EXPECT_EQ(kvtest::storedText(client.storeFile(), "sId"), "\"clear\"") << "not before the outer batch ends";
        EXPECT_TRUE(so.setV4vc(20));
        EXPECT_EQ(so.exp(), 1234u) << "the game sees the new values at once";
        // Three keys are waiting: sId, the record that setExp rewrites, and v4vc. The sets
        // returned true although nothing is in the file yet, so inside a batch true does not mean
        // committed.
        EXPECT_EQ(so.uncommittedChanges(), 3u);
    }
    // Only the end of the outer batch commits; the inner one ending must not, or this count would
    // be higher.
    EXPECT_EQ(kvtest::storeWrites(client.storeFile()), before + 1);
    EXPECT_EQ(so.uncommittedChanges(), 0u);
    SO& again = client.openStore();
    EXPECT_EQ(again.sId(), "Q7x9Zk");
    EXPECT_EQ(again.exp(), 1234u);
    EXPECT_EQ(again.v4vc(), 20u);
}

TEST(SOBatch, ACommitThatFailsAtTheEndIsReportedAndKept) {
    Client client;
    SO& so = client.openStore();
    so.setBusyTimeout(0);
    Locker other(client.storeFile());
    testing::internal::CaptureStderr();
    {
        // The commit happens as the batch goes out of scope, where no return value can carry a
        // failure. The caller learns of it from writeFailed, the log line and the changes still
        // counted as uncommitted.
        SO::Batch batch(so);
        so.setIsSound(false);
        so.setLastPlace(9);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(so.writeFailed());
    EXPECT_NE(log.find("[ SO ] writing the store failed"), std::string::npos) << log;
    EXPECT_EQ(so.uncommittedChanges(), 2u);
    other.release();
    // The lock has to be released first, or this commit would fail like the last one.
    EXPECT_TRUE(so.setIsMusic(false));  // the next write takes the kept changes along
    SO& again = client.openStore();
    EXPECT_FALSE(again.isSound());
    EXPECT_EQ(again.lastPlace(), 9u);
    EXPECT_FALSE(again.isMusic());
}

TEST(SOStartRule, ContinuesTheStartUpChainOnlyWhenItIsStep3) {
    Client client;
    client.openStore();
    EXPECT_FALSE(client.sched.isScheduled(client.main->so.get(), "nextInit"));
    client.main->so.reset();
    // Set before the opening, because it is during the opening that the step is looked at and
    // nextInit is scheduled.
    client.main->initStep = 3;
    client.openStore();
    EXPECT_TRUE(client.sched.isScheduled(client.main->so.get(), "nextInit"));
    client.main->so.reset();  // a store that goes away takes its pending call along
    // Counting all pending calls, not only those of this store, also catches one left behind under
    // the old pointer.
    EXPECT_EQ(client.sched.pendingCalls(), 0u);
}

TEST(SOKeys, ReadAndWriteOnlyExistingKeys) {
    Client client;
    SO& so = client.openStore();
    // write changes a key but does not create it, so a mistyped or not yet created key is refused
    // and stays absent.
    EXPECT_FALSE(so.write("autoSignInGS", true));
    EXPECT_FALSE(so.read("autoSignInGS").has_value());
    EXPECT_TRUE(so.write("isSound", false));
    EXPECT_EQ(so.read("isSound"), SO::Value(false));
    EXPECT_TRUE(so.isSound());  // write leaves the property's copy alone
    // An index must be a number within the four slots and the key must hold an array; past the
    // end, a word, and an index on a text are each refused.
    EXPECT_FALSE(so.write("dCards", "x", "4"));
    EXPECT_FALSE(so.write("dCards", "x", "one"));
    EXPECT_FALSE(so.write("sId", "x", "0"));  // a text has no entries
    EXPECT_TRUE(so.write("dCards", "z1", "3"));
    // Unlike isSound above, the deck getter sees a generic write at once, without a reopening.
    EXPECT_EQ(so.getCards(3), "z1");
    EXPECT_EQ(so.read("dName", "1"), SO::Value("INCOGNITO"));
    EXPECT_FALSE(so.read("dName", "7"));
    // proposeMorale exists only after its first set.
    EXPECT_FALSE(so.write("proposeMorale", 40));
    so.setProposeMorale(50);
    EXPECT_TRUE(so.write("proposeMorale", 40));
    // The write of 40 succeeded, yet the getter keeps answering the 50 from the last set.
    EXPECT_EQ(so.proposeMorale(), 50u);
}

TEST(SOKeys, WrittenValuesReadBackAsTheyWereFromTheFile) {
    // One row for each kind of value: truth value, unsigned number, text that needs escaping, text
    // beyond ASCII, and a plain 0. The json column is the exact form expected of the value.
    struct Case { const char* key; const char* index; SO::Value value; const char* json; } cases[] = {
        {"isMusic", nullptr, false, "false"},
        {"notifyType", nullptr, 7u, "7"},
        {"gcmID", nullptr, "a \"quoted\" \\ text", R"("a \"quoted\" \\ text")"},
        {"dName", "2", "Załoga „Ł”", "\"Załoga „Ł”\""},
        {"dColor2", "0", 0, "0"},
    };
    Client client;
    SO& so = client.openStore();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // No index addresses the key's whole value, an index one entry of its array; a null in the
        // table has to become nullopt, since a string cannot be built from a null pointer.
        const auto index = c.index ? std::optional<std::string>(c.index) : std::nullopt;
        ASSERT_TRUE(so.write(c.key, c.value, index));
        EXPECT_EQ(c.value.json(), c.json);
    }
    SO& again = client.openStore();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto index = c.index ? std::optional<std::string>(c.index) : std::nullopt;
        EXPECT_EQ(again.read(c.key, index), c.value);
    }
    EXPECT_EQ(again.read("gcmID")->text(), "a \"quoted\" \\ text");
    // text() answers only for texts, so a stored false gives nullopt and not the word "false".
    EXPECT_EQ(again.read("isMusic")->text(), std::nullopt);
    EXPECT_EQ(again.read("dName")->json().front(), '[');  // the whole array without an index
}

TEST(SOKeys, CoachMarksCompareWholeKeys) {
    Client client;
    SO& so = client.openStore();
    EXPECT_TRUE(so.setTipsOk("zakoncz"));
    // Setting the same key again succeeds but adds no second entry, as the next check shows.
    EXPECT_TRUE(so.setTipsOk("zakoncz"));
    EXPECT_EQ(so.tipsOk(), "zakoncz");
    EXPECT_TRUE(so.setTipsOk("przytrzymaj"));
    EXPECT_EQ(so.tipsOk(), "zakoncz,przytrzymaj");
    // The list is one text joined by commas, so a plain substring search would wrongly accept
    // "zak", "koncz" and even both keys with their comma. Only a whole entry counts.
    struct Case { const char* key; bool known; } cases[] = {
        {"zakoncz", true}, {"przytrzymaj", true}, {"zak", false}, {"koncz", false}, {"", false},
        {"zakoncz,przytrzymaj", false}, {"zakonczx", false},
    };
    for (auto c : cases) EXPECT_EQ(so.isTip(c.key), c.known) << c.key;
    // A key that is a part of a listed one is still added.
    EXPECT_TRUE(so.setTipsOk("zak"));
    EXPECT_EQ(so.tipsOk(), "zakoncz,przytrzymaj,zak");
    // A key with a comma would later read as two entries, so it is refused and the list stays as
    // it was.
    EXPECT_FALSE(so.setTipsOk("a,b"));
    EXPECT_EQ(so.tipsOk(), "zakoncz,przytrzymaj,zak");
}

TEST(SODamage, AFileThatIsNoStoreIsMovedAsideAndDefaultsStart) {
    Client client;
    {
        std::ofstream out(client.storeFile(), std::ios::binary);
        // An SQLite file starts with a fixed header, which this text lacks, so the file cannot be
        // opened as a database.
        out << "this is not a database, just some bytes of a broken file " << std::string(5000, 'x');
    }
    testing::internal::CaptureStderr();
    SO& so = client.openStore();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[ SO ]"), std::string::npos);
    EXPECT_NE(log.find("damaged"), std::string::npos);
    EXPECT_TRUE(so.recoveredDamagedFile());
    EXPECT_TRUE(std::filesystem::exists(client.storeFile() + ".damaged"));
    EXPECT_EQ(kvtest::readText(client.storeFile() + ".damaged").substr(0, 12), "this is not ");
    EXPECT_EQ(so.sId(), "clear");
    EXPECT_TRUE(so.setIsSound(false));
    EXPECT_FALSE(so.writeFailed());
    EXPECT_FALSE(client.openStore().isSound());
    // The flag describes one opening only: this one met the new, sound file, so it is false again.
    EXPECT_FALSE(client.main->so->recoveredDamagedFile());
}

TEST(SODamage, ASecondDamagedFileKeepsTheFirstCopy) {
    Client client;
    for (int i = 0; i < 2; ++i) {
        client.main->so.reset();
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before the store opens it. The number i marks which round each moved file came from.
        std::ofstream(client.storeFile(), std::ios::binary | std::ios::trunc) << "garbage " << i << std::string(3000, '#');
        testing::internal::CaptureStderr();
        client.openStore();
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(kvtest::readText(client.storeFile() + ".damaged").substr(0, 9), "garbage 0");
    EXPECT_EQ(kvtest::readText(client.storeFile() + ".damaged.2").substr(0, 9), "garbage 1");
}

TEST(SODamage, UnreadableValuesFallBackToTheirDefaults) {
    Client client;
    // Each row is wrong in its own way: a text for a truth value, a language out of range, broken
    // JSON, an array with one entry of the wrong type and two missing, a text in place of an
    // array, and a negative number.
    kvtest::seedStore(client.storeFile(), {{"isSound", "\"yes\""},
                                           {"lng", "7"},
                                           {"sId", "{broken json"},
                                           {"dName", "[\"Moja\", 5]"},
                                           {"dColor1", "\"red\""},
                                           {"notifyType", "-2"}});
    testing::internal::CaptureStderr();
    SO& so = client.openStore();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(so.isSound());
    EXPECT_EQ(so.lng(), 1u);
    EXPECT_EQ(so.sId(), "clear");
    EXPECT_EQ(so.getName(0), "Moja");  // the readable entry stays
    // Arrays are mended slot by slot: the 5 in slot 1 and the missing slots take their own
    // defaults, while dColor1, being no array at all, is replaced as a whole.
    EXPECT_EQ(so.getName(1), "INCOGNITO");
    EXPECT_EQ(so.getName(3), "NIEOBECNI");
    EXPECT_EQ(so.getColor1(1), 12u);
    EXPECT_EQ(so.notifyType(), 2u);
}

TEST(SOWriteFailure, IsReportedAndTheChangeIsNotLost) {
    Client client;
    SO& so = client.openStore();
    so.setBusyTimeout(0);
    Locker other(client.storeFile());

    testing::internal::CaptureStderr();
    EXPECT_FALSE(so.setIsSound(false));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(so.writeFailed());
    EXPECT_NE(log.find("[ SO ] writing the store failed"), std::string::npos) << log;
    EXPECT_FALSE(so.isSound());  // the game goes on with the new value
    // The failed change stays counted, which is how the next successful set knows to write it too.
    EXPECT_EQ(so.uncommittedChanges(), 1u);

    other.release();
    EXPECT_TRUE(so.setIsMusic(false));  // the next write takes the kept change along
    EXPECT_FALSE(so.writeFailed());
    EXPECT_EQ(so.uncommittedChanges(), 0u);
    SO& again = client.openStore();
    EXPECT_FALSE(again.isSound());
    EXPECT_FALSE(again.isMusic());
}

TEST(SOWriteFailure, AnUnopenableFolderIsReported) {
    Client client;
    // The data folder is a file: nothing can be created in it.
    std::ofstream(client.dir.file("blocked")) << "x";
    // The folder must be swapped before the store is opened, since the path is used by that
    // opening.
    client.main->env.dataDir = client.dir.file("blocked");
    testing::internal::CaptureStderr();
    SO& so = client.openStore();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[ SO ]"), std::string::npos);
    EXPECT_TRUE(so.writeFailed());
    EXPECT_FALSE(so.setIsMusic(false));
    EXPECT_FALSE(so.isMusic());  // kept in memory for the run
    EXPECT_EQ(so.sId(), "clear");
}


TEST(SOText, InvalidUtf8IsStoredReplacedAndTheStoreStaysUsable) {
    // Four kinds of broken UTF-8: a byte that never occurs in it, a lead byte with nothing after
    // it, a three-byte sequence cut short, and an overlong form. The literal "ab\xff" "cd" is
    // split because a hex escape would otherwise take in the following c and d.
    struct Case { const char* what; std::function<bool(SO&)> set; std::function<std::string(SO&)> get; } cases[] = {
        {"sId", [](SO& so) { return so.setSId("ab\xff" "cd"); }, [](SO& so) { return so.sId(); }},
        {"addB5", [](SO& so) { return so.setAddB5("\xc3"); }, [](SO& so) { return so.addB5(); }},
        {"deck name", [](SO& so) { return so.setName(1, "Moja \xe2\x82 talia"); }, [](SO& so) { return so.getName(1); }},
        {"generic write", [](SO& so) { return so.write("gcmID", "x\xc0\xaf"); },
         [](SO& so) { return so.read("gcmID")->text().value_or(""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Client client;
        SO& so = client.openStore();
        EXPECT_TRUE(c.set(so));
        EXPECT_FALSE(so.writeFailed());
        // By default nlohmann's dump throws on invalid UTF-8, which makes the next check a test of
        // the text's validity.
        const std::string kept = c.get(so);
        // the broken bytes are replaced by U+FFFD (or, in a deck name, dropped): the text is valid UTF-8
        EXPECT_NO_THROW((void)nlohmann::json(kept).dump()) << kept;
        EXPECT_TRUE(kept.find("\xef\xbf\xbd") != std::string::npos || std::string(c.what) == "deck name") << kept;
        EXPECT_TRUE(so.setIsMusic(false));  // later writes still work
        EXPECT_EQ(so.uncommittedChanges(), 0u);
        SO& again = client.openStore();
        // Reading the same text after a reopening shows that the replacement was made before
        // storing and is not repeated or changed on reading.
        EXPECT_EQ(c.get(again), kept);
        EXPECT_FALSE(again.isMusic());
    }
}

TEST(SODamage, SalvagedRowsAreWrittenToTheNewFile) {
    Client client;
    std::string v4vc;
    {
        SO& so = client.openStore();
        EXPECT_TRUE(so.setName(2, "Moja talia"));
        EXPECT_TRUE(so.setCards(1, "a1,a2,a3"));
        EXPECT_TRUE(so.setV4vc(250));
        EXPECT_TRUE(so.setProposeMorale(80));
        EXPECT_TRUE(so.setLastPlace(17));
        EXPECT_TRUE(so.setIsSound(false));
        // Closes the store so that all its rows are in the file before the file is damaged.
        client.main->so.reset();
    }
    // Break the pages at the end of the file (another table's) while the store's own rows stay readable.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(client.storeFile().c_str(), &db), SQLITE_OK);
        // 200 rows of 900 random bytes add about 180,000 bytes after the store's own pages, so the
        // end of the file belongs to the filler.
        sqlite3_exec(db, "CREATE TABLE filler (b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 200) INSERT INTO filler SELECT randomblob(900) FROM n;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        const auto size = std::filesystem::file_size(client.storeFile());
        std::fstream f(client.storeFile(), std::ios::binary | std::ios::in | std::ios::out);
        // The junk starts 40,000 bytes before the end and covers 30,000, leaving the last 10,000
        // as they were. It stays within the filler and keeps the file's size; a larger offset
        // could reach the store's rows.
        f.seekp(std::streamoff(size - 40000));
        const std::string junk(30000, '\x5a');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    testing::internal::CaptureStderr();
    SO& recovered = client.openStore();
    testing::internal::GetCapturedStderr();
    // Without this the checks below would prove nothing: had the damage gone unnoticed, the old
    // file would simply still be in use.
    ASSERT_TRUE(recovered.recoveredDamagedFile());
    EXPECT_EQ(recovered.getName(2), "Moja talia");

    // The next run opens the new file, which must hold what was saved.
    SO& so = client.openStore();
    EXPECT_FALSE(so.recoveredDamagedFile());
    EXPECT_EQ(so.getName(2), "Moja talia");
    EXPECT_EQ(so.getCards(1), "a1,a2,a3");
    EXPECT_EQ(so.v4vc(), 250u);
    EXPECT_EQ(so.proposeMorale(), 80u);
    EXPECT_EQ(so.lastPlace(), 17u);
    EXPECT_FALSE(so.isSound());
}

} // namespace
