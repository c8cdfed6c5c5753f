// The shared button: default labels by instance name, the delayed relabel, press sounds and tints.
#include "support/TestClient.hpp"

#include "core/HasMain.hpp"
#include "core/McBtn.hpp"
#include "core/SO.hpp"

#include <gtest/gtest.h>

using kvtest::TestClient;

namespace {

// A screen that exposes the application object, as every screen holding buttons does.
class Holder : public rt::Clip, public HasMain {
public:
    explicit Holder(Main* m) : HasMain(m) {}
};

// The buttons share the client's scheduler, so advancing the client also runs their delayed
// relabel.
struct ButtonFixture : ::testing::Test {
    TestClient c;
    Main* m = nullptr;
    std::shared_ptr<Holder> screen;
    void SetUp() override {
        m = &c.startWithCoreServices();
        screen = std::make_shared<Holder>(m);
        m->addChild(screen);
    }
    // The button finds the application object through its parents, so it has to be put on the
    // screen before the delayed relabel runs; otherwise the language can't be looked up.
    std::shared_ptr<McBtn> button(const std::string& name, const std::string& label = "editor", int look = 1) {
        auto b = std::make_shared<McBtn>(c.sched, name, label, look);
        screen->addChild(b);
        return b;
    }
};

}  // namespace

TEST_F(ButtonFixture, DefaultLabelAndLookByInstanceNameInBothLanguages) {
    struct Row { const char* name; const char* pl; const char* en; int look; bool labelVisible; };
    // Text and visibility are separate: an icon button such as mcBtnScoreboard still gets its
    // translated text, but the field is hidden.
    const Row rows[] = {
        {"mcBtnStart", "Nowa gra", "New game", 6, true},
        {"mcBtnAccount", "Konto", "Account", 2, true},
        {"mcBtnAchievements", "Osiągnięcia", "Achievements", 4, false},
        {"mcBtnScoreboard", "Wyniki", "Results", 5, false},
        {"mcBack", "", "", 3, false},
        {"mcLevel3", "", "", 13, false},
        {"mcLevel6", "", "", 17, false},
        {"mcLevel7", "", "", 16, false},
        {"mcEdit2", "Dobierz karty", "Change cards", 1, true},        // keeps its look
        {"mcNextColor4", "Następny", "Next", 1, true},
        {"mcBtn7", "7", "7", 2, true},
        {"mcBtnPlay", "Graj", "Go!", 2, true},
        {"mcBackHome", "Powrót", "Back to home", 1, true},
        {"mcGood", "Zrób mi dobrze", "Do it right", 6, true},
        {"mcBtnWarningQuit", "Rezygnuję :(", "Quit :(", 1, true},
        {"mcWatchAd", "Obejrzyj", "Watch Ad", 1, true},
        {"mcNoSuchButton", "mcNoSuchButton", "mcNoSuchButton", 1, true},  // outside the table: its own name
        {"mcBtnLngYes", "editor", "editor", 1, true},                 // keeps the label it has
    };
    for (unsigned lng : {1u, 2u}) {
        m->so->setLng(lng);
        std::vector<std::shared_ptr<McBtn>> made;
        // The defaults are applied once per button, so each language needs a new set of buttons,
        // made after the language is chosen.
        for (const Row& r : rows) made.push_back(button(r.name));
        // The relabel comes one second after a button is made; the extra hundredth puts the clock
        // past it.
        c.advance(1.01);
        for (size_t i = 0; i < std::size(rows); ++i) {
            SCOPED_TRACE(std::string(rows[i].name) + " lng " + std::to_string(lng));
            EXPECT_EQ(made[i]->label_txt->text(), lng == 1 ? rows[i].pl : rows[i].en);
            EXPECT_EQ(made[i]->look(), rows[i].look);
            EXPECT_EQ(made[i]->label_txt->visible(), rows[i].labelVisible);
        }
    }
}

TEST_F(ButtonFixture, LabelIsCentredOnTheOriginAndTakesNoTouches) {
    auto b = button("mcBtnDecks");
    c.advance(1.01);
    const auto& t = *b->label_txt;
    EXPECT_NEAR(t.x(), -t.boxWidth() / 2, 1e-9);
    // The box is the text's width plus 10, and x is minus half of the box: a text 90 wide gives a
    // box of 100 placed at -50. The position therefore has to follow each change of text.
    EXPECT_NEAR(t.boxWidth(), t.textWidth() + 10, 1e-9);
    EXPECT_FALSE(t.mouseEnabled());
}

// The pointer turns into a hand over the button, its label included, and back off it.
TEST_F(ButtonFixture, HandCursorOverTheButton) {
    auto b = button("mcBtnDecks");
    b->setPosition(300, 400);
    c.advance(1.01);
    // The label is centred on the button, so this point lies over the label as well as the
    // background.
    const rt::Point centre = c.centreOf(*b->mcBg);
    c.stage.pointerMove(centre.x, centre.y);
    EXPECT_EQ(c.stage.pointerCursor(), rt::Cursor::Hand);
    c.stage.pointerMove(5, 5);
    EXPECT_EQ(c.stage.pointerCursor(), rt::Cursor::Default);
}

