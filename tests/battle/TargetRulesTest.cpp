// The legal-target rules on the battle screen: a board, a dragged piece or hand-card token in a
// targeting mode, the pointer over a field -> the fields lit with their frames and the field
// recorded for the drop. The duel model's own test checks its targets against the same cases.
#include "mobile/sim/SimDevice.hpp"
#include "BattleFixture.hpp"

#include "mobile/Bzzz.hpp"
#include "pieces/McArrow.hpp"
#include "support/TargetCases.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using kvtest::BattleClient;
using targetcases::Piece;
using P = targetcases::Piece;

// One battle client serves every row of a table test, so the loops call clearBoard() first and
// then build the next board. The usual order is place the pieces, set the pointer or token, call
// showFields(), and compare the lit() and recorded() texts with the expected ones.
class TargetRules : public ::testing::Test {
protected:
    McGame& g() { return b.game(); }

    // The side comes from the enemy argument, not from p.enemy, so a caller can force the dragged
    // piece to be its own. A trap or dung entry goes straight into its field slot and returns
    // early; the weapon, attack and other state in its description applies to pieces only.
    std::shared_ptr<McMini> place(const Piece& p, bool enemy) {
        if (p.slot != Piece::Slot::Piece) {
            auto m = std::make_shared<McMini>(b.main(), p.id, enemy ? McMini::kModeEnemy : McMini::kModeOwn);
            g().fields_array[p.field]->place(p.slot == Piece::Slot::Trap ? McField::Slot::Trap : McField::Slot::Dung, m);
            return m;
        }
        auto m = kvtest::putPiece(b.main(), p.id, p.field, enemy, p.actionCount);
        m->smokeCounter = p.smoke;
        m->sIdWeapon = p.weapon;
        if (p.prov) m->isProvocateur = true;
        m->isHitWoman = p.hitWoman;
        // A negative attack means "keep what the piece came with"; the check also keeps a negative
        // number out of the unsigned cast.
        if (p.attack >= 0) m->setAttack(static_cast<unsigned>(p.attack));
        if (p.boom) m->startBoom();
        return m;
    }

    void clearBoard() {
        for (auto& f : g().fields_array) {
            // The piece leaves the display list while the field still refers to it, before the
            // slots are vacated.
            if (f->mini_mc) f->mini_mc->removeFromParent();
            for (McField::Slot s : {McField::Slot::Piece, McField::Slot::Trap, McField::Slot::Dung}) f->vacate(s);
            f->setFrame("hide");
        }
    }

    // A negative field stands for a pointer off the board. Field positions are in the game's own
    // coordinates, so they are converted to stage coordinates before the pointer moves.
    void pointAt(int field) {
        if (field < 0) {
            b.client.stage.pointerMove(2, 2);
            return;
        }
        const McField& f = *g().fields_array[static_cast<size_t>(field)];
        const rt::Point at = g().localToGlobal({f.x(), f.y()});
        b.client.stage.pointerMove(at.x, at.y);
    }

    // Groups field indexes by frame name and prints the groups in a fixed order, so texts compare
    // directly. Fields 5 and 6 on "put" with 9 on "fightActive" give "put:5,6 fightActive:9".
    // Frames outside the list, such as "hide" or "active", are left out.
    std::string lit() {
        static const char* order[] = {"put", "putActive", "give", "giveActive", "fight", "fightActive"};
        std::map<std::string, std::string> by;
        for (auto& f : g().fields_array) {
            auto& s = by[f->frameName()];
            s += (s.empty() ? "" : ",") + std::to_string(f->index);
        }
        std::string out;
        for (const char* name : order)
            if (!by[name].empty()) out += std::string(out.empty() ? "" : " ") + name + ":" + by[name];
        return out;
    }

    // Gives the field index and action, such as "5 put", or an empty text when no field is
    // recorded, whatever actionType holds.
    static std::string recorded(const McMini& m) {
        return m.actionField_mc ? std::to_string(m.actionField_mc->index) + " " + m.actionType : "";
    }

    BattleClient b;
};

TEST_F(TargetRules, BoardPieces) {
    for (const targetcases::BoardCase& c : targetcases::boardCases()) {
        SCOPED_TRACE(c.name);
        clearBoard();
        for (const Piece& p : c.board) place(p, p.enemy);
        // The dragged piece is always placed as the player's own, after the rest of the board.
        auto a = place(c.dragged, false);
        pointAt(c.pointer);
        g().showFields(c.mode, *a, c.isThrow);
        EXPECT_EQ(lit(), c.lit);
        EXPECT_EQ(recorded(*a), c.recorded);
        // Each call recomputes from the board: a second call over the same point agrees.
        g().showFields(c.mode, *a, c.isThrow);
        EXPECT_EQ(recorded(*a), c.recorded);
    }
}

