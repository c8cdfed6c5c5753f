// The end of a duel: it is over once, and its result is read from both morales when it is due, not
// when the duel ended; a dialog's result comes as the dialog gave it; a dropped duel tells none.
#include "duel/Duel.hpp"
#include "duel/DuelTimings.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Result = DuelEvents::GameOver::Result;
using Side = Duel::Side;

// The results the duel told, with the time each came at.
std::vector<std::pair<double, Result>> results(const std::vector<DuelEvent>& events) {
    std::vector<std::pair<double, Result>> out;
    for (const DuelEvent& e : events)
        if (const auto* g = std::get_if<DuelEvents::GameOver>(&e.what)) out.emplace_back(e.at, g->result);
    return out;
}

}  // namespace

TEST(DuelEnd, TheDuelIsOverOnceAndANewOneStartsUnfinished) {
    Duel d;
    EXPECT_TRUE(d.over());
    EXPECT_TRUE(d.isGameOver);
    EXPECT_FALSE(d.over());
    d.begin();
    EXPECT_FALSE(d.isGameOver);
    EXPECT_TRUE(d.over());
}

TEST(DuelEnd, TheResultIsReadFromBothMoralesWhenItIsDue) {
    struct Case {
        const char* name;
        int own, enemy;              // when the duel ends
        std::optional<Side> fallsLater;  // a side whose morale reaches 0 before the result is due
        Result result;
    } cases[] = {
        {"the opponent lost", 12, 0, std::nullopt, Result::Win},
        {"the own side lost", 0, 7, std::nullopt, Result::Lose},
        {"both lost at once", 0, 0, std::nullopt, Result::Draw},
        {"the other side falls meanwhile", 0, 4, Side::Remote, Result::Draw},
        {"the own side falls meanwhile", 3, 0, Side::Local, Result::Draw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel d;
        d.timeline().setNow(10.0);
        d.side(Side::Local).morale = c.own;
        d.side(Side::Remote).morale = c.enemy;
        ASSERT_TRUE(d.over());
        d.resultIn(DuelTimings::kResult);
        // a blast still to land takes the rest of a morale before the result is read
        if (c.fallsLater) d.timeline().after(1.0, [&d, s = *c.fallsLater] { d.reduceMorale(s, 99); });
        const auto told = results(d.settle());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_DOUBLE_EQ(told[0].first, 12.0);
        EXPECT_EQ(told[0].second, c.result);
    }
}

TEST(DuelEnd, ADialogsResultComesAsGivenAndADroppedDuelTellsNone) {
    Duel d;
    d.timeline().setNow(3.0);
    d.side(Side::Remote).morale = 0;  // the morales do not decide a dialog's ending
    d.resultIn(DuelTimings::kDialogResult, Result::Error);
    const auto told = results(d.settle());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_DOUBLE_EQ(told[0].first, 3.1);
    EXPECT_EQ(told[0].second, Result::Error);

    d.resultIn(DuelTimings::kResult);
    d.end();  // the screen closed first
    EXPECT_TRUE(results(d.settle()).empty());
}
