// The legal-target rules: a board, a dragged piece or hand-card token in a targeting mode, the
// pointer over a field -> the fields lit with their frames and the field recorded for the drop.
#include "mobile/sim/SimDevice.hpp"
#include "BattleFixture.hpp"

#include "mobile/Bzzz.hpp"
#include "pieces/McArrow.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using kvtest::BattleClient;

// One piece on the board; `enemy` is seen from the device that drags.
struct Piece {
    Piece(const char* i, unsigned f) : id(i), field(f) {}
    const char* id;
    unsigned field;
    bool enemy = true;
    unsigned smoke = 0;
    const char* weapon = "";
    bool prov = false;  // made an instigator (a1, a3, b2, b8, c5 and d5 are by their card)
    bool hitWoman = false;
    int attack = -1;    // the effective attack when set
    unsigned actionCount = 0;
    bool boom = false;  // an e9 that has started to explode

    Piece own() const { Piece p = *this; p.enemy = false; return p; }
    Piece smoking(unsigned n) const { Piece p = *this; p.smoke = n; return p; }
    Piece with(const char* w) const { Piece p = *this; p.weapon = w; return p; }
    Piece instigator() const { Piece p = *this; p.prov = true; return p; }
    Piece afterHittingAWoman() const { Piece p = *this; p.hitWoman = true; return p; }
    Piece attacking(int a) const { Piece p = *this; p.attack = a; return p; }
    Piece acted(unsigned n) const { Piece p = *this; p.actionCount = n; return p; }
    Piece exploding() const { Piece p = *this; p.boom = true; return p; }
};
using P = Piece;

struct Case {
    const char* name;
    std::vector<Piece> board;
    Piece dragged;  // always the local player's
    const char* mode;
    int pointer;           // the field under the pointer, -1 none
    const char* lit;       // "frame:fields ..." in the order put, putActive, give, giveActive, fight, fightActive
    const char* recorded;  // "field type" or ""
    bool isThrow = false;
};

class TargetRules : public ::testing::Test {
protected:
    McGame& g() { return b.game(); }

    std::shared_ptr<McMini> place(const Piece& p, bool enemy) {
        auto m = kvtest::putPiece(b.main(), p.id, p.field, enemy, p.actionCount);
        m->smokeCounter = p.smoke;
        m->sIdWeapon = p.weapon;
        if (p.prov) m->isProvocateur = true;
        m->isHitWoman = p.hitWoman;
        if (p.attack >= 0) m->setAttack(static_cast<unsigned>(p.attack));
        if (p.boom) m->startBoom();
        return m;
    }

    void clearBoard() {
        for (auto& f : g().fields_array) {
            if (f->mini_mc) f->mini_mc->removeFromParent();
            for (McField::Slot s : {McField::Slot::Piece, McField::Slot::Trap, McField::Slot::Dung}) f->vacate(s);
            f->setFrame("hide");
        }
    }

    void pointAt(int field) {
        if (field < 0) {
            b.client.stage.pointerMove(2, 2);
            return;
        }
        const McField& f = *g().fields_array[static_cast<size_t>(field)];
        const rt::Point at = g().localToGlobal({f.x(), f.y()});
        b.client.stage.pointerMove(at.x, at.y);
    }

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

    static std::string recorded(const McMini& m) {
        return m.actionField_mc ? std::to_string(m.actionField_mc->index) + " " + m.actionType : "";
    }

    BattleClient b;
};

