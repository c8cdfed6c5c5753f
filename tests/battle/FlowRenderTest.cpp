// Pictures of the battle's flow, rendered headless: a card effect under way with the opponent's
// message cloud, the give-up question, the voice picker, the end-turn coach mark, and the end of a
// battle with its notice.
// With KV_SCREENSHOT_DIR set the pictures are kept there for a person to look at.
#include "BoardFixture.hpp"
#include "../support/Screenshots.hpp"

#include "battle/McEnemyVoice.hpp"
#include "battle/McVoice.hpp"
#include "battle/McVoices.hpp"
#include "core/McExtImg.hpp"
#include "core/McInfo.hpp"
#include "tutorial/McTip.hpp"

#include <gtest/gtest.h>

namespace {

using kvtest::BattleClient;
using kvtest::BattleSetup;
using kvtest::shotPath;

struct Shots {
    explicit Shots(unsigned lng) : b(BattleSetup{.lng = lng, .myTurn = false, .manualPictures = false}) {
        Main& m = b.main();
        m.gameSettings_mc = std::make_shared<McGameSettings>(m);
        m.addChild(m.gameSettings_mc);
        m.voices_mc = std::make_shared<McVoices>(m);
        m.addChild(m.voices_mc);
        b.game().imgBg->imgLoad("content/bg-game.rys");
        b.toPlay();
        b.advance(5);
        b.gc().myTurn = true;
    }
    void put(const char* id, unsigned f, bool enemy = false) { kvtest::putPiece(b.main(), id, f, enemy); }
    void save(const std::string& name) {
        ASSERT_TRUE(b.client.stage.saveScreenshot(shotPath(b.client.dataDir, name)));
    }
    BattleClient b;
};

const char* suffix(unsigned lng) { return lng == 1 ? "pl" : "en"; }

TEST(FlowRender, CardEffectAndTheOpponentsMessage) {
    for (unsigned lng : {1u, 2u}) {
        Shots s(lng);
        for (auto [id, f, enemy] : std::initializer_list<std::tuple<const char*, unsigned, bool>>{
                 {"a6", 5, true}, {"b2", 6, true}, {"a3", 4, true}, {"c3", 7, true}, {"c5", 1, true},
                 {"a4", 10, false}, {"b6", 13, false}})
            s.put(id, f, enemy);
        s.b.advance(2);
        auto e3 = kvtest::putPiece(s.b.main(), "e3", 9);
        s.b.advance(1);
        s.b.game().special("e3", e3.get());
        s.b.game().enemyVoice_mc->show(7);
        s.b.advance(0.9);
        s.save(std::string("flow-effect-e3-") + suffix(lng) + ".png");
        s.b.advance(3);
        unsigned left = 0;
        for (unsigned f : {4u, 5u, 6u}) left += s.b.game().fields_array[f]->mini_mc ? 1 : 0;
        EXPECT_EQ(left, 0u);
    }
}

TEST(FlowRender, GiveUpQuestionAndVoicePicker) {
    for (unsigned lng : {1u, 2u}) {
        Shots s(lng);
        s.put("c3", 9);
        s.put("b6", 5, true);
        s.b.main().gameSettings_mc->show(true);
        s.b.advance(1.2);
        s.save(std::string("flow-give-up-") + suffix(lng) + ".png");
        s.b.main().gameSettings_mc->hide();
        s.b.main().voices_mc->show();
        s.b.advance(0.2);
        s.save(std::string("flow-voices-") + suffix(lng) + ".png");
        s.b.client.press(*s.b.main().voices_mc->mcSwitch);
        s.b.advance(0.2);
        s.save(std::string("flow-voices-page2-") + suffix(lng) + ".png");
    }
}

// The end-turn coach mark of an own turn, then the opponent giving up in that turn.
TEST(FlowRender, EndTurnCoachMarkAndGameEndWithItsNotice) {
    for (unsigned lng : {1u, 2u}) {
        Shots s(lng);
        s.put("c3", 9);
        s.put("b6", 5, true);
        s.b.game().startTurn();
        s.b.advance(9);
        ASSERT_TRUE(s.b.game().tip_mc && s.b.game().tip_mc->isShown());
        s.save(std::string("flow-coach-mark-") + suffix(lng) + ".png");
        s.b.game().showEnemyGiveUp();
        s.b.advance(1.5);
        ASSERT_TRUE(s.b.main().info_mc->isOpen());
        s.save(std::string("flow-game-end-") + suffix(lng) + ".png");
    }
}

}  // namespace
