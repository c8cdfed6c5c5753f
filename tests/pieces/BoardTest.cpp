// The board as the pieces use it: the field centres against the grid's distances, the hit test of
// a field, and the highlight states of McField.
#include "PieceFixture.hpp"

#include "core/BoardGeometry.hpp"
#include "core/Jux.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using kvtest::PieceClient;

// A move of two fields is told by the pixel distance of the field centres: above 200 exactly when
// the fields are two or more steps apart.
TEST(BoardGeometry, TwoFieldsApartByPixelsExactlyWhenTwoStepsApart) {
    for (unsigned a = 0; a < 16; ++a)
        for (unsigned b = 0; b < 16; ++b) {
            const auto p = BoardGeometry::fieldPosition(a), q = BoardGeometry::fieldPosition(b);
            const double pixels = Jux::distance2points(p.x, q.x, p.y, q.y);
            EXPECT_EQ(pixels > 200, BoardGeometry::fieldsDistance(a, b) >= 2) << a << "," << b << ": " << pixels;
        }
}

TEST(BoardGeometry, FieldCentresAreFarEnoughApartForOneFieldUnderAPoint) {
    for (unsigned a = 0; a < 16; ++a)
        for (unsigned b = a + 1; b < 16; ++b) {
            const auto p = CONST::fieldPosition(a), q = CONST::fieldPosition(b);
            EXPECT_GE(std::hypot(p.x - q.x, p.y - q.y), 153.0) << a << "," << b;
        }
}

TEST(McFieldTest, BuiltAtItsCentreHiddenAndWithoutTouches) {
    PieceClient c;
    const double ys[] = {300, 434, 574, 708};
    const double even[] = {193, 349, 503, 659}, odd[] = {113, 269, 424, 578};
    for (unsigned i = 0; i < 16; ++i) {
        McField& f = c.field(i);
        EXPECT_EQ(f.index, i);
        EXPECT_EQ(f.x(), (i / 4) % 2 ? odd[i % 4] : even[i % 4]);
        EXPECT_EQ(f.y(), ys[i / 4]);
        EXPECT_EQ(f.frameName(), "hide");
        EXPECT_FALSE(f.mcFC->visible() || f.mcFD->visible() || f.mcPut->visible());
    }
    // the board lies beneath the arrow, and fields never take a touch away from a piece
    EXPECT_LT(c.game().childIndex(&c.field(15)), c.game().childIndex(c.game().arrow_mc.get()));
    EXPECT_EQ(c.client.stage.hitTest({193, 300}), nullptr);
}

TEST(McFieldTest, IsOverFieldCountsExactly65) {
    PieceClient c;
    McField& f = c.field(9);  // (349, 574)
    struct Case { double dx, dy; bool over; } cases[] = {
        {65, 0, true}, {0, -65, true}, {39, 52, true}, {65.5, 0, false}, {0, 65.01, false}, {-46.5, -46.5, false}};
    for (auto k : cases) EXPECT_EQ(Jux::isOverField(f, f.x() + k.dx, f.y() + k.dy), k.over) << k.dx << "," << k.dy;
}

TEST(McFieldTest, SetFrameShowsEachStateWithItsColour) {
    PieceClient c;
    McField& f = c.field(5);
    struct Case {
        const char* state;
        bool fc, fd, put;
        double hue, sat;  // of the shown ring; 0/1 means plain
    } cases[] = {
        {"active", true, false, false, 0, 1},      {"put", false, true, false, 0, 1},
        {"putActive", false, true, true, 0, 1},    {"give", false, true, false, 265, 1},
        {"giveActive", true, false, false, 265, 1}, {"fight", false, true, false, 160, 2},
        {"fightActive", true, false, false, 160, 2}, {"put", false, true, false, 0, 1},
    };
    for (const auto& k : cases) {
        f.setFrame(k.state);
        EXPECT_EQ(f.frameName(), k.state);
        EXPECT_EQ(f.mcFC->visible(), k.fc) << k.state;
        EXPECT_EQ(f.mcFD->visible(), k.fd) << k.state;
        EXPECT_EQ(f.mcPut->visible(), k.put) << k.state;
        rt::Shape& ring = k.fc ? *f.mcFC : *f.mcFD;
        const rt::ColorAdjust adj = ring.colorAdjust().value_or(rt::ColorAdjust{});
        EXPECT_EQ(adj.hue, k.hue) << k.state;
        EXPECT_EQ(adj.saturation, k.sat) << k.state;
    }
    f.setFrame();
    EXPECT_EQ(f.frameName(), "hide");
    EXPECT_FALSE(f.mcFC->visible() || f.mcFD->visible() || f.mcPut->visible());
}

TEST(McFieldTest, TheCurrentStateAndUnknownNamesChangeNothing) {
    PieceClient c;
    McField& f = c.field(2);
    f.setFrame("fight");
    f.mcFD->setVisible(false);  // a change the field would undo if it redrew
    f.setFrame("fight");
    EXPECT_FALSE(f.mcFD->visible());
    f.setFrame("sparkle");
    EXPECT_EQ(f.frameName(), "fight");
}

TEST(McFieldTest, ClearReleasesPieceTrapAndDung) {
    PieceClient c;
    auto piece = c.put("a3", 10);
    auto trap = std::make_shared<McMini>(c.main(), "z7", McMini::kModeEnemy);
    auto dung = std::make_shared<McMini>(c.main(), "z8", McMini::kModeOwn);
    McField& f = c.field(10);
    f.place(McField::Slot::Trap, trap);
    f.place(McField::Slot::Dung, dung);
    c.game().addChild(trap);
    c.game().addChild(dung);
    f.setFrame("active");
    f.clear();
    EXPECT_FALSE(f.mini_mc || f.trap_mc || f.shit_mc);
    for (auto* p : {piece.get(), trap.get(), dung.get()}) {
        EXPECT_TRUE(p->isUnloading);
        EXPECT_EQ(p->parent(), nullptr);
    }
    EXPECT_EQ(f.frameName(), "hide");
    // clearing the board kills nobody: no morale moves
    EXPECT_EQ(c.game().morale_mc->morale, 66);
}

// A new duel on the same battle screen starts its model afresh; a piece of the last duel that a
// pending call still holds keeps its record through its own share of it, so the call reads what the
// piece was, not freed memory (the sanitizer build checks the reads).
TEST(McFieldTest, APieceKeptByAPendingCallOutlivesANewDuel) {
    PieceClient c;
    McGame& g = c.game();
    auto piece = c.put("a3", 10);
    piece->sIdWeapon = "w2";
    const std::weak_ptr<DuelPiece> record = piece->piece();
    ASSERT_EQ(g.duel().board.field(10).piece, piece->piece());
    int target = 0;  // a timer owner of its own: the battle's end cancels only the battle's calls
    std::string seen;
    c.main().sched().schedule(&target, "late", 10, [piece, &seen] {
        seen = piece->sId + " " + piece->sIdWeapon + " " + std::to_string(piece->health());
    });
    const std::string before = piece->sId + " " + piece->sIdWeapon + " " + std::to_string(piece->health());
    piece.reset();
    g.hide();
    g.show();
    for (unsigned i = 0; i < DuelBoard::kFields; ++i) {
        const DuelField& f = g.duel().board.field(i);
        EXPECT_FALSE(f.piece || f.trap || f.dung) << i;
    }
    EXPECT_FALSE(record.expired()) << "the pending call still holds the piece, and the piece its record";
    c.client.advance(11);
    EXPECT_EQ(seen, before);
    EXPECT_TRUE(record.expired()) << "the record goes with the last piece holding it";
}
