// The dialog: its keys, the server notice's fields, the band layout and growth, and what each
// button does.
#include "support/TestClient.hpp"

#include "core/McInfo.hpp"
#include "home/McHome.hpp"
#include "online/ServerFunctions.hpp"

#include <gtest/gtest.h>

using kvtest::TestClient;
using A = McInfo::Action;

namespace {

// Cuts a notice at each # and keeps empty fields, because a field's meaning depends on its
// position. "a##b#" gives a, an empty field, b and another empty field for the closing #.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find('#', start);
        // The last piece has no # after it, so everything that remains is taken.
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) return out;
        start = p + 1;
    }
}

}  // namespace

TEST(DialogContent, KeysGiveTheirTextsButtonsAndBackdrop) {
    struct Row {
        const char* key;
        unsigned lng;
        const char* textStart;
        const char* label1;
        const char* color1;
        A action1;
        bool twoButtons;
        double backdrop;
        bool flag, back;
    };
    // Losing one's own connection counts as a defeat and the opponent losing theirs as a win, but
    // if that happens before the start the action is the error one. Only quit asks a question, so
    // only quit has two buttons.
    const Row rows[] = {
        {"quit", 1, "Czy na pewno chcesz wyjść z gry?", "Tak", "orange", A::Quit, true, 0, false, false},
        {"quit", 2, "Are you sure you want to quit?", "Yes", "orange", A::Quit, true, 0, false, false},
        {"connectionLost", 2, "Your connection to the server", "OK :(", "blue", A::GameOverLose, false, 1, false, false},
        {"noPeople", 1, "Nie masz już żadnych szans", "Rozumiem :(", "blue", A::GameOverLose, false, 1, false, false},
        {"enemyNoPeople", 2, "There’s no possible way\nfor your opponent", "OK", "green", A::GameOverWin, false, 1, false, false},
        {"enemyConnectionLost", 1, "Wygląda na to, że Twój przeciwnik\nprzylamerzył", "OK", "green", A::GameOverWin, false, 1, false, false},
        {"enemyConnectionLostStart", 2, "Looks like your opponent has\ndisconnected from the server\nbefore", "OK", "green", A::GameOverError, false, 1, false, false},
        {"serverError", 1, "Wystąpił nieoczekiwany błąd", "OK", "green", A::GameOverError, false, 1, false, false},
        {"enemyGiveUp", 2, "Your opponent has given up.", "OK", "green", A::GameOverWin, false, 1, true, false},
        {"emptyMini", 1, "Z kolejnymi aktualizacjami Kolveny", "OK", "blue", A::EmptyMiniBack, false, 1, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.lng));
        McInfo::Content c;
        ASSERT_TRUE(McInfo::contentForKey(r.key, r.lng, c));
        // Searching backwards from position 0 can match only at the very beginning, so this tests
        // for a prefix.
        EXPECT_EQ(c.text.rfind(r.textStart, 0), 0u) << c.text;
        EXPECT_EQ(c.btn[0].label, r.label1);
        EXPECT_EQ(c.btn[0].color, r.color1);
        EXPECT_EQ(c.btn[0].action, r.action1);
        EXPECT_EQ(c.btn[1].shown, r.twoButtons);
        EXPECT_DOUBLE_EQ(c.backdrop, r.backdrop);
        EXPECT_EQ(c.flag, r.flag);
        EXPECT_EQ(c.back, r.back);
    }
    McInfo::Content q;
    ASSERT_TRUE(McInfo::contentForKey("quit", 1, q));
    EXPECT_EQ(q.btn[1].label, "Nie");
    EXPECT_EQ(q.btn[1].action, A::QuitMessage);
    EXPECT_EQ(q.btn[0].look, 2);
    EXPECT_EQ(q.btn[1].look, 2);
    // A server notice has no fixed text of its own. The key is refused here, and contentForNotice
    // builds its content from the fields instead.
    EXPECT_FALSE(McInfo::contentForKey("info", 1, q));
}

