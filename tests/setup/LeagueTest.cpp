// The league view: its turning arrow, the two forms of league data, and data that is not shown.
#include "SetupFixture.hpp"

#include "core/Jux.hpp"
#include "online/McGameLeague.hpp"

#include <cmath>

using kvtest::SetupScreen;
using nlohmann::json;

namespace {

// A league search under way, its first poll sent.
struct LeagueWait {
    SetupScreen s;
    LeagueWait() {
        s.gc().searchGame(false, 33);
        // The first poll must be out before a test calls reply(), which needs a request to answer.
        s.advance(1.0);
    }
    McGameLeague& l() { return *s.ss().league_mc; }
    // Answers the latest poll with league data (and a status), then lets the next poll go out.
    void reply(const std::string& data, const std::string& status = "searchLeague33") {
        // The default status names the same league, 33, that the constructor searches for, so the
        // search goes on; "leagueStop" ends it.
        ASSERT_TRUE(s.answer("createConnection", {{"status", status}, {"leagueData", data}}));
    }
    // Gives "<hidden>" for an invisible box, so that a test can tell it from a visible box with an
    // empty text.
    std::string box(int i) {
        auto& b = i == 1 ? *l().mcInfoBlack1 : *l().mcInfoBlack2;
        return b.visible() ? b.info_txt->text() : std::string("<hidden>");
    }
};

// The waiting state is kept apart from the Google Test fixture so that the table test below can
// build one for each row.
struct League : ::testing::Test, LeagueWait {};

}  // namespace

TEST_F(League, ArrowTurnsUntilTheFirstData) {
    ASSERT_TRUE(l().visible());
    EXPECT_EQ(s.title(*l().mcTitle), "ROZGRYWKI LIGOWE");
    EXPECT_EQ(s.subtitle(*l().mcTitle), "");
    EXPECT_TRUE(l().mcAnim->visible());
    EXPECT_EQ(box(1), "<hidden>");
    // one anticlockwise turn in 0.5 s, then a pause, every 0.7 s (the first began with the search)
    s.advance(0.4);
    // Turns start at 0, 0.7 and 1.4 s. With the constructor's 1.0 s this is 1.4 s, the very start
    // of the third turn, where the angle is back at 0.
    EXPECT_NEAR(l().mcArrow->rotation(), 0, 1e-9);
    s.advance(0.25);
    const double half = l().mcArrow->rotation();
    // Now 1.65 s, halfway through the third turn. The wide range around -180 leaves room for
    // easing.
    EXPECT_LT(half, -90);
    EXPECT_GT(half, -270);
    s.advance(0.3);
    // At 1.95 s the turn that ended at 1.9 s is over, and the arrow rests in its pause until 2.1
    // s.
    EXPECT_EQ(l().mcArrow->rotation(), -360);
    EXPECT_TRUE(s.main().sched().isScheduled(&l(), McGameLeague::kTurn));
    reply("Plain text");
    EXPECT_FALSE(l().mcAnim->visible());
    // Hiding the arrow is not enough: its scheduled turn must go too, or it would keep running
    // unseen.
    EXPECT_FALSE(s.main().sched().isScheduled(&l(), McGameLeague::kTurn));
    EXPECT_EQ(s.main().stageRef().frameRate(), 5);
}

