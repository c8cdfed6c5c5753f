// What the start-up does with a missing or broken card list, a picture that never comes and a
// narration that never loads: a message or a way on, never a silent hang.
#include "support/TestClient.hpp"

#include "core/AppXML.hpp"
#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"
#include "core/McSplashScreen.hpp"
#include "core/McExtImg.hpp"
#include "home/McAnim.hpp"
#include "home/McHome.hpp"
#include "tutorial/McTutorial.hpp"

#include <gtest/gtest.h>

using kvtest::ClientSetup;
using kvtest::TestClient;

TEST(BadInput, AMissingOrBrokenCardListStopsAtStepFourWithAMessage) {
    struct Row { const char* name; bool missing; const char* xml; const char* lang; };
    const Row rows[] = {
        {"missing, Polish", true, "", "pl"},
        {"not XML, English", false, "<cards><card sId=", "en"},
        {"wrong root", false, "<deck></deck>", "pl"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ClientSetup s;
        s.cardsMissing = r.missing;
        if (!r.missing) s.cardsXml = r.xml;
        s.osLanguage = r.lang;
        TestClient c(s);
        Main& m = c.start();
        c.advance(0.01);
        if (r.missing) c.files.fail("cards.xml", "file not found");
        c.advance(10);
        EXPECT_EQ(m.initStep, 4u);
        EXPECT_EQ(m.sd, nullptr);  // no server request
        const unsigned lng = std::string(r.lang) == "pl" ? 1 : 2;
        EXPECT_EQ(m.startupProblem(), AppXML::failureMessage(lng));
        auto* splash = dynamic_cast<McSplashScreen*>(m.splashscreen_mc.get());
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->parent(), &m);
        EXPECT_TRUE(splash->message_txt->visible());
        EXPECT_EQ(splash->message_txt->text(), AppXML::failureMessage(lng));
        EXPECT_EQ(c.exitCalls, 0);
    }
}

TEST(BadInput, AHomePictureThatNeverArrivesDoesNotHoldStepTen) {
    ClientSetup s;
    s.manualPictures = true;  // nothing is ever delivered
    TestClient c(s);
    Main& m = c.startAtHome(McHome::kPictureWait + McHome::kIntroFade + 5);
    EXPECT_EQ(m.initStep, 10u);
    EXPECT_TRUE(m.home_mc->visible());
    EXPECT_EQ(m.home_mc->anim_mc->imgLoaded, 0u);
}

TEST(BadInput, AFailedHomePictureGoesOnAtOnce) {
    ClientSetup s;
    s.manualPictures = true;
    TestClient c(s);
    c.seedAcceptedWarning();
    Main& m = c.start();
    ASSERT_TRUE(c.runUntil([&] { return m.initStep == 9; }, 5, 0.01));
    // every intro picture fails: the intro goes on without them
    for (unsigned i = 0; i < McAnim::kLayers; ++i) {
        const std::string p = i == McAnim::kGirls ? "content/girls" + std::to_string(m.playerLng()) + ".rys"
                                                  : m.home_mc->anim_mc->imgs[i]->path();
        ASSERT_TRUE(c.testPictures.fail(p, "file not found")) << p;
    }
    c.advance(McHome::kIntroFade + 0.01);
    EXPECT_EQ(m.initStep, 10u);
}

TEST(BadInput, ANarrationThatNeverLoadsCanBeSkipped) {
    TestClient c;
    c.sound.withhold("sfx/tutorial/1/1.sfx");
    Main& m = c.startAtHome();
    ASSERT_EQ(m.initStep, 10u);
    m.home_mc->setVisible(false);
    m.tutorial_mc->show();
    c.advance(5);
    ASSERT_NE(m.tutorial_mc->page(), nullptr);
    EXPECT_EQ(m.tutorial_mc->page()->currentFrame(), 1);  // the blank page: no text without the narration
    EXPECT_TRUE(m.tutorial_mc->mcBack->visible());
    c.advance(60);
    EXPECT_EQ(m.tutorial_mc->state(), McTutorial::State::StepPlaying);  // it never ends by itself
    c.press(*m.tutorial_mc->mcBack);
    EXPECT_EQ(m.tutorial_mc->state(), McTutorial::State::StepMenu);
    EXPECT_TRUE(m.tutorial_mc->mcBtnFinish->visible());
    // a narration that arrives after the step was left starts nothing
    c.sound.releaseWithheld("sfx/tutorial/1/1.sfx");
    c.advance(1);
    EXPECT_EQ(m.tutorial_mc->page()->currentFrame(), 1);
    c.press(*m.tutorial_mc->mcBtnFinish);
    EXPECT_FALSE(m.tutorial_mc->visible());
    EXPECT_TRUE(m.home_mc->visible());
}