TEST(DialogContent, ServerNoticeFields) {
    struct Row {
        const char* notice;
        bool shown1, shown2;
        A action1, action2;
        const char* label1;
        const char* url1;
    };
    // After the two leading fields come the text and then three fields for each button: colour,
    // label and address. A one-character colour shows the button. In the address field fQuit
    // stands for quitting the game. If neither button would be shown, an OK button takes the first
    // place, so the notice can be closed.
    const Row rows[] = {
        // a link button and a closing button
        {"info#1#New version!#b#Update#https://store.example/app#g#Later#", true, true, A::OpenUrl, A::CloseNotice,
         "Update", "https://store.example/app"},
        // a two-character colour hides its button
        {"info#1#Text#bb#One##g#Two#", false, true, A::CloseNotice, A::CloseNotice, "One", ""},
        {"info#1#Bye#o#Quit#fQuit#xx#No#", true, false, A::Quit, A::CloseNotice, "Quit", ""},
        // only http(s) addresses are opened; anything else just closes the notice
        {"info#1#Text#b#Open#javascript:alert(1)#--##", true, false, A::CloseNotice, A::CloseNotice, "Open", ""},
        {"info#1#Text#b#Open#file:///etc/passwd#--##", true, false, A::CloseNotice, A::CloseNotice, "Open", ""},
        // too few fields or no button: one OK button closes it
        {"info#1#Short notice", true, false, A::CloseNotice, A::CloseNotice, "OK", ""},
        {"info#1#No buttons#bb#A##cc#B#", true, false, A::CloseNotice, A::CloseNotice, "OK", ""},
        {"info", true, false, A::CloseNotice, A::CloseNotice, "OK", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.notice);
        McInfo::Content c = McInfo::contentForNotice(split(r.notice));
        EXPECT_EQ(c.btn[0].shown, r.shown1);
        EXPECT_EQ(c.btn[1].shown, r.shown2);
        // The label and action of a hidden button don't matter, so they are compared only when it
        // is shown.
        if (r.shown1) {
            EXPECT_EQ(c.btn[0].action, r.action1);
            EXPECT_EQ(c.btn[0].label, r.label1);
            EXPECT_EQ(c.btn[0].url, r.url1);
        }
        if (r.shown2) {
            EXPECT_EQ(c.btn[1].action, r.action2);
        }
        EXPECT_DOUBLE_EQ(c.backdrop, 0);
        EXPECT_FALSE(c.flag);
        EXPECT_FALSE(c.back);
    }
}

TEST(DialogLayout, BandTextButtonsAndFlag) {
    // band = 80 + text + button + 40; text top = round(-band / 2) + 35
    McInfo::Layout l = McInfo::layoutFor(30.6, 72);
    // The text height loses its fraction first: 80 + 30 + 72 + 40 = 222. Half of that is 111, so
    // the text starts at -111 + 35 = -76.
    EXPECT_EQ(l.band, 222);
    EXPECT_EQ(l.textTop, -76);
    // Text top, text height, a gap of 40 and half of the button, because a button is placed by its
    // middle.
    EXPECT_EQ(l.buttonY, -76 + 30 + 40 + 36);
    // Half of the band's height, which puts the flag on the lower edge.
    EXPECT_EQ(l.flagY, 111);
    McInfo::Layout odd = McInfo::layoutFor(61, 73);  // band 254; halves go upward
    EXPECT_EQ(odd.band, 254);
    EXPECT_EQ(odd.textTop, -127 + 35);
    // Half of 73 is 36.5 and becomes 37, so the button's middle is at -92 + 61 + 40 + 37 = 46.
    EXPECT_EQ(odd.buttonY, -92 + 61 + 40 + 37);

    struct Row { int index, count, look; double x; };
    // A pair stands evenly around 384: 211 + 557 and 221 + 547 both make 768. Look 2 stands 10
    // nearer the middle on each side, and a button shown alone goes to 384 whatever its index or
    // look.
    const Row rows[] = {{0, 2, 1, 211}, {0, 2, 2, 221}, {1, 2, 1, 557}, {1, 2, 2, 547}, {0, 1, 1, 384}, {1, 1, 2, 384}};
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(McInfo::buttonX(r.index, r.count, r.look), r.x);
}

namespace {

struct DialogScene : ::testing::Test {
    TestClient c;
    Main* m = nullptr;
    McInfo* info = nullptr;
    void SetUp() override {
        m = &c.startAtHome();
        ASSERT_EQ(m->initStep, 10u);
        // Without this wait the delayed defaults of the buttons could overwrite the labels that
        // the dialog gives them.
        c.advance(1.1);  // the dialog's buttons have taken their defaults
        info = m->info_mc.get();
    }
};

}  // namespace

