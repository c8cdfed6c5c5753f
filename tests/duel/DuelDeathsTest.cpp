// A death in the duel model: the slot freed and the death shown before anything follows from it,
// then the losses a piece that stood alive on the board brings, once, in their order.
#include "duel/Duel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Side = Duel::Side;

// A duel whose hooks and viewer write what they are told, in order, into one log.
struct Board {
    struct Hooks final : Duel::DeathHooks {
        std::vector<std::string>& log;
        explicit Hooks(std::vector<std::string>& l) : log(l) {}
        void moraleLost(Side s, unsigned n) override {
            log.push_back(std::string(s == Side::Local ? "own" : "opponent's") + " morale -" + std::to_string(n));
        }
        void achievement(const char* key) override { log.push_back(std::string("achievement ") + key); }
        void lastWill(const std::shared_ptr<DuelPiece>& p) override { log.push_back("last will of " + p->sId); }
    };

    Duel duel;
    std::vector<std::string> log;
    Hooks hooks{log};

    Board() {
        duel.setViewer([this] {
            for (const DuelEvent& e : duel.takeEvents())
                if (const auto* d = std::get_if<DuelEvents::Died>(&e.what))
                    log.push_back("shown death of " + d->piece->sId + (slotHolds(d->piece) ? " still standing" : ""));
        });
    }
    bool slotHolds(const std::shared_ptr<DuelPiece>& p) const {
        for (unsigned i = 0; i < DuelBoard::kFields; ++i)
            if (duel.board.field(i).piece == p) return true;
        return false;
    }
    std::shared_ptr<DuelPiece> piece(const std::string& id, unsigned level, bool enemy, int field) {
        auto p = std::make_shared<DuelPiece>();
        p->sId = id;
        p->level = level;
        p->isEnemy = enemy;
        p->field = field;
        if (field >= 0) duel.board.field(static_cast<unsigned>(field)).piece = p;
        return p;
    }
    // It is hit to 0 and its death taken.
    void kill(const std::shared_ptr<DuelPiece>& p, unsigned healthBefore = 4) {
        p->health = healthBefore;
        const HealthStored s = p->setHealth(0);
        ASSERT_TRUE(s.died);
        duel.applyDeath(p, s.wasAlive, hooks);
    }
};

}  // namespace

TEST(DuelDeaths, APieceThatStoodAliveCostsItsLevelOnceAfterItsDeathIsShown) {
    struct Case {
        const char* name;
        std::string id;
        unsigned level;
        bool enemy;
        std::vector<std::string> wantLog;
        unsigned wantKill, wantDead;
    };
    const Case cases[] = {
        {"OwnPiece", "c3", 3, false, {"shown death of c3", "own morale -3"}, 0, 1},
        {"OpponentsPieceIsAKillAndTheFirstIsAnAchievement",
         "b2", 2, true, {"shown death of b2", "opponent's morale -2", "achievement pierwszaKrew"}, 1, 0},
        {"OwnC4LeavesItsLastWillAfterTheLoss", "c4", 3, false, {"shown death of c4", "own morale -3", "last will of c4"}, 0, 1},
        {"OpponentsC4Too",
         "c4", 3, true,
         {"shown death of c4", "opponent's morale -3", "achievement pierwszaKrew", "last will of c4"}, 1, 0},
        {"AnE9IsCountedByItsExplosion", "e9", 5, false, {"shown death of e9"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        auto p = b.piece(c.id, c.level, c.enemy, 9);
        b.kill(p);
        EXPECT_EQ(b.duel.board.field(9).piece, nullptr);
        EXPECT_EQ(p->field, 9);  // where it died stays known to its pictures
        EXPECT_EQ(b.log, c.wantLog);
        EXPECT_EQ(b.duel.stats().kill, c.wantKill);
        EXPECT_EQ(b.duel.stats().dead, c.wantDead);
        // a second death of the same record is shown, but costs nothing more
        b.log.clear();
        b.duel.applyDeath(p, true, b.hooks);
        EXPECT_EQ(b.log, std::vector<std::string>{"shown death of " + c.id});
        EXPECT_EQ(b.duel.stats().kill + b.duel.stats().dead, c.wantKill + c.wantDead);
    }
}

TEST(DuelDeaths, APieceNotStandingAliveOnTheBoardCostsNothing) {
    struct Case {
        const char* name;
        int field;          // where it stands, -1 off the board
        bool otherInSlot;   // its field's slot holds another piece
        unsigned healthBefore;
        bool alreadyTaken;  // its death was taken before (an explosion counts its own)
    };
    const Case cases[] = {
        {"OffTheBoard", -1, false, 4, false},
        {"ItsFieldHeldByAnother", 5, true, 4, false},
        {"NeverStoodAlive", 5, false, 0, false},
        {"DeathAlreadyTaken", 5, false, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        auto p = b.piece("c3", 3, true, c.otherInSlot ? -1 : c.field);
        p->field = c.field;
        std::shared_ptr<DuelPiece> other;
        if (c.otherInSlot) other = b.piece("a1", 1, false, c.field);
        p->deathApplied = c.alreadyTaken;
        b.kill(p, c.healthBefore);
        EXPECT_EQ(b.log, std::vector<std::string>{"shown death of c3"});
        EXPECT_EQ(b.duel.stats().kill, 0u);
        if (c.field >= 0) {
            EXPECT_EQ(b.duel.board.field(static_cast<unsigned>(c.field)).piece, other);
        }
    }
}

// Without a viewer (a model alone) the death waits with the other events for whoever takes them.
TEST(DuelDeaths, WithoutAViewerTheDeathIsHandedOverWithTheEvents) {
    Duel duel;
    std::vector<std::string> log;
    Board::Hooks hooks(log);
    auto p = std::make_shared<DuelPiece>();
    p->sId = "a1";
    p->level = 1;
    p->field = 3;
    p->health = 2;
    duel.board.field(3).piece = p;
    duel.applyDeath(p, p->setHealth(0).wasAlive, hooks);
    const std::vector<DuelEvent> events = duel.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<DuelEvents::Died>(events[0].what));
    EXPECT_EQ(std::get<DuelEvents::Died>(events[0].what).piece, p);
    EXPECT_EQ(log, std::vector<std::string>{"own morale -1"});
}
