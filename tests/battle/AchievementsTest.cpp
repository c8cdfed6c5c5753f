// The achievements that card effects and the turn's end unlock, by condition, on the acting device.
#include "BoardFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kvtest::BoardClient;

namespace {

// Puts pieces on a fresh board, runs one effect or ends the turn, lets the delays run out and
// counts the unlocks recorded for one key. The table pairs a board that just meets a condition
// with one that just misses it, by one piece too few or a piece of the wrong side. A last test
// replays an effect as the opponent's and expects no unlock.
struct Piece {
    const char* id;
    unsigned field;
    bool enemy;
    unsigned smoke = 0;
};

void place(BoardClient& c, const std::vector<Piece>& board) {
    for (const Piece& p : board) c.put(p.id, p.field, p.enemy)->smokeCounter = p.smoke;
}

// The token stands on field 9 without being placed in its piece slot, so the field stays free
// while `special` still gets a piece that has a field.
void playZ1(BoardClient& c) {
    McField& f = c.field(9);
    auto token = std::make_shared<McMini>(c.main(), "z1", McMini::kModeOwn);
    token->standOn(&f);
    token->setPosition(f.x(), f.y());
    c.game().addChild(token);
    c.game().special("z1", token.get());
}

}  // namespace

TEST(AchievementsEffects, Table) {
    struct Row {
        const char* name;
        const char* key;
        std::vector<Piece> board;
        std::function<void(BoardClient&)> act;
        bool unlocks;
    };
    auto putE3 = [](BoardClient& c) { c.game().special("e3", c.put("e3", 14).get()); };
    auto z11 = [](BoardClient& c) {
        // Twenty zeros fix the draws z11 makes; past those the fixture's spread sequence takes
        // over.
        c.script = std::deque<double>(20, 0.0);
        c.game().special("z11");
    };
    const std::vector<Piece> fourOnOwnHalf = {{"a6", 8, true}, {"a6", 9, true}, {"a6", 10, true}, {"a6", 11, true}};
    const Row rows[] = {
        {"z1 sends four animals of both sides off", "zwawySiersciuch",
         {{"a9", 10, false}, {"b1", 5, true}, {"c1", 6, true}, {"a9", 12, true}}, playZ1, true},
        {"z1 sends three animals off", "zwawySiersciuch",
         {{"a9", 10, false}, {"b1", 5, true}, {"c1", 6, true}, {"a6", 12, true}}, playZ1, false},
        {"e3 scares five level-1 and level-2 pieces off", "panika",
         {{"a6", 4, true}, {"a5", 5, true}, {"b2", 6, true}, {"b6", 7, true}, {"a3", 8, true}}, putE3, true},
        {"e3 scares four, a smoking one stays", "panika",
         {{"a6", 4, true}, {"a5", 5, true}, {"b2", 6, true}, {"b6", 7, true}, {"a3", 8, true, 2}}, putE3, false},
        {"z11 pushes four of the opponent's off the own half", "zdarteGardlo", fourOnOwnHalf, z11, true},
        {"z11 pushes three off the own half", "zdarteGardlo",
         {{"a6", 8, true}, {"a6", 9, true}, {"a6", 10, true}}, z11, false},
        {"the turn ends with the own a4, b5 and d6", "pogaduchy",
         {{"a4", 8, false}, {"b5", 9, false}, {"d6", 14, false}}, [](BoardClient& c) { c.game().endTurn(); }, true},
        {"the turn ends with the opponent's d6", "pogaduchy",
         {{"a4", 8, false}, {"b5", 9, false}, {"d6", 5, true}}, [](BoardClient& c) { c.game().endTurn(); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BoardClient c;
        place(c, r.board);
        r.act(c);
        c.advance(6);
        // The count must be exactly 1, so an achievement unlocked twice fails as well as one
        // missed.
        EXPECT_EQ(c.unlocks(r.key), r.unlocks ? 1u : 0u);
    }
}

TEST(AchievementsEffects, ReplayingTheOpponentsEffectsUnlocksNothing) {
    BoardClient c(false);  // the opponent's turn: its e3 and z1 are replayed here
    // This is the table's five-piece e3 board seen from the other side: field f becomes 15 - f, so
    // the a6 on 4 stands on 11 and the e3 on 14 stands on 1.
    place(c, {{"a6", 11, false}, {"a5", 10, false}, {"b2", 9, false}, {"b6", 8, false}, {"a3", 7, false}});
    c.game().special("e3", c.put("e3", 1, true).get());
    c.advance(6);
    EXPECT_EQ(c.at(11), nullptr) << "the own pieces fled";
    EXPECT_EQ(c.unlocks("panika"), 0u);
}