TEST_F(DialogScene, BandGrowsInAThirdOfASecondAndNothingIsPressableMeanwhile) {
    info->show({"quit"});
    // The dialog hangs on the stage itself, and its y of 512 is the middle of the band; the
    // layout's positions count from there.
    EXPECT_EQ(info->parent(), &c.stage);
    EXPECT_DOUBLE_EQ(info->y(), 512);
    EXPECT_FALSE(info->mcBtn1->visible());
    c.advance(0.15);
    EXPECT_GT(info->bandHeight(), 0);
    EXPECT_LT(info->bandHeight(), info->targetBandHeight());
    // The hidden button can't be pressed as an object, so its future place is worked out: 221 is
    // the x of the first of two buttons with look 2, and 72 is the button height given to the
    // layout.
    c.pressAt(221, 512 + McInfo::layoutFor(info->info_txt->textHeight(), 72).buttonY);  // where "Tak" will be
    EXPECT_EQ(c.exitCalls, 0);
    // Makes 0.31 s in all, after which the band is full and the buttons are shown. The later tests
    // wait the same time before they press anything.
    c.advance(0.16);
    EXPECT_DOUBLE_EQ(info->bandHeight(), info->targetBandHeight());
    EXPECT_TRUE(info->isOpen());
    EXPECT_TRUE(info->mcBtn1->visible());
    EXPECT_TRUE(info->mcBtn2->visible());
    EXPECT_EQ(info->mcBtn1->label_txt->text(), "Tak");
    EXPECT_DOUBLE_EQ(info->mcBtn1->x(), 221);
    EXPECT_DOUBLE_EQ(info->mcBtn2->x(), 547);
    c.press(*info->mcBtn2);  // "Nie"
    EXPECT_FALSE(info->visible());
    // Closing also clears the key, so an empty string means that no dialog is up.
    EXPECT_EQ(info->info, "");
    info->show({"quit"});
    c.advance(0.31);
    c.press(*info->mcBtn1);  // "Tak"
    EXPECT_EQ(c.exitCalls, 1);
}

TEST_F(DialogScene, FlagOnlyForGiveUpAndBackArrowOnlyForEmptySlot) {
    struct Row { const char* key; bool flag, back; double backdrop; };
    for (const Row& r : {Row{"enemyGiveUp", true, false, 1}, Row{"emptyMini", false, true, 1},
                         Row{"serverError", false, false, 1}, Row{"quit", false, false, 0}}) {
        SCOPED_TRACE(r.key);
        // The previous row's dialog is still open here, so show has to reset the flag, the arrow
        // and the second button as well as set them.
        info->show({r.key});
        c.advance(0.31);
        EXPECT_EQ(info->mcFlag->visible(), r.flag);
        EXPECT_EQ(info->mcBack->visible(), r.back);
        EXPECT_DOUBLE_EQ(info->mcBg->alpha(), r.backdrop);
        EXPECT_EQ(info->mcBtn2->visible(), std::string(r.key) == "quit");
        if (std::string(r.key) == "serverError") {
            EXPECT_DOUBLE_EQ(info->mcBtn1->x(), 384);
        }
    }
}

TEST_F(DialogScene, UpdateLinkOpensAndQuitsHalfASecondLater) {
    info->show(split("info#1#New version!#b#Update#https://store.example/app#g#Later#"));
    c.advance(0.31);
    c.press(*info->mcBtn1);
    ASSERT_EQ(c.openedUrls.size(), 1u);
    EXPECT_EQ(c.openedUrls[0], "https://store.example/app");
    // The dialog stays up between opening the address and quitting. The two waits below stop at
    // 0.45 and 0.55 s, on either side of the half second.
    EXPECT_TRUE(info->visible());
    c.advance(0.45);
    EXPECT_EQ(c.exitCalls, 0);
    c.advance(0.1);
    EXPECT_EQ(c.exitCalls, 1);
}

TEST_F(DialogScene, OtherLinksOpenAndTheDialogStays) {
    // a server notice, shown as the home screen shows it
    m->sf->infoMessage = "info#1#See our page#b#Visit#https://social.example/p#g#Close#";
    // The home screen takes the message from the server functions and reports whether it showed
    // one.
    ASSERT_TRUE(m->home_mc->checkInfo());
    c.advance(0.31);
    c.press(*info->mcBtn1);
    EXPECT_EQ(c.openedUrls.size(), 1u);
    // Well beyond the half second after which an update link quits the game, so a delayed exit
    // would be seen.
    c.advance(2);
    EXPECT_EQ(c.exitCalls, 0);
    EXPECT_TRUE(info->isOpen());
    // the closing button hides the notice and opens the main menu (closed at the end of the start)
    ASSERT_FALSE(m->home_mc->isMenuOpen());
    c.press(*info->mcBtn2);
    EXPECT_FALSE(info->visible());
    EXPECT_TRUE(m->home_mc->isMenuOpen());
}

