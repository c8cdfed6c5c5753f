/*
 * Plays whole pointer gestures against pieces on a battle board and checks what comes out of them:
 * drag flags, the description, the arrow, toast texts and the command strings gathered by
 * b.sent(). Tests build a fresh Board, put pieces on numbered fields and then press, move and
 * release, mostly through Pointer, with b.advance passing the time that hold delays need. Order
 * matters in a gesture, because a release acts on the target, action or arrow colour left by the
 * moves before it.
 */
#include "BoardFixture.hpp"

#include "core/McToast.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McDesc.hpp"

#include <gtest/gtest.h>

using kvtest::Board;

namespace {

// Keeps the last pointer position, so that moveBy can be relative and up releases where the
// previous event happened. Start with down or moveTo: with {b, {}} the position is not yet on a
// piece. It holds the Board by reference and must not outlive it.
struct Pointer {
    Board& b;
    rt::Point at;
    void down(rt::DisplayObject& d) {
        at = b.client.centreOf(d);
        b.client.stage.pointerDown(at.x, at.y);
    }
    void moveBy(double dx, double dy) {
        at = {at.x + dx, at.y + dy};
        b.client.stage.pointerMove(at.x, at.y);
    }
    void moveTo(rt::DisplayObject& d) {
        at = b.client.centreOf(d);
        b.client.stage.pointerMove(at.x, at.y);
    }
    void up() { b.client.stage.pointerUp(at.x, at.y); }
};

// Reads the label's text without looking at whether the toast shows. An older message can
// therefore still be there, and a test for silence has to clear the label first.
std::string toast(Board& b) { return b.main().toast_mc->label_txt->text(); }
// The popup itself appears once its card pictures arrive; the piece records that it asked for it.
bool descShown(const McMini& p) { return p.isDescVisible; }

TEST(PieceInput, OwnTurnPressDragsAtOnceAndHoldingShowsTheDescription) {
    Board b;
    auto p = b.put("c3", 5);
    Pointer ptr{b, {}};
    ptr.down(*p);
    EXPECT_TRUE(p->isDraging);
    EXPECT_EQ(b.game().miniDragging_mc, p);
    b.advance(0.55);
    EXPECT_FALSE(descShown(*p));
    // 0.55 s was still too short; this step brings the hold to 0.65 s, just past the 0.6 s limit.
    b.advance(0.1);
    EXPECT_TRUE(descShown(*p)) << "held still for 0.6 s";
    ptr.up();
    EXPECT_FALSE(descShown(*p)) << "the release hides it";
    EXPECT_EQ(b.game().miniDragging_mc, nullptr);
}

TEST(PieceInput, AMoveBeyondTwentyUnitsCancelsTheDescriptionAndShowsTheArrow) {
    Board b;
    auto p = b.put("c3", 5);
    Pointer ptr{b, {}};
    ptr.down(*p);
    ptr.moveBy(15, 0);
    EXPECT_FALSE(b.game().arrow_mc->visible());
    // Neither step exceeds 20 on its own, but 15 + 10 puts the pointer 25 from the press. The
    // limit has to apply to the whole offset, not to a single move.
    ptr.moveBy(10, 0);
    EXPECT_TRUE(b.game().arrow_mc->visible());
    // Waits well past 0.6 s, since a description that was merely late would otherwise go
    // unnoticed.
    b.advance(1);
    EXPECT_FALSE(descShown(*p));
    ptr.up();
    EXPECT_FALSE(b.game().arrow_mc->visible());
    EXPECT_TRUE(b.sent().empty()) << "released over no target";
}

TEST(PieceInput, ReleaseOverATargetSendsTheMove) {
    Board b;
    auto p = b.put("c3", 5);
    auto t = b.put("a3", 6, true);
    Pointer ptr{b, {}};
    ptr.down(*p);
    ptr.moveTo(*t);
    p->setActionField(&b.field(6), "fight");  // as the target rules record it
    ptr.up();
    EXPECT_EQ(b.sent(), std::vector<std::string>{"F,5,6"});
}

TEST(PieceInput, TheWholeGestureThroughTheTargetRules) {
    struct Case {
        unsigned to;
        bool enemyThere;
        // The command is a letter, the start field and the target field. An enemy on 6 turns the
        // move from 5 into F,5,6, while an empty 6 or 4 gives M.
        const char* text;
    } cases[] = {{6, true, "F,5,6"}, {6, false, "M,5,6"}, {4, false, "M,5,4"}};
    for (const auto& c : cases) {
        Board b;
        auto p = b.put("c3", 5);
        if (c.enemyThere) b.put("a3", c.to, true);
        Pointer ptr{b, {}};
        ptr.down(*p);
        // Passes the 20 unit limit first, so the arrow is already out when the pointer reaches the
        // target field.
        ptr.moveBy(30, 0);
        ptr.moveTo(b.field(c.to));
        ptr.up();
        EXPECT_EQ(b.sent(), std::vector<std::string>{c.text});
        b.advance(2);
        EXPECT_FALSE(p->isDraging);
    }
}

TEST(PieceInput, OpponentsTurnDescriptionOrToastWhenSlidingOff) {
    Board b(false);
    auto p = b.put("c3", 5);
    Pointer ptr{b, {}};
    ptr.down(*p);
    EXPECT_FALSE(p->isDraging) << "no drag on the opponent's turn";
    // 0.45 s lies between the two delays: enough for the 0.4 s used here, too short for the 0.6 s
    // of the own turn.
    b.advance(0.45);
    EXPECT_TRUE(descShown(*p)) << "0.4 s on the opponent's turn";
    ptr.up();
    b.advance(0.1);
    ptr.down(*p);
    ptr.moveBy(120, 0);  // off the piece
    EXPECT_EQ(toast(b), "Now it is your opponent's turn.");
    b.advance(1);
    EXPECT_FALSE(descShown(*p));
    ptr.up();
}

TEST(PieceInput, APieceThatHasFinishedSaysWhy) {
    struct Case {
        unsigned smoke;
        const char* text;
    } cases[] = {{0, "This character can be used in the next round."}, {3, "This character smokes a joint."}};
    for (const auto& c : cases) {
        Board b;
        auto p = b.put("c3", 5, false, 2);
        // Both cases put the piece the same way, so the counter alone picks the reason: 0 gives
        // the next-round text, 3 the joint.
        p->smokeCounter = c.smoke;
        Pointer ptr{b, {}};
        ptr.down(*p);
        ptr.moveBy(30, 0);
        EXPECT_EQ(toast(b), c.text);
        EXPECT_FALSE(p->isDraging);
        EXPECT_FALSE(b.game().arrow_mc->visible());
        ptr.up();
        EXPECT_TRUE(b.sent().empty());
    }
}

TEST(PieceInput, OpponentsPieceAnswersOncePerPressAndItsTrapNever) {
    Board b;
    auto e = b.put("c3", 6, true);
    Pointer ptr{b, {}};
    ptr.down(*e);
    ptr.moveBy(25, 0);
    EXPECT_EQ(toast(b), "This is not your character!");
    // Cleared by hand, so that any text found after the next move must be a new answer and not the
    // first one left over.
    b.main().toast_mc->label_txt->setText("");
    ptr.moveBy(25, 0);
    EXPECT_EQ(toast(b), "") << "once per press";
    ptr.up();
    // the opponent's trap lies unseen: a press there reaches no trap
    auto trap = b.enemyToken("z7");
    trap->put(&b.field(9));
    b.advance(2.5);
    ptr.down(b.field(9));
    ptr.moveBy(25, 0);
    b.advance(1);
    EXPECT_EQ(toast(b), "");
    EXPECT_FALSE(trap->isDescVisible);
    ptr.up();
}

TEST(PieceInput, ReleaseOfAGreyArrowOverTheOpponentsPieceSaysSo) {
    Board b;
    auto p = b.put("c3", 5);
    auto e = b.put("a3", 10, true);
    Pointer ptr{b, {}};
    ptr.down(*p);
    ptr.moveTo(*e);
    // Set after the move, so the release finds gray whatever colour the move itself chose.
    b.game().arrow_mc->setColor("gray");  // the target rules found no target there
    ptr.up();
    EXPECT_EQ(toast(b), "You can not attack this character.");
    EXPECT_TRUE(b.sent().empty());
}

TEST(PieceInput, AHandCardsTokenFollowsThePointerAndIsPutOnRelease) {
    Board b;
    auto spare = b.token("a3");  // a hand card of the deck (its own token is not used)
    // The local copy keeps hold of the card while the spare token's field is reset. The spare can
    // then be unloaded without it, and the same card goes on to createMini.
    auto card = spare->cardToUnload_mc;
    spare->cardToUnload_mc.reset();
    spare->unloadMini();
    b.client.stage.pointerDown(300, 900);  // the hand's touch zone takes the press and plays the card
    b.game().createMini("a3", card.get());
    auto token = b.game().miniDragging_mc;
    ASSERT_TRUE(token);
    EXPECT_EQ(token->cardToUnload_mc, card);
    EXPECT_TRUE(token->isDraging);
    const rt::Point f9 = b.client.centreOf(b.field(9));
    // The token was created after the press and got no press of its own, yet it has to follow the
    // stage's moves.
    b.client.stage.pointerMove(f9.x, f9.y);
    EXPECT_NEAR(token->x(), f9.x, 1) << "the token follows the pointer";
    token->setActionField(&b.field(9), "put");
    b.client.stage.pointerUp(f9.x, f9.y);
    EXPECT_EQ(b.sent(), std::vector<std::string>{"P,a3,9"});
    EXPECT_EQ(b.game().points_mc->points, 15u);
    // a second release repeats nothing
    b.client.stage.pointerDown(10, 10);
    b.client.stage.pointerUp(10, 10);
    // Calls the end of the drag directly as well, because neither another release nor a repeated
    // dragStop may send the put again.
    token->dragStop();
    EXPECT_EQ(b.sent().size(), 1u);
}

TEST(PieceInput, NoPressDuringAThrowOrAfterTheBattle) {
    Board b;
    auto p = b.put("c3", 5);
    b.game().ammo_mc->setVisible(true);
    Pointer ptr{b, {}};
    ptr.down(*p);
    EXPECT_FALSE(p->isDraging);
    ptr.up();
    // Hidden again before the second half, so that isGameOver alone has to refuse the next press.
    b.game().ammo_mc->setVisible(false);
    b.game().isGameOver = true;
    ptr.down(*p);
    EXPECT_FALSE(p->isDraging);
    ptr.up();
}

}  // namespace