TEST_F(TargetRules, ArrowColourFollowsWhatIsUnderThePointer) {
    struct Row { int pointer; const char* colour; };
    clearBoard();
    place(P("c3", 14), true);
    place(P("a4", 10), false);
    auto c6 = place(P("c6", 9), false);
    // The board stays the same and only the pointer moves: empty field 13, the enemy on 14, the
    // own piece on 10, then off the board. Each colour must therefore replace the one before.
    for (const Row& r : {Row{13, ""}, Row{14, "red"}, Row{10, "green"}, Row{-1, "gray"}}) {
        pointAt(r.pointer);
        g().showFields("moveFightCure", *c6);
        EXPECT_EQ(g().arrow_mc->colorNow, r.colour) << r.pointer;
    }
}

// --- hand cards: the token is the test point

class HandCardTargets : public TargetRules {
protected:
    // createMini() leaves the new token in miniDragging_mc, which is picked up here. A negative
    // overField parks it at a fixed spot instead of over a field.
    std::shared_ptr<McMini> token(const std::string& id, int overField) {
        g().createMini(id, nullptr);
        auto t = g().miniDragging_mc;
        t->cardToUnload_mc = std::make_shared<McCard>(id);
        if (overField >= 0) {
            const McField& f = *g().fields_array[static_cast<size_t>(overField)];
            // An offset of 20 on both axes is about 28 from the centre, so the match does not
            // depend on an exact hit.
            t->setPosition(f.x() + 20, f.y() - 20);  // within 65 of the centre
        } else {
            t->setPosition(384, 900);
        }
        return t;
    }
};

TEST_F(HandCardTargets, FramesByMode) {
    for (const targetcases::HandCase& c : targetcases::handCases()) {
        SCOPED_TRACE(c.name);
        clearBoard();
        for (const Piece& p : c.board) place(p, p.enemy);
        auto t = token(c.card, c.over);
        g().showFields(c.mode, *t);
        EXPECT_EQ(lit(), c.lit);
        EXPECT_EQ(recorded(*t), c.recorded);
        // The token sits on no field, so clearBoard() would not take it off the display before the
        // next case.
        t->removeFromParent();
    }
}

TEST_F(HandCardTargets, BadCopAndTrashLightNothing) {
    clearBoard();
    place(P("e5", 2), true);
    // "active" serves as a marker: clearBoard() leaves "hide", so finding "active" afterwards
    // shows that showFields() did not touch this frame.
    g().fields_array[9]->setFrame("active");
    auto e3 = token("e3", 12);
    g().showFields("put", *e3);
    EXPECT_EQ(b.toast(), "BAD COP is on the battle field!");
    EXPECT_EQ(g().fields_array[9]->frameName(), "active");  // the frames from before stay
    EXPECT_EQ(recorded(*e3), "");
    auto dear = token("e1", 12);
    g().showFields("trash", *dear);
    EXPECT_EQ(g().fields_array[9]->frameName(), "active");
    EXPECT_EQ(g().arrow_mc->colorNow, "gray");
    EXPECT_EQ(recorded(*dear), "");
}

TEST_F(HandCardTargets, OverThePileTheCardWillBeDeleted) {
    clearBoard();
    // a phone's vibrator under the desktop board
    b.main().device = std::make_shared<sim::SimDevice>(b.client.sched, &b.client.stage, "", false);
    // Built after the device is replaced, so the simulated phone is already in place when Bzzz is
    // constructed from main.
    b.main().bzzz = std::make_shared<Bzzz>(b.main());
    b.main().so->setIsVibes(true);
    auto t = token("a6", -1);
    t->setPosition(g().finish_mc->x() + 10, g().finish_mc->y() + 10);
    g().showFields("put", *t);
    // The repeated call keeps the pile in the same state but must vibrate again.
    g().showFields("put", *t);
    EXPECT_EQ(g().finish_mc->getTrash(), 2u);
    EXPECT_EQ(b.toast(), "The card will be deleted!");
    EXPECT_EQ(b.main().device->vibrator.durationsMs.size(), 2u);  // once per move over the pile
    // Time has to pass before the scale is read, here for the shrink to 0.5 and below for the
    // growth to 1.1 once the token has left the pile.
    b.advance(0.3);
    EXPECT_DOUBLE_EQ(t->scaleX(), 0.5);
    t->setPosition(384, 900);
    g().showFields("put", *t);
    EXPECT_EQ(g().finish_mc->getTrash(), 1u);
    b.advance(0.3);
    EXPECT_DOUBLE_EQ(t->scaleX(), 1.1);
}

}  // namespace
