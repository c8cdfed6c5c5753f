// A piece of the battle's duel reports each refresh's hit and stats, and its hit marker and numbers
// are drawn by the duel's handlers on its view, there and then; a deck tile draws its own and
// reports nothing.
#include "PieceFixture.hpp"

#include "pieces/McMini.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using kvtest::PieceClient;

namespace {

// What reached a handler of StatsChanged registered after the screen's own: the piece, the
// values before and after, and the health its view showed by then.
struct Reports {
    // Lines in the order the events arrived, so a test can compare the sequence of hits and stats
    // reports as well as their contents.
    std::vector<std::string> log;
    explicit Reports(McGame& g) {
        // The event names the piece of the duel, not its view, so the view is looked up among the
        // fields by piece(). "?" stays when no field holds it, while "none" means the view was
        // found with its marker hidden.
        g.duelPlayer().on<DuelEvents::Hit>([this, &g](const DuelEvent&, const DuelEvents::Hit& h) {
            std::string marker = "?";
            for (const auto& f : g.fields_array)
                if (f->mini_mc && f->mini_mc->piece() == h.target)
                    marker = f->mini_mc->mcHit->visible() ? f->mini_mc->hit_txt->text() : "none";
            log.push_back(h.target->sId + " hit " + std::to_string(h.amount) + " marker " + marker);
        });
        // The event carries the values before the change; those after it are read from the piece
        // itself, so they are the ones at the time of delivery.
        g.duelPlayer().on<DuelEvents::StatsChanged>([this, &g](const DuelEvent&, const DuelEvents::StatsChanged& s) {
            std::string shown = "?";
            for (const auto& f : g.fields_array)
                if (f->mini_mc && f->mini_mc->piece() == s.piece) shown = f->mini_mc->h_txt->text();
            log.push_back(s.piece->sId + " " + std::to_string(s.attackBefore) + "/" + std::to_string(s.healthBefore) +
                          " to " + std::to_string(s.piece->attack) + "/" + std::to_string(s.piece->health) +
                          " shown " + shown);
        });
    }
};

}  // namespace

TEST(McMiniStatsReport, ABoardPieceReportsEachRefreshWithItsMarkerAndNumbersAlreadyDrawn) {
    PieceClient c;
    auto p = c.put("c3", 9);
    const unsigned a = p->attack(), h = p->health();
    // The piece has to survive the 2 damage, or its death would mix into the test.
    ASSERT_GT(h, 2u);
    Reports r(c.game());
    p->updateParams("", 0, "sub", 2);
    p->updateParams("add", 1);
    const std::string after = std::to_string(a + 1) + "/" + std::to_string(h - 2);
    // For c3 at 3/3 the log reads hit 2, then 3/3 to 3/1, then 3/1 to 4/1. The hit comes before
    // its stats report, and the attack-only call reports no hit.
    EXPECT_EQ(r.log, (std::vector<std::string>{
                         "c3 hit 2 marker -2",
                         "c3 " + std::to_string(a) + "/" + std::to_string(h) + " to " + std::to_string(a) + "/" +
                             std::to_string(h - 2) + " shown " + std::to_string(h - 2),
                         "c3 " + std::to_string(a) + "/" + std::to_string(h - 2) + " to " + after + " shown " +
                             std::to_string(h - 2),
                     }));
    EXPECT_EQ(p->a_txt->text(), std::to_string(a + 1));
}

TEST(McMiniStatsReport, ARefreshInsideAnotherEventsHandlerIsDrawnBeforeTheHandlerGoesOn) {
    PieceClient c;
    auto dying = c.put("c3", 9, true);
    auto other = c.put("c3", 5);
    const unsigned a = other->attack();
    std::string seenInHandler;
    c.game().duelPlayer().on<DuelEvents::Died>([&](const DuelEvent&, const DuelEvents::Died&) {
        other->updateParams("add", 2, "sub", 1);
        // The view is read inside the handler, because a draw put off until the outer event was
        // done would look right afterwards. c3's attack of 3 raised by 2 and a hit for 1 give "5
        // -1".
        seenInHandler = other->a_txt->text() + (other->mcHit->visible() ? " " + other->hit_txt->text() : "");
    });
    dying->updateParams("", 0, "sub", 99);
    ASSERT_TRUE(dying->isDeath);
    EXPECT_EQ(seenInHandler, std::to_string(a + 2) + " -1");
}

TEST(McMiniStatsReport, ADeckTileDrawsItsOwnMarkerAndNumbersAndReportsNothing) {
    PieceClient c;
    Reports r(c.game());
    auto tile = std::make_shared<McMini>(c.main(), "c3", McMini::kModeEditor);
    tile->updateParams("add", 3, "sub", 1);
    EXPECT_EQ(tile->a_txt->text(), std::to_string(tile->attack()));
    EXPECT_TRUE(tile->mcHit->visible());
    EXPECT_EQ(tile->hit_txt->text(), "-1");
    // c3 starts with 3 attack, so the tile's own piece holds 6: it changes although nothing is
    // reported.
    EXPECT_EQ(tile->piece()->modAttack, static_cast<int>(tile->piece()->startAttack) + 3);
    EXPECT_TRUE(r.log.empty());
}
