#include "BoardFixture.hpp"

#include "core/McToast.hpp"
#include "home/McDeckEdit.hpp"

#include <gtest/gtest.h>

using kvtest::Board;

namespace {

// Copies shown by a tile's badge: 0 hidden, else its frame.
int copies(const McMini& t) { return t.mcCounter->visible() ? t.mcCounter->currentFrame() : 0; }

struct Editor : Board {
    Editor() {
        main().deckEdit_mc = std::make_shared<McDeckEdit>(main());
        main().so->setExp(1'000'000);  // every card unlocked
    }
    std::shared_ptr<McMini> tile(const std::string& id) {
        auto t = std::make_shared<McMini>(main(), id, McMini::kModeEditor);
        t->setPosition(384, 512);
        main().addChild(t);
        t->updateParams();
        return t;
    }
    void tap(McMini& t) {
        const rt::Point c = client.centreOf(t);
        client.stage.pointerDown(c.x, c.y);
        client.stage.pointerUp(c.x, c.y);
    }
};

TEST(DeckTile, CopiesCycleWithinTheDeckLimit) {
    struct Case {
        const char* id;
        unsigned inDeck;
        std::vector<int> afterTaps;
    } cases[] = {
        {"c3", 10, {1, 2, 0, 1}},
        {"a4", 10, {1, 0, 1}},  // a woman: one copy at most
        {"z14", 10, {1, 0}},
        {"c3", 50, {0, 0}},     // a full deck takes no new card
    };
    for (const auto& c : cases) {
        Editor e;
        e.main().deckEdit_mc->counterCards = c.inDeck;
        auto t = e.tile(c.id);
        for (size_t k = 0; k < c.afterTaps.size(); ++k) {
            e.tap(*t);
            e.advance(0.25);  // past the tap lock
            EXPECT_EQ(copies(*t), c.afterTaps[k]) << c.id << " tap " << k + 1;
        }
    }
}

TEST(DeckTile, FullDeckAndDoubleTapAndHeldPress) {
    Editor e;
    auto t = e.tile("c3");
    e.tap(*t);
    e.advance(0.25);
    e.main().deckEdit_mc->counterCards = 50;
    e.tap(*t);
    EXPECT_EQ(copies(*t), 0) << "at one copy with the deck full: none";
    e.advance(0.25);
    e.main().deckEdit_mc->counterCards = 50;  // the editor recounts its tiles after every tap
    e.tap(*t);
    EXPECT_EQ(e.main().toast_mc->label_txt->text(), "You can not choose more cards.");
    e.main().deckEdit_mc->counterCards = 10;
    e.advance(0.25);
    e.tap(*t);
    e.tap(*t);  // within 0.2 s: counts once
    EXPECT_EQ(copies(*t), 1);
    // a press held 0.2 s shows the description and counts as no tap
    e.advance(0.25);
    const rt::Point c = e.client.centreOf(*t);
    e.client.stage.pointerDown(c.x, c.y);
    e.advance(0.25);
    EXPECT_TRUE(t->isDescVisible);
    e.client.stage.pointerUp(c.x, c.y);
    EXPECT_EQ(copies(*t), 1);
}

TEST(DeckTile, TutorialCounterHasNoLimit) {
    Editor e;
    auto man = e.tile("c3");
    auto woman = e.tile("a4");
    for (int expect : {1, 2, 0}) {
        man->tutorialCounter();
        EXPECT_EQ(copies(*man), expect);
    }
    for (int expect : {1, 0}) {
        woman->tutorialCounter();
        EXPECT_EQ(copies(*woman), expect);
    }
}

}  // namespace
