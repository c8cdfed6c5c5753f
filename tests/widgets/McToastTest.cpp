// The toast: its 3-s repeat rule, its slide timing and that a new text replaces the shown one.
#include "support/TestClient.hpp"

#include "core/McToast.hpp"

#include <gtest/gtest.h>

using kvtest::TestClient;

namespace {

struct ToastFixture : ::testing::Test {
    TestClient c;
    Main* m = nullptr;
    std::shared_ptr<McToast> toast;
    const std::string warning = "sfx/builtin/aWarning.sfx";
    void SetUp() override {
        m = &c.startWithCoreServices();
        toast = std::make_shared<McToast>(*m);
    }
    double shownY() const { return -m->heightMod - 1; }
};

}  // namespace

TEST_F(ToastFixture, TheSameTextWithinThreeSecondsIsDropped) {
    EXPECT_EQ(toast->parent(), nullptr);  // not on the stage before its first show
    toast->show("A");
    EXPECT_EQ(toast->parent(), &c.stage);
    EXPECT_EQ(c.plays(warning), 1);
    c.advance(2.9);
    toast->show("A");
    EXPECT_EQ(c.plays(warning), 1);
    EXPECT_EQ(toast->lastInfo, "A");
    c.advance(0.2);  // 3.1 s after the accepted show
    EXPECT_EQ(toast->lastInfo, "");
    toast->show("A");
    EXPECT_EQ(c.plays(warning), 2);
}

TEST_F(ToastFixture, OnlyTheLastAcceptedTextIsCompared) {
    toast->show("A");
    toast->show("B");
    toast->show("A");
    EXPECT_EQ(c.plays(warning), 3);
    EXPECT_EQ(toast->label_txt->text(), "A");
}

TEST_F(ToastFixture, SlidesInStaysAndSlidesOut) {
    m->heightMod = 171;
    toast->show("A");
    const double h = toast->toastHeight();
    EXPECT_TRUE(toast->visible());
    EXPECT_DOUBLE_EQ(toast->y(), -171 - h + 10);
    c.advance(0.3);
    EXPECT_DOUBLE_EQ(toast->y(), shownY());
    c.advance(1.65);  // 1.95 s: still shown
    EXPECT_DOUBLE_EQ(toast->y(), shownY());
    EXPECT_TRUE(toast->visible());
    c.advance(0.4);  // 2.35 s: gone
    EXPECT_DOUBLE_EQ(toast->y(), -171 - h);
    EXPECT_FALSE(toast->visible());
}

TEST_F(ToastFixture, ANewTextCancelsTheEarlierSlideOut) {
    toast->show("A");
    c.advance(1.0);
    toast->show("B");
    c.advance(1.2);  // 2.2 s: A would be leaving now
    EXPECT_TRUE(toast->visible());
    EXPECT_DOUBLE_EQ(toast->y(), shownY());
    EXPECT_EQ(toast->label_txt->text(), "B");
    c.advance(1.2);  // 3.4 s: B has had its 2.3 s
    EXPECT_FALSE(toast->visible());
}
