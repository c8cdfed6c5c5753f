// The tips panel: the two lists, show with and without a language, the ring of Next, the band's
// size and Next's place, and Next hidden while it animates.
#include "ResultFixture.hpp"

#include "core/Jux.hpp"
#include "tutorial/McTips.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using kvtest::ResultClient;

namespace {

struct TipsClient : ResultClient {
    TipsClient() {
        tips = std::make_shared<McTips>(main());
        tips->setY(560);
        main().addChild(tips);
    }
    // Presses Next and lets its whole animation run.
    void next() {
        press(*tips->mcBtnNextTip);
        advance(1.4);
    }
    std::shared_ptr<McTips> tips;
};

}  // namespace

TEST(TipsPanel, TheListsOfBothLanguages) {
    const auto pl = McTips::tipsOf(1), en = McTips::tipsOf(2);
    EXPECT_EQ(pl.size(), 29u);
    EXPECT_EQ(en.size(), 26u);
    EXPECT_EQ(McTips::tipsOf(7), en) << "any other code is English";
    for (const auto* list : {&pl, &en}) {
        for (const std::string& t : *list) {
            SCOPED_TRACE(t);
            size_t chars = 0;
            for (unsigned char ch : t) chars += (ch & 0xC0) != 0x80;
            EXPECT_GE(chars, 50u);
            EXPECT_LE(chars, 160u);
            EXPECT_LE(std::count(t.begin(), t.end(), '\n'), 3);
        }
        EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size()) << "no tip twice";
    }
    auto mentions = [](const std::vector<std::string>& l, const char* w) {
        return std::count_if(l.begin(), l.end(), [w](const std::string& t) { return t.find(w) != std::string::npos; });
    };
    EXPECT_EQ(mentions(pl, "Kolvenę"), 1);
    EXPECT_EQ(mentions(en, "Tolvo"), 1);
}

TEST(TipsPanel, ShowWithALanguageShufflesAndStartsAtARandomTip) {
    TipsClient c;
    c.tips->show(1);
    EXPECT_EQ(c.tips->label1_txt->text(), "Dobry cynk...");
    EXPECT_TRUE(c.tips->mcBtnNextTip->visible());
    const auto first = c.tips->tips_array;
    EXPECT_EQ(c.tips->label2_txt->text(), first[c.tips->currentTip]);
    auto sorted = first, fixed = McTips::tipsOf(1);
    std::sort(sorted.begin(), sorted.end());
    std::sort(fixed.begin(), fixed.end());
    EXPECT_EQ(sorted, fixed) << "the same tips, reordered";
    bool reordered = false, moved = false;
    const unsigned firstTip = c.tips->currentTip;
    for (int i = 0; i < 5 && !(reordered && moved); ++i) {
        c.tips->show(2);
        EXPECT_EQ(c.tips->label1_txt->text(), "Tips & tricks:");
        EXPECT_EQ(c.tips->tips_array.size(), 26u);
        c.tips->show(1);
        reordered = reordered || c.tips->tips_array != first;
        moved = moved || c.tips->currentTip != firstTip;
    }
    EXPECT_TRUE(reordered);
    EXPECT_TRUE(moved);
}

TEST(TipsPanel, ShowWithoutALanguageLeavesAnEmptyBand) {
    TipsClient c;
    c.tips->show(2);
    const std::string tip = c.tips->label2_txt->text();
    c.tips->show(0);
    EXPECT_FALSE(c.tips->label1_txt->visible());
    EXPECT_FALSE(c.tips->label2_txt->visible());
    EXPECT_FALSE(c.tips->mcBtnNextTip->visible());
    EXPECT_NEAR(c.tips->bandHeight(), 120, 1e-9);
    EXPECT_DOUBLE_EQ(c.tips->mcBlack->y(), 59);
    EXPECT_EQ(c.tips->label2_txt->text(), tip) << "the last tip stays, hidden";
}

TEST(TipsPanel, NextGoesRoundTheListPastTheLastToTheSecond) {
    TipsClient c;
    c.tips->show(2);
    const auto& list = c.tips->tips_array;
    c.tips->currentTip = static_cast<unsigned>(list.size() - 2);
    c.next();
    EXPECT_EQ(c.tips->currentTip, list.size() - 1);
    EXPECT_EQ(c.tips->label2_txt->text(), list.back());
    c.next();
    EXPECT_EQ(c.tips->currentTip, 1u);
    EXPECT_EQ(c.tips->label2_txt->text(), list[1]);
    for (size_t i = 0; i < list.size() + 2; ++i) {
        c.next();
        EXPECT_NE(c.tips->currentTip, 0u) << "the first entry waits for a new show";
    }
}

TEST(TipsPanel, NextIsHiddenWhileItAnimatesAndTheBandFollowsTheTip) {
    TipsClient c;
    c.tips->show(2);
    auto& t = *c.tips;
    // a short tip, a long one, a short one
    const std::string shortTip = "A grey piece has no action left in this round, so look elsewhere.";
    t.tips_array = {shortTip, std::string(150, 'x').replace(40, 1, " ").replace(80, 1, " ").replace(120, 1, " "),
                    shortTip};
    t.currentTip = 0;
    c.press(*t.mcBtnNextTip);
    EXPECT_FALSE(t.mcBtnNextTip->visible());
    c.advance(0.4);
    c.press(*t.mcBtnNextTip);  // nothing there to press
    c.advance(0.35);  // the fade-out is over: the long tip, the band growing, the tip fading in
    EXPECT_EQ(t.currentTip, 1u);
    EXPECT_FALSE(t.mcBtnNextTip->visible());
    c.advance(0.5);
    ASSERT_TRUE(t.mcBtnNextTip->visible()) << "back once the tip has faded in";
    EXPECT_GT(t.mcBtnNextTip->x(), McTips::kNextX) << "sliding in from the right";
    c.advance(0.35);
    EXPECT_DOUBLE_EQ(t.mcBtnNextTip->x(), McTips::kNextX);
    EXPECT_EQ(t.currentTip, 1u) << "the press during the animation did nothing";
    const double tipBottom = t.label2_txt->y() + t.label2_txt->height();
    EXPECT_DOUBLE_EQ(t.mcBtnNextTip->y(), tipBottom + McTips::kTipGap);
    const double h = std::round(t.label1_txt->y() + t.mcBtnNextTip->y() + 40);
    EXPECT_NEAR(t.bandHeight(), h, 1e-6);
    EXPECT_DOUBLE_EQ(t.mcBlack->y(), std::floor(h * 0.5) - 1);
    const double longBand = t.bandHeight();
    c.next();
    EXPECT_LT(t.bandHeight(), longBand) << "a shorter tip, a lower band";
}