TEST(LeagueData, Table) {
    // One character over the limit, the shortest text that is dropped for its length.
    const std::string longText(McGameLeague::kMaxData + 1, 'x');
    // Data without # or with a leading # is shown as plain text in box 1 alone. Otherwise it must
    // have exactly four fields, label#played#total#time left, with numbers for the counts:
    // "Gold#3" and "Gold#3#10#5#6" are both dropped, not shown as text.
    struct Case {
        const char* what;
        std::string data;
        std::string box1;  // "<hidden>": the arrow still turns, nothing shown
        bool box2;
        std::string subtitle;
    } cases[] = {
        {"the standing", "Złota#3#10#5 dni", "ROZEGRANYCH GIER:\n3 / 10\n\nDO KOŃCA SEZONU POZOSTAŁO:\n5 dni", true, "Liga Złota"},
        {"a text", "Sezon się skończył.\nDo zobaczenia!", "Sezon się skończył.\nDo zobaczenia!", false, ""},
        {"only a leading #: a text", "#x", "#x", false, ""},
        {"a leading # makes a text, whatever follows", "#a#b#c", "#a#b#c", false, ""},
        {"too few fields", "Gold#3", "<hidden>", false, ""},
        {"too many fields", "Gold#3#10#5#6", "<hidden>", false, ""},
        {"a count that is no number", "Gold#x#10#5 days", "<hidden>", false, ""},
        {"an empty label", "#3#10#5 days", "#3#10#5 days", false, ""},
        {"too long", longText, "<hidden>", false, ""},
        {"a control character", std::string("Gold\x1b[2J"), "<hidden>", false, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A new view for each row; data from an earlier row would have stopped the arrow, and a
        // dropped row could not be told from a shown one.
        LeagueWait t;
        t.reply(k.data);
        const std::string b1 = t.box(1);
        if (k.box1 == "<hidden>") {
            EXPECT_EQ(b1, "<hidden>");
            EXPECT_TRUE(t.l().mcAnim->visible()) << "dropped data leaves the view waiting";
            continue;
        }
        // Only the beginning is compared, because the standing goes on with a paragraph about the
        // ranking.
        EXPECT_EQ(b1.substr(0, k.box1.size()), k.box1);
        EXPECT_EQ(t.box(2) != "<hidden>", k.box2);
        EXPECT_EQ(t.s.subtitle(*t.l().mcTitle), k.subtitle);
    }
}

TEST(LeagueData, BrokenUtf8IsNoText) {
    // 0xC3 opens a two-byte character, and here the text ends before its second byte.
    EXPECT_FALSE(McGameLeague::parse(std::string("Gold\xc3")));
    // 0x28 cannot be the second byte of a character. The fields themselves are in order, so only
    // the encoding can make this one fail.
    EXPECT_FALSE(McGameLeague::parse(std::string("G\xc3\x28#1#2#3")));
    EXPECT_TRUE(McGameLeague::parse("Złota#1#2#3"));
}

TEST_F(League, StackedBoxesAndALaterReplyReplacingThem) {
    reply("Złota#3#10#5 dni");
    auto& b1 = *l().mcInfoBlack1;
    auto& b2 = *l().mcInfoBlack2;
    EXPECT_NE(box(1).find("\n\nAktualny ranking znajdziesz na stronie:\n"), std::string::npos);
    EXPECT_EQ(box(2), "Oczekiwanie na przeciwnika...\nCierpliwości, to może trochę potrwać.");
    // the gap rule: box 2 under box 1, Cancel under box 2, each box growing downwards from its y
    const double space = std::round(Jux::valueEquivalent(s.main().dif169, 0, 0.19, 80, 40));
    EXPECT_DOUBLE_EQ(b2.y(), b1.y() + b1.height() + space);
    // Cancel keeps a distance equal to its own height, not the gap used between the boxes.
    EXPECT_DOUBLE_EQ(l().mcBtnCancel->y(), b2.y() + b2.height() + l().mcBtnCancel->height());
    EXPECT_GE(b1.boundsIn(&l()).y, b1.y() - 1.5) << "the box grows downwards from its y (its frame line aside)";

    // The first reply has already lowered the rate to 5, so it is changed here; otherwise the last
    // check would pass even if the second reply did nothing to it.
    s.main().setFPS("hight");
    // Time for the next poll to go out, since the second reply needs a request to answer.
    s.advance(5.0);
    reply("Sezon się skończył.");
    EXPECT_EQ(box(1), "Sezon się skończył.");
    EXPECT_EQ(box(2), "<hidden>");
    const double centre = Jux::valueEquivalent(s.main().dif169, 0, 0.19, 400, 340);
    // A box shown alone is centred on a point instead of stacked: with the centre at 400 and a
    // height of 100, its y would be 350.
    EXPECT_DOUBLE_EQ(b1.y(), std::round(centre - b1.height() / 2));
    EXPECT_EQ(s.main().stageRef().frameRate(), 5) << "each reply with data lowers the rate again";
}

TEST_F(League, LeagueStopKeepsTheDataAndCancel) {
    reply("Koniec sezonu", "leagueStop");
    s.advance(20);
    // The one request is the constructor's first poll; 20 s later no other has followed.
    EXPECT_EQ(s.count("createConnection"), 1u) << "the league search stops";
    EXPECT_EQ(box(1), "Koniec sezonu");
    EXPECT_TRUE(l().visible());
    ASSERT_TRUE(l().mcBtnCancel->visible());
    s.press(*l().mcBtnCancel);
    EXPECT_TRUE(s.ss().mcChoose->visible());
    // Leaving the league view has to undo the low rate that the data brought, or the game choice
    // would run at 5 frames too.
    EXPECT_EQ(s.main().stageRef().frameRate(), 40);
}

TEST(LeagueLanguage, EnglishStanding) {
    SetupScreen s(kvtest::setupClient("en"));
    s.gc().searchGame(false, 99);
    s.advance(1.0);
    s.answer("createConnection", {{"status", "searchLeague99"}, {"leagueData", "Gold#1#20#2 days"}});
    McGameLeague& l = *s.ss().league_mc;
    EXPECT_EQ(s.title(*l.mcTitle), "LEAGUE");
    EXPECT_EQ(s.subtitle(*l.mcTitle), "League Gold");
    // rfind with position 0 can match only at the very start, so this is a "begins with" check,
    // and what follows the last line break is left open.
    EXPECT_EQ(l.mcInfoBlack1->info_txt->text().rfind("GAMES PLAYED:\n1 / 20\n\nEND OF SEASON IN:\n2 days\n\nThe current ranking is available at:\n", 0), 0u);
    EXPECT_EQ(l.mcInfoBlack2->info_txt->text(), "Waiting for your opponent...\nBe patient, it may take a few minutes.");
}
