// The check that two devices' duel models mirror each other: A's field i is B's field 15 - i with
// every side swapped, A's own side is B's opponent. It runs on the models alone.
#include "../support/DuelMirror.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using Side = Duel::Side;

// The piece stands on no board yet: the caller puts it in a slot. Values not passed keep their
// defaults, so two calls that differ only in enemy give a mirrored pair.
std::shared_ptr<DuelPiece> piece(const std::string& id, bool enemy, unsigned attack, unsigned health) {
    auto p = std::make_shared<DuelPiece>();
    p->sId = id;
    p->isEnemy = enemy;
    p->attack = attack;
    p->health = health;
    return p;
}

// The same position on both devices: on A an own a3 on field 10 with a w2 and a trap under it, an
// opponent's b2 on field 2 on B's dung; morale and points to match; A holds three cards with three
// left in its pile, B one with one left, each as the other last saw and counted them.
struct Pair {
    Duel a, b;
    std::shared_ptr<DuelPiece> a3a, a3b, b2a, b2b;

    // Each chained assignment below writes a value and the other device's view of it together. A
    // test case later breaks the match by changing one of the two.
    Pair() {
        a3a = piece("a3", false, 3, 4);
        a3b = piece("a3", true, 3, 4);
        for (auto* p : {a3a.get(), a3b.get()}) {
            p->sIdWeapon = "w2";
            p->ammoCounter = 3;
        }
        b2a = piece("b2", true, 2, 5);
        b2b = piece("b2", false, 2, 5);
        // Field i on A is 15 - i on B: 10 goes with 5 here, and further down 2 goes with 13.
        a.board.field(10).piece = a3a;
        b.board.field(5).piece = a3b;
        a.board.field(10).trap = piece("z7", false, 0, 0);
        b.board.field(5).trap = piece("z7", true, 0, 0);
        a.board.field(2).piece = b2a;
        b.board.field(13).piece = b2b;
        auto dungA = piece("z8", true, 0, 0), dungB = piece("z8", false, 0, 0);
        dungA->countShit = dungB->countShit = 2;
        a.board.field(2).dung = dungA;
        b.board.field(13).dung = dungB;
        a.side(Side::Local).morale = b.side(Side::Remote).morale = 40;
        a.side(Side::Remote).morale = b.side(Side::Local).morale = 25;
        a.side(Side::Local).points = b.side(Side::Remote).points = 7;
        a.deck.set({"a3", "b2", "z7", "e9", "c4", "a1"});
        for (size_t k : {0, 1, 2}) a.deck.hold(k);
        // Places 0 to 2 are drawn, so the next to draw is 3 and 6 - 3 = 3 cards are left, the pile
        // B has on record below.
        a.nextIndex = 3;
        b.side(Side::Remote).handCount = 3;
        b.side(Side::Remote).restCard = 3;
        b.side(Side::Remote).revealedHand = {"a3", "b2", "z7"};
        b.deck.set({"d1", "e2"});
        b.deck.hold(0);
        // Likewise 2 - 1 = 1 card is left in B's pile.
        b.nextIndex = 1;
        a.side(Side::Remote).handCount = 1;
        a.side(Side::Remote).restCard = 1;
        a.side(Side::Remote).revealedHand = {"d1"};
    }
};

struct MirrorCase {
    const char* what;
    // Gets a fresh Pair after both turns are set, so it may change the turns as well.
    std::function<void(Pair&)> change;
    // Whether A is on turn, as both devices have it before the change. It matters because action
    // state and points are compared for the side on turn, and the hand against its last sight for
    // the side that waits.
    bool aTurn;
    std::string expected;  // a line the check must print; "" for none at all
};

}  // namespace