TEST_F(TargetRules, BoardPieces) {
    const std::vector<Case> cases = {
        // --- who may attack whom (second pass), the dragged piece on 9, the target on 10
        {"man on man", {P("c3", 10)}, P("a6", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"men do not attack women", {P("a4", 10)}, P("a6", 9), "fight", 10, "", ""},
        {"women attack women", {P("a4", 10)}, P("a4", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"a woman does not attack b7", {P("b7", 10)}, P("a4", 9), "fight", 10, "", ""},
        {"animals attack women", {P("a4", 10)}, P("b1", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"a2 attacks women", {P("a4", 10)}, P("a2", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"e9 attacks women", {P("a4", 10)}, P("e9", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"d8 attacks a woman until it hit one", {P("a4", 10)}, P("d8", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"d8 after hitting a woman", {P("a4", 10)}, P("d8", 9).afterHittingAWoman(), "fight", 10, "", ""},
        {"only animals, a2 and e9 attack the DOC", {P("b4", 10)}, P("a6", 9), "fight", 10, "", ""},
        {"a woman does not attack the DOC", {P("b4", 10)}, P("a4", 9), "fight", 10, "", ""},
        {"an animal attacks the DOC", {P("b4", 10)}, P("b1", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"e9 attacks the DOC", {P("b4", 10)}, P("e9", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"smoke shields from a man", {P("c3", 10).smoking(2)}, P("a6", 9), "fight", 10, "", ""},
        {"smoke does not shield from an animal", {P("c3", 10).smoking(2)}, P("b1", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"smoke does not shield from d7", {P("c3", 10).smoking(2)}, P("d7", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"c5 attacks a smoking d6", {P("d6", 10).smoking(1)}, P("c5", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"a8 attacks a smoking b7", {P("b7", 10).smoking(1)}, P("a8", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"e8 only for level 5", {P("e8", 10)}, P("a6", 9), "fight", 10, "", ""},
        {"e8 for a level-5 piece", {P("e8", 10)}, P("e2", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"e8 for an animal", {P("e8", 10)}, P("b1", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"own pieces are no targets", {P("c3", 10).own()}, P("a6", 9), "fight", 10, "", ""},
        // --- instigators first
        {"an instigator takes every attack", {P("c3", 10), P("a1", 14)}, P("a6", 9), "fight", 10, "fight:14", ""},
        {"a smoking instigator forces nothing", {P("c3", 10), P("a1", 14).smoking(1)}, P("a6", 9), "fight", 10,
         "fightActive:10", "10 fight"},
        {"an animal may attack the smoking instigator", {P("c3", 10), P("a1", 14).smoking(1)}, P("b1", 9), "fight", 14,
         "fight:10 fightActive:14", "14 fight"},
        {"an instigator e8 forces only who may hit it", {P("c3", 10), P("e8", 14).instigator()}, P("a6", 9), "fight", 10,
         "fightActive:10", "10 fight"},
        {"a thrower sees only the instigators anywhere", {P("c3", 10), P("a1", 0)}, P("a6", 9).with("w9"), "fight", 0,
         "fightActive:0", "0 fight", true},
        {"a thrower reaches the whole board", {P("c3", 0), P("b6", 3)}, P("a6", 9).with("w2"), "fight", 3,
         "fight:0 fightActive:3", "3 fight", true},
        {"w14 at attack 1 reaches nothing", {P("c3", 10)}, P("a6", 9).with("w14").attacking(1), "fight", 10, "", "",
         true},
        {"w14 at attack 2 reaches one step", {P("c3", 10), P("b6", 11)}, P("a6", 9).with("w14").attacking(2), "fight",
         10, "fightActive:10", "10 fight", true},
        {"w14 at attack 10 reaches every field", {P("c3", 3)}, P("a6", 12).with("w14").attacking(10), "fight", 3,
         "fightActive:3", "3 fight", true},
        {"with a9 on the board the dogs attack only dogs",
         {P("a9", 12).own(), P("c3", 10), P("c1", 14).smoking(1), P("a1", 5)}, P("b1", 9), "fight", 14,
         "fightActive:14", "14 fight"},
        // --- moves
        {"d2 moves one step", {}, P("d2", 9), "moveFight", 13, "put:5,6,8,10,14 putActive:13", "13 move"},
        {"move fields skip pieces and dung, not traps", {P("c3", 10).own()}, P("a6", 9), "m", 14,
         "put:5,6,8,13 putActive:14", "14 move"},
        {"a man beside an opponent's b5 moves beside her", {P("b5", 10)}, P("a6", 9), "move", 15,
         "put:6,7,11,14 putActive:15", "15 move"},
        {"with two b5 the lower field holds", {P("b5", 5), P("b5", 10)}, P("a6", 9), "move", -1, "put:0,1,4,6,8", ""},
        {"a2 walks free beside b5", {P("b5", 10)}, P("a2", 9), "m", -1, "put:5,6,8,13,14", ""},
        // an exploding e9 is out of play but holds its field until it is gone
        {"an exploding e9's field is no move field", {P("e9", 10).own().exploding()}, P("a6", 9), "m", 10,
         "put:5,6,8,13,14", ""},
        {"an exploding e9 is no target and no move field", {P("e9", 10).exploding()}, P("a6", 9), "mFight", 10,
         "put:5,6,8,13,14", ""},
        {"an own b5 holds nobody", {P("b5", 10).own()}, P("a6", 9), "m", -1, "put:5,6,8,13,14", ""},
        // --- cures, boosts, gifts
        {"c8 heals own pieces but animals", {P("a4", 10).own(), P("b1", 14).own(), P("c3", 5)},
         P("c8", 9), "cure", 10, "giveActive:10", "10 cure"},
        {"c6 boosts beside it, attacks too", {P("c3", 10).own(), P("b6", 14)}, P("c6", 9), "mFightCure", 10,
         "put:5,6,8,13 giveActive:10 fight:14", "10 cureD"},
        {"c6 boosts nobody while an instigator is in reach", {P("c3", 10).own(), P("a1", 14)}, P("c6", 9),
         "mFightCure", 10, "put:5,6,8,13 fight:14", ""},
        {"b9 hands items to both sides", {P("c3", 10).own(), P("b6", 14), P("e9", 13).own()},
         P("b9", 9), "mGive", 14, "put:5,6,8 give:10 fightActive:14", "14 giveM"},
        {"b9 beside an armed instigator has no gift target", {P("c3", 10).own(), P("a1", 14).with("w1")},
         P("b9", 9), "mGive", 10, "put:5,6,8,13", ""},
        {"nothing under the pointer records nothing", {P("c3", 10)}, P("a6", 9), "mFight", -1,
         "put:5,6,8,13,14 fight:10", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearBoard();
        for (const Piece& p : c.board) place(p, p.enemy);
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
    for (const Row& r : {Row{13, ""}, Row{14, "red"}, Row{10, "green"}, Row{-1, "gray"}}) {
        pointAt(r.pointer);
        g().showFields("moveFightCure", *c6);
        EXPECT_EQ(g().arrow_mc->colorNow, r.colour) << r.pointer;
    }
}

// --- hand cards: the token is the test point

class HandCardTargets : public TargetRules {
protected:
    std::shared_ptr<McMini> token(const std::string& id, int overField) {
        g().createMini(id, nullptr);
        auto t = g().miniDragging_mc;
        t->cardToUnload_mc = std::make_shared<McCard>(id);
        if (overField >= 0) {
            const McField& f = *g().fields_array[static_cast<size_t>(overField)];
            t->setPosition(f.x() + 20, f.y() - 20);  // within 65 of the centre
        } else {
            t->setPosition(384, 900);
        }
        return t;
    }
};

TEST_F(HandCardTargets, FramesByMode) {
    struct HandCase {
        const char* name;
        std::vector<Piece> board;
        const char* card;
        const char* mode;
        int over;
        const char* lit;
        const char* recorded;
    };
    const std::vector<HandCase> cases = {
        {"characters go to the free fields of the own half", {P("c3", 13).own(), P("b6", 2)}, "a6", "put", 12,
         "put:8,9,10,11,14,15 putActive:12", "12 put"},
        {"a taken field under the token records nothing", {P("c3", 13).own()}, "a6", "put", 13,
         "put:8,9,10,11,12,14,15", ""},
        {"an exploding e9's field takes no piece", {P("e9", 13).own().exploding()}, "a6", "put", 13,
         "put:8,9,10,11,12,14,15", ""},
        {"nor a piece going anywhere", {P("e9", 5).exploding()}, "a7", "putAllEmptyAndTrap", 5,
         "put:0,1,2,3,4,6,7,8,9,10,11,12,13,14,15", ""},
        {"a7 goes to any free field", {P("c3", 13).own(), P("b6", 2)}, "a7", "putAllEmptyAndTrap", 1,
         "put:0,3,4,5,6,7,8,9,10,11,12,14,15 putActive:1", "1 put"},
        {"z16 lights every field red", {}, "z16", "putAllRed", 5, "fight:0,1,2,3,4,6,7,8,9,10,11,12,13,14,15 fightActive:5",
         "5 put"},
        {"weapons to own pieces that can carry one",
         {P("c3", 9).own(), P("b1", 10).own(), P("b6", 11).own().with("w1"), P("c4", 5)},
         "w1", "give", 9, "giveActive:9", "9 give"},
        {"bribery to the opponent's people", {P("c3", 5), P("b1", 6), P("c7", 7), P("b6", 4).smoking(1), P("c4", 9).own()},
         "z2", "giveBribery", 5, "giveActive:5", "5 give"},
        {"a muzzle for any animal without a weapon", {P("b1", 5), P("c1", 9).own(), P("c3", 6)}, "w13",
         "giveMuzzle", -1, "give:5,9", ""},
        {"z5 also reaches the DOC", {P("b4", 5), P("e9", 6), P("b1", 7)}, "z5", "give7", 5, "giveActive:5", "5 give"},
        {"z3 does not reach the DOC", {P("b4", 5), P("c3", 6)}, "z3", "give7", 5, "give:6", ""},
        {"z19 for own people done this turn", {P("c3", 9).own().acted(2), P("c4", 10).own()},
         "z19", "giveMyManGray", 9, "giveActive:9", "9 give"},
        {"z13 for own men who are no instigators", {P("c3", 9).own(), P("a1", 10).own(), P("a4", 11).own()},
         "z13", "giveMyMenNoP", -1, "give:9", ""},
        {"the drunk driver takes the row under the token", {}, "z14", "putDriver", 6,
         "fight:0,1,2,3,8,9,10,11,12,13,14,15 fightActive:4,5,6,7", "4 putDriver"},
        {"the drunk driver off the board", {}, "z14", "putDriver", -1,
         "fight:0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", ""},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearBoard();
        for (const Piece& p : c.board) place(p, p.enemy);
        auto t = token(c.card, c.over);
        g().showFields(c.mode, *t);
        EXPECT_EQ(lit(), c.lit);
        EXPECT_EQ(recorded(*t), c.recorded);
        t->removeFromParent();
    }
}

TEST_F(HandCardTargets, TrapsBlockOnlyAnotherTrap) {
    clearBoard();
    g().fields_array[12]->place(McField::Slot::Trap, std::make_shared<McMini>(b.main(), "z7", McMini::kModeOwn));
    g().fields_array[13]->place(McField::Slot::Dung, std::make_shared<McMini>(b.main(), "z8", McMini::kModeOwn));
    auto character = token("a6", 12);
    g().showFields("put", *character);
    EXPECT_EQ(lit(), "put:8,9,10,11,14,15 putActive:12");
    EXPECT_EQ(recorded(*character), "12 put");
    auto trap = token("z7", 12);
    g().showFields("put", *trap);
    EXPECT_EQ(lit(), "put:8,9,10,11,14,15");
    EXPECT_EQ(recorded(*trap), "");
}

TEST_F(HandCardTargets, BadCopAndTrashLightNothing) {
    clearBoard();
    place(P("e5", 2), true);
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
    b.main().bzzz = std::make_shared<Bzzz>(b.main());
    b.main().so->setIsVibes(true);
    auto t = token("a6", -1);
    t->setPosition(g().finish_mc->x() + 10, g().finish_mc->y() + 10);
    g().showFields("put", *t);
    g().showFields("put", *t);
    EXPECT_EQ(g().finish_mc->getTrash(), 2u);
    EXPECT_EQ(b.toast(), "The card will be deleted!");
    EXPECT_EQ(b.main().device->vibrator.durationsMs.size(), 2u);  // once per move over the pile
    b.advance(0.3);
    EXPECT_DOUBLE_EQ(t->scaleX(), 0.5);
    t->setPosition(384, 900);
    g().showFields("put", *t);
    EXPECT_EQ(g().finish_mc->getTrash(), 1u);
    b.advance(0.3);
    EXPECT_DOUBLE_EQ(t->scaleX(), 1.1);
}

}  // namespace
