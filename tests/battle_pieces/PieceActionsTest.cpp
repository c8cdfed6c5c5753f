/*
 * Calls the actions of a piece directly (fight, fightThrow, give, move, put) without going through
 * a drop. What a drop would decide, such as an instant kill or the gift, is therefore passed in as
 * an argument. Most tests follow one pattern: set up a Board, start an action, advance the clock
 * to just before and just after the moment it takes effect, and read the pieces, morale, input
 * blocker or turn timer. The last tests check that replayed actions draw no random number and what
 * state a put leaves.
 */
#include "BoardFixture.hpp"

#include "battle/McLucky.hpp"
#include "battle/McMorale.hpp"
#include "core/BoardGeometry.hpp"
#include "online/McGameResult.hpp"
#include "pieces/McMiniW.hpp"

#include <gtest/gtest.h>

using kvtest::Board;

namespace {

// The lowest field at that distance, or 99 if none exists. 99 is no field index and must not reach
// field().
unsigned fieldAtDistance(unsigned from, unsigned d) {
    for (unsigned i = 0; i < 16; ++i)
        if (BoardGeometry::fieldsDistance(from, i) == d) return i;
    return 99;
}

// --- melee

TEST(Fight, CounterDamageFirstThenTheTarget) {
    // both knocked out: the attacker's side loses its morale too, the target still takes its blow
    Board b;
    auto a = b.put("a5", 5);  // 2 / 2
    auto t = b.put("a5", 6, true);
    a->fight(&b.field(6));
    // Stops 0.01 s before the blow; the next step ends 0.01 s after it.
    b.advance(0.39);
    EXPECT_EQ(t->health(), 2u) << "the blow lands at 0.4 s";
    b.advance(0.02);
    EXPECT_TRUE(a->isDeath);
    EXPECT_TRUE(t->isDeath);
    // Morale starts at 66, and a fallen a5 costs its side 1.
    EXPECT_EQ(b.game().morale_mc->morale, 65);
    EXPECT_EQ(b.game().moraleEnemy_mc->morale, 65);
    // The damage dealt is a5's attack of 2, which is also all the health the target had.
    EXPECT_EQ(b.main().gr_mc->damage, 2u);
    EXPECT_EQ(a->actionCount, 2u);
}

// The damage taken is the target's attack. e5 starts at 2 / 7: against a3 with attack 1 it ends at
// 7 - 1 = 6 health and 2 + 2 = 4 attack, and against a1 with attack 0 it keeps both values.
TEST(Fight, WhoTakesCounterDamage) {
    struct Case {
        const char* attacker;
        const char* target;
        unsigned attackerHealthAfter;
        unsigned attackerAttackAfter;
    } cases[] = {
        {"b6", "c3", 3, 1},  // b6 takes none
        {"c3", "a1", 3, 3},  // a target with attack 0 hits back with nothing
        {"e5", "a3", 6, 4},  // e5 gains 2 attack for the damage it takes
        {"e5", "a1", 7, 2},  // ... and nothing for none
    };
    for (const auto& c : cases) {
        Board b;
        auto a = b.put(c.attacker, 5);
        b.put(c.target, 6, true);
        a->fight(&b.field(6));
        b.advance(1.0);
        EXPECT_EQ(a->health(), c.attackerHealthAfter) << c.attacker << " on " << c.target;
        EXPECT_EQ(a->modAttack, static_cast<int>(c.attackerAttackAfter)) << c.attacker << " on " << c.target;
    }
}

TEST(Fight, InstantKillWaitsForTheLuckySceneAndDealsTheTargetsHealth) {
    Board b;
    auto a = b.put("e1", 5);  // 5 / 6
    a->giveWeapon("w6");      // 7 / 6
    a->isLucky = true;
    auto t = b.put("e8", 6, true);  // 5 / 8
    // An ordinary blow of 7 would leave e8 with 1 health, so its death shows that the flag took
    // effect.
    a->fight(&b.field(6), true);
    EXPECT_TRUE(b.game().lucky_mc->visible());
    // The lucky scene delays the blow by 1.1 s, from 0.4 s to 1.5 s. The two steps end at 1.49 and
    // 1.51 s.
    b.advance(1.49);
    EXPECT_EQ(t->health(), 8u);
    b.advance(0.02);
    EXPECT_TRUE(t->isDeath);
    EXPECT_EQ(b.main().gr_mc->damage, 8u) << "the target's health counts";
    // 6 health minus e8's attack of 5.
    EXPECT_EQ(a->health(), 1u) << "counter damage still comes";
    EXPECT_FALSE(a->isLucky) << "the clover is used up";
    // The choice was made by the caller, so the fight itself has nothing to draw.
    EXPECT_EQ(b.draws, 0u);
}

TEST(Fight, D7PutThisTurnKnocksOutAnyTargetEvenAfterAPush) {
    // 3 is the state d7 has after being put. Its attack of 2 is far below e8's 8 health, so the
    // kill cannot come from ordinary damage.
    for (unsigned state : {3u, 7u}) {
        Board b;
        auto a = b.put("d7", 5, false, state);  // 2 / 5
        a->updateParams();
        auto t = b.put("e8", 6, true);  // 5 / 8
        a->fight(&b.field(6));
        b.advance(1);
        EXPECT_TRUE(t->isDeath) << "state " << state;
    }
}

TEST(Fight, AnE9ToldToAttackExplodesAtOnceAndChains) {
    Board b;
    auto first = b.put("e9", 5);
    auto second = b.put("e9", 6);  // next to the first
    auto enemy = b.put("a3", 9, true);  // next to both
    // The target is the own e9 on field 6. The fight turns into an explosion of the attacker, so
    // second is reached by the blast and not by a blow.
    first->fight(&b.field(6));
    EXPECT_TRUE(first->isDeath) << "out of play at once";
    EXPECT_TRUE(first->isExploding());
    EXPECT_EQ(second->health(), 5u) << "no lunge, no blow";
    EXPECT_GE(b.blocker().remaining(), 3.4);
    b.advance(1.71);
    EXPECT_TRUE(second->isExploding()) << "the blast sets off its neighbour";
    b.advance(0.15);
    EXPECT_TRUE(enemy->isDeath);
    b.advance(0.2);
    EXPECT_EQ(b.on(5), nullptr) << "gone at 2.0 s";
    // The first e9 has cost 5 of the 66 morale by now. The second costs another 5 once its own
    // explosion has run, which gives the 56 below.
    EXPECT_EQ(b.game().morale_mc->morale, 61);
    b.advance(3);
    EXPECT_EQ(b.game().morale_mc->morale, 56) << "each e9 costs its level once";
    EXPECT_EQ(b.game().moraleEnemy_mc->morale, 65);
    EXPECT_EQ(b.main().gr_mc->dead, 2u);
}

TEST(Fight, TheTurnTimerHoldsUntilTheBlowAndItsDeathsAreOver) {
    // A turn that ran out mid-blow would count the occupation of a piece that is about to fall.
    struct Case {
        const char* attacker;
        bool instaKill;
        double heldUntil;  // the bar runs again from here
    } cases[] = {
        {"e1", false, 1.0},  // blow at 0.4 s, back home at 0.8 s, resumed 0.2 s later
        {"e1", true, 2.1},   // the lucky scene first: everything 1.1 s later
        {"e2", false, 1.2},  // the splash on its two other neighbours strikes until 1.0 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attacker) + (c.instaKill ? " instant kill" : ""));
        Board b;
        auto a = b.put(c.attacker, 5);
        a->isLucky = c.instaKill;
        auto t = b.put("a1", 6, true);
        // e2 strikes its other neighbours too, so two tough pieces stand beside the attacker. The
        // count is tested before put(), which stops at two, and field 6 is left for the target.
        unsigned bystanders = 0;  // beside the attacker, not its target
        for (unsigned n : BoardGeometry::adjacentFields(5, 1))
            if (n != 6 && bystanders < 2 && b.put("e8", n, true)) ++bystanders;
        ASSERT_EQ(bystanders, 2u);
        McTime& timer = *b.game().time_mc;
        timer.show();
        a->fight(&b.field(6), c.instaKill);
        EXPECT_TRUE(timer.tweenTime.paused());
        // Checks 0.05 s before the expected moment and, after the next step, 0.05 s past it.
        b.advance(c.heldUntil - 0.05);
        EXPECT_TRUE(t->isDeath);
        EXPECT_TRUE(timer.tweenTime.paused()) << "still held at " << c.heldUntil - 0.05 << " s";
        b.advance(0.1);
        EXPECT_FALSE(timer.tweenTime.paused());
        EXPECT_TRUE(timer.tweenTime.active());
    }
}

TEST(Fight, AnExplosionSetOffByTheBlowKeepsTheTurnTimerHeldUntilItsBlast) {
    Board b;
    auto a = b.put("e1", 5);
    auto t = b.put("e9", 6, true);
    McTime& timer = *b.game().time_mc;
    timer.show();
    // e1's 5 attack equals e9's 5 health, so the blow at 0.4 s knocks it out and starts its
    // explosion.
    a->fight(&b.field(6));
    b.advance(0.45);
    ASSERT_TRUE(t->isExploding());
    // Looks every 0.1 s up to about 1.95 s. A resume by the finished attack at 1.0 s would show up
    // here even if the timer were paused again later.
    for (double at = 0.55; at < 2.0; at += 0.1) {
        b.advance(0.1);
        EXPECT_TRUE(timer.tweenTime.paused()) << "the attack is over at 1.0 s, the explosion is not: " << at;
    }
    b.advance(5);
    EXPECT_FALSE(timer.tweenTime.paused()) << "the blast resumed it";
}

// --- throws

TEST(Throw, ThreeThrowsUseUpTheWeaponButNotItsHealth) {
    Board b;
    auto a = b.put("c3", 0);
    a->giveWeapon("w2");
    ASSERT_EQ(a->attack(), 4u);
    // three targets around field 0, one throw each
    for (unsigned f : {1u, 4u, 5u}) {
        auto t = b.put("e8", f, true);
        // Holds before each of the three throws, so the weapon is lost with the third and no
        // sooner.
        EXPECT_EQ(a->sIdWeapon, "w2");
        // A throw leaves the piece unable to act; this readies it for the next one.
        a->actionCount = 0;
        a->fightThrow(&b.field(f));
        b.advance(1.0);
        // A new e8 each time: 8 health minus the thrower's 4 attack.
        EXPECT_EQ(t->health(), 4u);
    }
    EXPECT_EQ(a->sIdWeapon, "");
    EXPECT_EQ(a->attack(), 3u) << "its attack bonus went";
    EXPECT_EQ(a->health(), 3u) << "no counter damage for a throw";
}

// The shield turns c3's 3 / 3 into 2 / 6. A w9 changes none of that. A w14 takes the shield and
// its bonus away, which gives 3 / 3 again, and deals no damage of its own with that throw.
TEST(Throw, ShieldBouncesAndOnlyW14BreaksIt) {
    struct Case {
        const char* weapon;
        unsigned targetHealth;
        const char* targetWeapon;
        unsigned targetAttack;
    } cases[] = {{"w9", 6, "w12", 2}, {"w14", 3, "", 3}};
    for (const auto& c : cases) {
        Board b;
        auto a = b.put("c3", 0);
        a->giveWeapon(c.weapon);
        auto t = b.put("c3", 1, true);
        t->giveWeapon("w12");  // attack 2, health 6
        a->fightThrow(&b.field(1));
        b.advance(2.5);
        EXPECT_EQ(t->health(), c.targetHealth) << c.weapon;
        EXPECT_EQ(t->sIdWeapon, c.targetWeapon) << c.weapon;
        EXPECT_EQ(t->attack(), c.targetAttack) << c.weapon;
    }
}

TEST(Throw, InputStaysBlockedUntilTheProjectileLands) {
    const unsigned far = fieldAtDistance(0, 3);
    Board b;
    auto a = b.put("c3", 0);
    a->giveWeapon("w9");  // starts at 0.9 s, 0.15 s a field
    auto t = b.put("e8", far, true);
    a->fightThrow(&b.field(far));
    // Three fields take 0.9 + 3 * 0.15 = 1.35 s, so the checks at 1.3 and 1.4 s lie on either side
    // of the landing.
    b.advance(1.3);
    EXPECT_EQ(t->health(), 8u) << "still flying";
    EXPECT_GT(b.blocker().remaining(), 0.0) << "no end of turn meanwhile";
    b.advance(0.1);
    EXPECT_EQ(t->health(), 4u);
}

TEST(Throw, AThrowerGoneMidFlightLeavesNoProjectileBehind) {
    Board b;
    auto a = b.put("c3", 0);
    a->giveWeapon("w9");
    auto t = b.put("e8", 1, true);
    a->fightThrow(&b.field(1));
    // One field away the landing is due at 0.9 + 0.15 = 1.05 s, so the projectile is still in the
    // air when its thrower is unloaded.
    b.advance(1.0);
    ASSERT_TRUE(b.game().ammo_mc->visible());
    a->unloadMini();
    b.advance(1.0);
    EXPECT_FALSE(b.game().ammo_mc->visible()) << "own pieces take presses again";
    EXPECT_EQ(t->health(), 8u);
}

// --- gifts

TEST(Give, SwapCardSwapsTheShownValues) {
    // In the first row c3 stands at 3 + 3 = 6 attack, shown halved as 3 in state 1, and 3 + 2 = 5
    // health. The shown 3 becomes the health. The difference 5 - 3 = 2 goes onto the modified
    // attack, so 6 + 2 = 8 is shown as 4.
    struct Case {
        int addA, addH;
        unsigned state;
        unsigned health, modAttack, shown;
    } cases[] = {
        {3, 2, 1, 3, 8, 4},  // modified 6 shown 3 (halved), health 5: health 3, modified 8 shown 4
        {0, 0, 0, 3, 3, 3},  // equal: nothing
        {2, 0, 0, 5, 3, 3},  // 5 / 3 turns 3 / 5
    };
    for (const auto& c : cases) {
        Board b;
        auto t = b.put("c3", 6, false, c.state);
        // The values must not be negative, since the casts to unsigned would turn them into huge
        // numbers.
        t->updateParams("add", static_cast<unsigned>(c.addA), "add", static_cast<unsigned>(c.addH));
        auto z10 = b.token("z10");
        z10->give(&b.field(6));
        b.advance(0.6);
        EXPECT_EQ(t->health(), c.health);
        EXPECT_EQ(t->modAttack, static_cast<int>(c.modAttack));
        EXPECT_EQ(t->attack(), c.shown);
    }
}

// c3 is no animal: it stays with the opponent and still gains 1 attack, from 3 to 4. An own animal
// stays where it is.
TEST(Give, SausageBringsOverAnAnimalOnlyFromTheOtherSide) {
    struct Case {
        const char* id;
        bool enemy;
        bool endsOwn;
        unsigned attack;
    } cases[] = {{"a9", true, true, 3}, {"a9", false, true, 3}, {"d2", false, true, 6}, {"c3", true, false, 4}};
    for (const auto& c : cases) {
        Board b;
        // Starts in state 2, so the 0 expected after a change of side is a real change.
        auto t = b.put(c.id, 6, c.enemy, 2);
        auto z17 = b.token("z17");
        z17->give(&b.field(6));
        b.advance(0.6);
        EXPECT_EQ(!t->isEnemy, c.endsOwn) << c.id;
        EXPECT_EQ(t->attack(), c.attack) << c.id;
        if (c.enemy && c.endsOwn) {
            EXPECT_EQ(t->actionCount, 0u) << "ready at once";
        }
    }
}

TEST(Give, ChangeSideOnlyTowardsThePlayerOnTurn) {
    for (bool turn : {true, false})
        for (bool enemy : {true, false}) {
            Board b(turn);
            auto p = b.put("c3", 6, enemy, 2);
            p->changeSide();
            // On the own turn an enemy piece comes over, on the opponent's turn an own piece goes
            // to them. In the other two combinations side and state stay as they were.
            const bool moves = enemy == turn;
            EXPECT_EQ(p->isEnemy, moves ? !enemy : enemy) << turn << enemy;
            EXPECT_EQ(p->actionCount, moves ? 0u : 2u);
            EXPECT_EQ(p->miniMode, p->isEnemy ? McMini::kModeEnemy : McMini::kModeOwn);
        }
}

// --- weapon transfer

TEST(WeaponTransfer, MovesWeaponThrowsAndBonus) {
    struct Case {
        const char* weapon;
        unsigned robbedHurt;  // damage the robbed piece took before
        unsigned robbedA, robbedH, thiefA, thiefH;
    } cases[] = {
        {"w1", 0, 3, 3, 3, 3},   // 4 / 3 robbed of +1: 3 / 3; the thief b3 2 / 3 gains it on arrival
        {"w12", 0, 3, 3, 1, 6},  // the shield gives its carrier the attack back and takes the thief's
        {"w12", 4, 3, 1, 1, 6},  // losing a weapon never kills: health stays 1
    };
    for (const auto& c : cases) {
        Board b;
        auto robbed = b.put("c3", 6, true);
        robbed->giveWeapon(c.weapon);
        // In the last row the shielded c3 has 6 - 4 = 2 health. Taking off the shield's 3 would
        // end below zero, so the loss stops at 1.
        if (c.robbedHurt) robbed->updateParams("", 0, "sub", c.robbedHurt);
        auto thief = b.put("b3", 5);
        auto clip = std::make_shared<McMiniW>(*robbed, *thief);
        b.game().addChild(clip);
        EXPECT_EQ(robbed->sIdWeapon, "");
        EXPECT_EQ(thief->sIdWeapon, c.weapon);
        EXPECT_EQ(robbed->attack(), c.robbedA) << c.weapon;
        EXPECT_EQ(robbed->health(), c.robbedH) << c.weapon;
        EXPECT_EQ(thief->attack(), 2u) << "the bonus arrives with the picture";
        b.advance(0.51);
        EXPECT_EQ(thief->attack(), c.thiefA) << c.weapon;
        EXPECT_EQ(thief->health(), c.thiefH) << c.weapon;
        EXPECT_EQ(clip->parent(), nullptr);
    }
}

TEST(WeaponTransfer, ThrowsTravelAndADeadThiefGainsNothing) {
    Board b;
    auto robbed = b.put("c3", 6, true);
    robbed->giveWeapon("w2");
    robbed->ammoCounter = 2;
    auto thief = b.put("b3", 5);
    auto clip = std::make_shared<McMiniW>(*robbed, *thief);
    b.game().addChild(clip);
    EXPECT_EQ(thief->ammoCounter, 2u);
    EXPECT_EQ(robbed->ammoCounter, 0u) << "no stale throw marks";
    // Kills the thief while the clip is on its way; its attack must stay at the 2 it had before.
    thief->updateParams("", 0, "sub", 9);
    b.advance(0.6);
    EXPECT_EQ(thief->modAttack, 2);
    EXPECT_EQ(clip->parent(), nullptr) << "the clip still leaves";
}

// A thief taken off the board alive before its gain arrives (it is leaving) gains nothing either.
TEST(WeaponTransfer, AThiefLeavingTheBoardBeforeItsGainGainsNothing) {
    Board b;
    auto robbed = b.put("c3", 6, true);
    robbed->giveWeapon("w2");
    auto thief = b.put("b3", 5);
    auto clip = std::make_shared<McMiniW>(*robbed, *thief);
    b.game().addChild(clip);
    // Both links between field and piece are cut before the piece is unloaded, so it leaves alive
    // and with no field under it.
    b.field(5).vacate(McField::Slot::Piece);
    thief->standOn(nullptr);
    thief->unloadMini();
    b.advance(0.6);
    EXPECT_EQ(thief->modAttack, 2);
    EXPECT_EQ(clip->parent(), nullptr) << "the clip still leaves";
}

// --- move and traps

TEST(Move, TrapSpringsOnArrivalAndAnE9Explodes) {
    Board b;
    auto trap = b.token("z7");
    trap->put(&b.field(6));
    b.advance(1);
    auto e9 = b.put("e9", 5);
    e9->move(&b.field(6));
    EXPECT_EQ(b.on(6), e9.get()) << "the slot changes at once";
    // The piece arrives at 0.7 s, and the trap springs then and not when the slot changes. The
    // next step ends at 0.71 s.
    b.advance(0.69);
    EXPECT_FALSE(e9->isExploding());
    b.advance(0.02);
    EXPECT_TRUE(e9->isExploding());
    EXPECT_EQ(b.field(6).trap_mc, nullptr);
}

TEST(Move, TheTurnTimerHoldsUntilTheTrapOnTheFieldHasSprung) {
    // A turn that ran out between the move and its trap would end before the trap on this device
    // only: the opponent's device replays the turn end after the move's trap.
    struct Case {
        const char* name;
        bool trap;
        bool trapKills;
    } cases[] = {{"onto a trap", true, false}, {"onto a trap that kills", true, true}, {"onto a free field", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        if (c.trap) {
            auto trap = b.token("z7");
            trap->put(&b.field(6));
            b.advance(3);  // the card's own play is over
        }
        auto p = b.put("b4", 5);
        // Leaves 1 health, so the trap's damage is enough to kill.
        if (c.trapKills) p->updateParams("", 0, "sub", p->health() - 1);
        McTime& timer = *b.game().time_mc;
        timer.show();
        p->move(&b.field(6));
        EXPECT_TRUE(timer.tweenTime.paused());
        b.advance(0.69);
        EXPECT_TRUE(timer.tweenTime.paused()) << "held until the trap";
        b.advance(0.02);
        EXPECT_EQ(b.field(6).trap_mc, nullptr);
        EXPECT_EQ(p->isDeath, c.trapKills);
        EXPECT_TRUE(timer.tweenTime.paused()) << "the bar runs again 0.2 s after the trap";
        // Reaches 0.96 s, past the resume expected at 0.7 + 0.2 = 0.9 s.
        b.advance(0.25);
        EXPECT_FALSE(timer.tweenTime.paused());
        EXPECT_TRUE(timer.tweenTime.active());
    }
}

// --- the replaying side never draws a game number

TEST(Replay, ActionsOfTheOpponentDrawNothing) {
    // It is the opponent's turn, and the acting pieces below are enemies. The actions start
    // together and share the 6 s at the end, so a draw made late in an animation is counted too.
    Board b(false);
    b.main().sounds.reset();  // the voices pick their variants elsewhere
    auto a = b.put("c3", 0, true);
    a->giveWeapon("w9");
    b.put("e8", 1);
    a->fightThrow(&b.field(1));
    // a2 is included because its drop draws for a miss; the fight that is replayed must not.
    auto m = b.put("a2", 9, true);
    b.put("e8", 10);
    m->fight(&b.field(10));
    auto e9 = b.put("e9", 14, true);
    e9->startBoom();
    auto z14 = b.enemyToken("z14");
    z14->putDriver(&b.field(4));
    auto b9 = b.put("b9", 12, true);
    b.put("c3", 13, true);
    // The gift is named by the caller, as the replayed text would name it.
    b9->giveM(&b.field(13), "w3");
    b.advance(6);
    EXPECT_EQ(b.draws, 0u);
}

TEST(Put, OpponentsTrapStaysUnseenAndTakesNoTouches) {
    Board b(false);
    auto trap = b.enemyToken("z7");
    trap->put(&b.field(9));
    b.advance(2.5);
    EXPECT_EQ(b.field(9).trap_mc, trap);
    EXPECT_EQ(trap->alpha(), 0.0);
    EXPECT_EQ(trap->x(), b.field(9).x());
    // The trap lies exactly here but is invisible, so a touch on the field has to find something
    // else.
    const rt::Point c = b.client.centreOf(b.field(9));
    EXPECT_NE(b.client.stage.hitTest(c), trap.get());
}

TEST(Put, ActionStatesAfterPut) {
    struct Case {
        const char* id;
        unsigned state;
    } cases[] = {{"a8", 3}, {"d7", 3}, {"e1", 0}, {"c3", 2}, {"b4", 3}};
    for (const auto& c : cases) {
        Board b;
        auto t = b.token(c.id);
        t->put(&b.field(9));
        // Read before any time passes: the state is set by put() itself, while the drag flag is
        // checked after the landing.
        EXPECT_EQ(t->actionCount, c.state) << c.id;
        b.advance(0.5);
        EXPECT_FALSE(t->isDraging);
        EXPECT_EQ(b.on(9), t.get());
    }
}

}  // namespace