// Field numbers in the expected lines are A's, even where the change is on B: a trap changed on
// B's field 5 is reported as field 10.
TEST(DuelMirror, FindsEveryDifferenceOfTheModels) {
    const MirrorCase cases[] = {
        {"the same position", [](Pair&) {}, true, ""},
        {"another stat", [](Pair& p) { p.a3b->health = 3; }, true, "model field 10: A[a3 3/4 w2x3 ac0 trap] B[a3 3/3 w2x3 ac0 trap]"},
        {"throws left", [](Pair& p) { p.a3b->ammoCounter = 2; }, true, "model field 10"},
        {"a side not swapped", [](Pair& p) { p.b2b->isEnemy = true; }, true, "model field 2"},
        {"a piece on the unturned field", [](Pair& p) { std::swap(p.b.board.field(13).piece, p.b.board.field(2).piece); },
         true, "model field 2"},
        {"a trap of the wrong side", [](Pair& p) { p.b.board.field(5).trap->isEnemy = false; }, true, "model field 10"},
        {"dung older on one device", [](Pair& p) { p.b.board.field(13).dung->countShit = 3; }, true, "model field 2"},
        {"a mark", [](Pair& p) { p.a3a->smokeCounter = 1; }, true, "model field 10"},
        {"a dead piece still in its slot counts as gone", [](Pair& p) {
             // A marks its a3 dead while B has already emptied the slot; the trap under it stays
             // on both.
             p.a3a->isDeath = true;
             p.b.board.field(5).piece.reset();
         }, true, ""},
        {"the action state while its owner is on turn", [](Pair& p) { p.a3a->actionCount = 2; }, true, "model field 10"},
        {"the action state while its owner waits", [](Pair& p) { p.a3a->actionCount = 2; }, false, ""},
        {"own morale", [](Pair& p) { p.a.side(Side::Local).morale = 39; }, true, "model A morale / B's view: 39 vs 40"},
        {"the opponent's morale", [](Pair& p) { p.a.side(Side::Remote).morale = 26; }, true, "model B morale / A's view: 25 vs 26"},
        {"points of the side on turn", [](Pair& p) { p.b.side(Side::Remote).points = 6; }, true, "model A points / B's view"},
        {"points of the side that waits", [](Pair& p) { p.b.side(Side::Remote).points = 6; }, false, ""},
        {"both on turn", [](Pair& p) { p.b.setTurn(Side::Local); }, true, "model A on turn / B's view: 1 vs 0"},
        {"neither on turn", [](Pair& p) { p.a.setTurn(Side::Remote); }, true, "model A on turn / B's view: 0 vs 1"},
        {"a back too many", [](Pair& p) { p.b.side(Side::Remote).handCount = 4; }, true, "model A hand / B's count: 3 vs 4"},
        {"a back missing on A", [](Pair& p) { p.a.side(Side::Remote).handCount = 0; }, false, "model B hand / A's count"},
        {"a hand past the limit shows as full", [](Pair& p) {
             // Eight cards are held, yet B counts 7 backs and the check accepts it. Nine cards
             // less the eight drawn leave 1 in the pile. A is on turn, so the old revealed hand is
             // not compared.
             p.a.deck.set({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"});
             for (size_t k = 0; k < 8; ++k) p.a.deck.hold(k);
             p.a.nextIndex = 8;
             p.b.side(Side::Remote).handCount = 7;
             p.b.side(Side::Remote).restCard = 1;
         }, true, ""},
        {"a pile reported wrong", [](Pair& p) { p.b.side(Side::Remote).restCard = 2; }, true, "model A pile / B's report: 3 vs 2"},
        {"a pile of four or more reports 4", [](Pair& p) {
             // With one card drawn, 6 - 1 = 5 are left, which B has on record as 4. Places 1 and 2
             // leave the hand too, so that it matches the single back B counts.
             p.a.nextIndex = 1;
             p.a.deck.release(1);
             p.a.deck.release(2);
             p.b.side(Side::Remote).handCount = 1;
             p.b.side(Side::Remote).restCard = 4;
         }, true, ""},
        {"a pile not reported yet", [](Pair& p) { p.b.side(Side::Remote).restCard = DuelSide::kPileUnknown; }, true, ""},
        {"a waiting hand unlike its last sight", [](Pair& p) { p.b.side(Side::Remote).revealedHand = {"a3", "z7", "b2"}; },
         false, "model A hand / B's last sight: [a3,b2,z7] vs [a3,z7,b2]"},
        {"a waiting hand with a card more", [](Pair& p) { p.a.side(Side::Remote).revealedHand = {"d1", "e2"}; }, true,
         "model B hand / A's last sight"},
        {"the hand on turn changes after its last sight", [](Pair& p) { p.b.side(Side::Remote).revealedHand = {"a3"}; },
         true, ""},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        Pair p;
        // The two devices name the same side differently: A on turn is Local on A and Remote on B.
        p.a.setTurn(c.aTurn ? Side::Local : Side::Remote);
        p.b.setTurn(c.aTurn ? Side::Remote : Side::Local);
        c.change(p);
        const std::string diff = kvtest::duelMirrorDiff(p.a, p.b);
        // An empty expectation needs a branch of its own, since find with an empty string matches
        // any report. Otherwise one matching stretch of text is enough, and the report may hold
        // further lines.
        if (std::string(c.expected).empty())
            EXPECT_EQ(diff, "");
        else
            EXPECT_NE(diff.find(c.expected), std::string::npos) << diff;
    }
}