// Two buttons of the same name are relabelled on either side of the one second mark: the default
// overwrites the early label, while the late one stays.
TEST_F(ButtonFixture, ALabelSetInTheFirstSecondGivesWayToTheDefault) {
    auto early = button("mcBtnRetry");
    auto late = button("mcBtnRetry");
    c.advance(0.5);
    early->setLabel("Kopiuj", 6);
    c.advance(0.51);  // 1.01 s: the defaults apply
    EXPECT_EQ(early->label_txt->text(), "Ponów próbę");
    EXPECT_EQ(early->look(), 6);  // the table keeps the look
    c.advance(0.5);
    late->setLabel("Kopiuj");
    // Long enough to show that no second relabel follows.
    c.advance(2);
    EXPECT_EQ(late->label_txt->text(), "Kopiuj");
}

TEST_F(ButtonFixture, SetLabelOnAnIconShowsTheTextOnTheGivenLook) {
    auto b = button("mcBtnScoreboard");
    // Without this wait the pending defaults would replace the label that is set below.
    c.advance(1.01);
    ASSERT_FALSE(b->label_txt->visible());
    // Giving a label makes the hidden text field visible again, and the look passed with it
    // replaces the icon's own.
    b->setLabel("Ranking", 6);
    EXPECT_TRUE(b->label_txt->visible());
    EXPECT_EQ(b->look(), 6);
    EXPECT_EQ(b->label_txt->text(), "Ranking");
}

// The back arrow plays aBtn2 and the ordinary button aBtn1, so the counts also show which sound
// belongs to which press. Sounds are attached together with the labels, hence the silence of a
// press in the first second.
TEST_F(ButtonFixture, PressSoundsAfterTheLabelsAndOnlyOnce) {
    const std::string btn1 = "sfx/builtin/aBtn1.sfx", btn2 = "sfx/builtin/aBtn2.sfx";
    auto back = button("mcBack", "", 3);
    auto ok = button("mcBtnRepeat");
    back->setPosition(100, 100);
    ok->setPosition(400, 600);
    c.press(*ok);  // before the labels: silent
    EXPECT_EQ(c.plays(btn1), 0);
    c.advance(1.01);
    c.press(*back);
    c.press(*ok);
    EXPECT_EQ(c.plays(btn2), 1);
    EXPECT_EQ(c.plays(btn1), 1);
    // Detaching and attaching again must leave one listener. If the old one stayed, the next press
    // would raise the count from 1 to 3 instead of 2.
    ok->setLabels(false);
    ok->setLabels(true);  // a second attach adds no second sound
    c.press(*ok);
    EXPECT_EQ(c.plays(btn1), 2);
    // The setting is read at the press, so a button that already has its sound falls silent
    // without being set up again.
    m->so->setIsSound(false);
    c.press(*ok);
    EXPECT_EQ(c.plays(btn1), 2);
}

TEST_F(ButtonFixture, WithoutAnApplicationObjectTheEditorLabelStaysExceptForOk) {
    // A plain clip has no HasMain, so the buttons find no application object above them. The OK
    // label needs no language and is applied all the same, together with its look.
    auto loose = std::make_shared<rt::Clip>();
    auto b = std::make_shared<McBtn>(c.sched, "mcBtnStart", "editor");
    auto ok = std::make_shared<McBtn>(c.sched, "mcBtnOk", "editor");
    loose->addChild(b);
    loose->addChild(ok);
    c.advance(1.01);
    EXPECT_EQ(b->label_txt->text(), "editor");
    EXPECT_EQ(ok->label_txt->text(), "OK");
    EXPECT_EQ(ok->look(), 2);
}

// An empty result from presetFor means that the tint is to be removed. The numbers in such rows
// are placeholders and aren't compared.
TEST(ButtonTint, PresetsAndTheirAliases) {
    struct Row { const char* name; bool removes; double hue, saturation, brightness; };
    const Row rows[] = {
        {"reset", true, 0, 0, 0},    {"green", true, 0, 0, 0},   {"g", true, 0, 0, 0},
        {"blue", false, 125, 1, 1},  {"b", false, 125, 1, 1},    {"orange", false, -60, 1.2, 1},
        {"o", false, -60, 1.2, 1},   {"gray", false, 0, 0, 1.1}, {"grey", false, 0, 0, 1.1},
        {"yellow", false, -45, 1, 1.35}, {"purple", false, 0, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto t = McBtn::presetFor(r.name);
        // Also guards the dereference below: a missing preset gets past this line only in a row
        // that expects it.
        ASSERT_EQ(!t.has_value(), r.removes);
        if (!t) continue;
        rt::ColorAdjust a = McBtn::adjustOf(*t);
        EXPECT_DOUBLE_EQ(a.hue, r.hue);
        EXPECT_DOUBLE_EQ(a.saturation, r.saturation);
        EXPECT_DOUBLE_EQ(a.brightness, r.brightness);
    }
}

TEST(ButtonTint, ChangeColorSetsAndRemovesTheBackgroundFilterOnly) {
    rt::VirtualClock clock;
    rt::Scheduler s(clock);
    McBtn b(s, "mcX", "x");
    b.changeColor("grey");
    ASSERT_TRUE(b.mcBg->colorAdjust().has_value());
    EXPECT_FALSE(b.label_txt->colorAdjust().has_value());
    // An unknown name neither removes the filter nor keeps the grey one: it puts on a filter that
    // changes nothing. Only the removing names, such as g, clear the filter altogether.
    b.changeColor("unknown");
    ASSERT_TRUE(b.mcBg->colorAdjust().has_value());
    EXPECT_TRUE(b.mcBg->colorAdjust()->isIdentity());
    b.changeColor("g");
    EXPECT_FALSE(b.mcBg->colorAdjust().has_value());
}