TEST_F(DialogScene, ButtonsRunTheHandlersOfWhoeverShowedTheDialog) {
    // Handlers append to this string, so one that ran twice would show up as winwin.
    std::string ran;
    McInfo::Handlers handlers{.gameOverLose = [&] { ran += "lose"; },
                              .gameOverWin = [&] { ran += "win"; },
                              .gameOverError = [&] { ran += "error"; },
                              .emptyMiniBack = [&] { ran += "emptyMiniBack"; },
                              .closeNotice = [&] { ran += "closeNotice"; },
                              .back = [&] { ran += "back"; }};
    // The last field tells whether the button closes the dialog when the caller gave no handler.
    // That holds for the empty slot and the server notice, while the dialogs that end a game stay
    // open.
    struct Row { std::vector<std::string> fields; const char* ran; bool closesWithout; } rows[] = {
        {{"connectionLost"}, "lose", false},
        {{"enemyGiveUp"}, "win", false},
        {{"enemyConnectionLostStart"}, "error", false},
        {{"emptyMini"}, "emptyMiniBack", true},
        {split("info#1#Hello#g#OK#"), "closeNotice", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fields[0]);
        ran.clear();
        info->show(r.fields, handlers);
        c.advance(0.31);
        c.press(*info->mcBtn1);
        EXPECT_EQ(ran, r.ran);
        // With a handler set, the dialog doesn't close by itself, not even the two kinds that
        // would close without one.
        EXPECT_TRUE(info->visible()) << "the handler decides when it closes";
        // shown without handlers: the button does nothing of the caller's; the notices close
        ran.clear();
        // Shown again over the open dialog and without handlers: those of the previous show must
        // be dropped, or the press would still reach the earlier caller.
        info->show(r.fields);
        c.advance(0.31);
        c.press(*info->mcBtn1);
        EXPECT_EQ(ran, "");
        EXPECT_EQ(info->visible(), !r.closesWithout);
    }
    ran.clear();
    info->show({"emptyMini"}, handlers);
    c.advance(0.31);
    // The arrow has a handler of its own, apart from the one that the OK button of the same dialog
    // runs.
    c.press(*info->mcBack);
    EXPECT_EQ(ran, "back");
    info->show({"emptyMini"});
    c.advance(0.31);
    c.press(*info->mcBack);
    // The string isn't cleared before this press, so an unchanged value means that nothing was
    // added.
    EXPECT_EQ(ran, "back") << "no handler: the arrow does nothing";
}

TEST_F(DialogScene, ANoticeWithoutButtonsCanStillBeClosed) {
    // Only three fields, so there is no colour for either button and the single OK button is put
    // in.
    info->show(split("info#1#Maintenance tonight"));
    c.advance(0.31);
    ASSERT_TRUE(info->mcBtn1->visible());
    EXPECT_FALSE(info->mcBtn2->visible());
    EXPECT_DOUBLE_EQ(info->mcBtn1->x(), 384);
    c.press(*info->mcBtn1);
    EXPECT_FALSE(info->visible());
    // The button that was put in has no address, so pressing it only closes the notice.
    EXPECT_TRUE(c.openedUrls.empty());
}

TEST_F(DialogScene, SingleSecondButtonIsCentredAndUntinted) {
    // The two-character bb hides the first button. The second keeps its index but stands alone, so
    // it moves to the middle instead of 547.
    info->show(split("info#1#Text#bb#One##g#Two#"));
    c.advance(0.31);
    EXPECT_FALSE(info->mcBtn1->visible());
    ASSERT_TRUE(info->mcBtn2->visible());
    EXPECT_DOUBLE_EQ(info->mcBtn2->x(), 384);
    // Colour g is the green preset, which takes the filter off, as green is the button's own
    // colour without a tint.
    EXPECT_FALSE(info->mcBtn2->mcBg->colorAdjust().has_value());
}
