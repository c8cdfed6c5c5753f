// Card effects (`special`) and traps: each effect on a small board, on the acting device and on the
// replaying one, whose mirrored board must end the same without drawing a random number; the
// effects that decide at random, through scripted draws; and the timings that matter.
#include "mobile/sim/SimDevice.hpp"
#include "BoardFixture.hpp"

#include "battle/McTime.hpp"
#include "core/BoardGeometry.hpp"
#include "core/Sounds.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

namespace {

using kvtest::BattleClient;
using kvtest::BattleSetup;
using kvtest::BoardClient;

// Builds small boards by hand, fires an effect through `special` and checks pieces, morales and
// sent actions. The table-driven test plays each case twice, as the acting and as the replaying
// device, and compares the two boards by mirroring; nothing passes between the two clients, so it
// suits effects whose outcome needs no draw. Effects that choose at random have their own tests,
// which script the random source and read the choice back from the sent texts. Expectations placed
// before a clock advance concern what happens at once, later ones what the delays bring.
struct Spot {
    std::string id;
    unsigned field;
    bool enemy = false;
    std::function<void(McMini&)> tweak = {};
};

// Scripted draws spread over [0, 1): a shuffle needs more than one value to get anywhere.
std::deque<double> draws(unsigned seed, size_t n = 200) {
    std::deque<double> out;
    // The multiplier is odd, so different seeds give different starting states even after the
    // 32-bit wrap, and the same seed gives the same list again.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 stay below 1: the largest result is 16777215/16777216. The
        // dropped low byte holds the bits that repeat soonest in such a generator.
        out.push_back((x >> 8) / 16777216.0);
    }
    return out;
}

// One effect: the board, the piece whose effect runs (none for z16), and what the acting device
// shows afterwards. The same board, mirrored, is played on the replaying device.
struct EffectCase {
    // The table fills these members by position, so their order matters. A case with traps but no
    // `act` of its own has to write an empty `{}` in between.
    const char* name;
    std::vector<Spot> board;
    std::optional<Spot> card;  // put own on the acting device; no piece for z16
    std::string id;
    std::function<void(BoardClient&)> expect;
    // Runs the effect; the default calls `special` with the card's piece.
    std::function<void(BoardClient&, McMini*)> act = {};
    // These are z7 pieces put in the trap slot, so one may share its field with a piece from the
    // board or with the card itself.
    std::vector<Spot> traps = {};
};

// The replaying device gets the board turned round: field f becomes 15 - f and the side flips, so
// an own card on 9 is the opponent's on 6 there. Board and traps go down before the card, as the
// effect expects to find them when it runs.
void play(BoardClient& c, const EffectCase& e, bool replaying) {
    auto place = [&](const Spot& s) {
        const unsigned f = replaying ? 15 - s.field : s.field;
        auto p = c.put(s.id, f, replaying ? !s.enemy : s.enemy);
        // An empty `std::function` throws when called, hence the test. The tweak sets the same
        // state on both devices, since it touches the piece and not its field or side.
        if (s.tweak) s.tweak(*p);
        return p;
    };
    for (const Spot& s : e.board) place(s);
    for (const Spot& t : e.traps) c.slot("z7", replaying ? 15 - t.field : t.field, replaying ? !t.enemy : t.enemy);
    std::shared_ptr<McMini> piece = e.card ? place(*e.card) : nullptr;
    if (e.act)
        e.act(c, piece.get());
    else
        c.game().special(e.id, piece.get());
    // Flights, splashes and removals run on the clock, so the boards are compared after they have
    // settled.
    c.advance(6);
}

const std::vector<EffectCase>& effectCases() {
    static const std::vector<EffectCase> cases = {
        {"d4 raises its owner's other d4, men and women, not itself, c8, animals, b4 or the opponent's",
         {{"d4", 10}, {"a6", 8}, {"a4", 13}, {"c8", 14}, {"a9", 12}, {"b4", 11}, {"a6", 5, true}},
         Spot{"d4", 9}, "d4",
         [](BoardClient& c) {
             // The untouched pieces give the base values: the d4 that was put keeps 3 and the
             // opponent's a6 keeps 1, so the other d4 at 4 and the own a6 at 2 each gained 1.
             EXPECT_EQ(c.at(10)->attack(), 4u);
             EXPECT_EQ(c.at(8)->attack(), 2u);
             EXPECT_EQ(c.at(13)->attack(), 2u);
             EXPECT_EQ(c.at(14)->attack(), 2u);
             EXPECT_EQ(c.at(12)->attack(), 2u);
             EXPECT_EQ(c.at(11)->attack(), 0u);
             EXPECT_EQ(c.at(5)->attack(), 1u);
             EXPECT_EQ(c.at(9)->attack(), 3u);
         }},
        {"c8 turns every b4 of sex o into a man with 3 more attack, the opponent's too",
         {{"b4", 10}, {"b4", 5, true}, {"a6", 11}},
         Spot{"c8", 9}, "c8",
         [](BoardClient& c) {
             // A b4 starts with attack 0, so 3 is the whole gain. Field 5 holds the opponent's,
             // which shows that the side does not matter here.
             for (unsigned f : {10u, 5u}) {
                 EXPECT_EQ(c.at(f)->sex, "m");
                 EXPECT_EQ(c.at(f)->attack(), 3u);
             }
             EXPECT_EQ(c.at(11)->attack(), 1u);
         }},
        {"b8 clears every other instigator, also one given by z13, and every b8 keeps its own",
         {{"a1", 5, true}, {"a3", 10}, {"c3", 12, false, [](McMini& p) { p.isProvocateur = true; }}, {"b8", 14}},
         Spot{"b8", 9}, "b8",
         [](BoardClient& c) {
             // The instigator on 12 got its flag from the tweak, which stands in for z13. The b8
             // on 14 was there before and must survive the sweep just like the new one on 9.
             EXPECT_FALSE(c.at(5)->isProvocateur);
             EXPECT_FALSE(c.at(10)->isProvocateur);
             EXPECT_FALSE(c.at(12)->isProvocateur);
             EXPECT_TRUE(c.at(14)->isProvocateur);
             EXPECT_TRUE(c.at(9)->isProvocateur);
         }},
        {"z16 infects the pieces of the player not on turn",
         {{"a6", 5, true}, {"c3", 6, true}, {"a6", 10}},
         std::nullopt, "z16",
         [](BoardClient& c) {
             EXPECT_TRUE(c.at(5)->isVirus);
             EXPECT_TRUE(c.at(6)->isVirus);
             EXPECT_FALSE(c.at(10)->isVirus);
         }},
        {"e6 brings the opponent's b5 over",
         {{"b5", 5, true}, {"b5", 6, true}, {"b5", 10}, {"a4", 7, true}},
         Spot{"e6", 9}, "e6",
         [](BoardClient& c) {
             // The b5 on 10 was the player's own already: it must stay so, not change sides along
             // with the other two.
             for (unsigned f : {5u, 6u, 10u}) EXPECT_FALSE(c.at(f)->isEnemy) << f;
             EXPECT_TRUE(c.at(7)->isEnemy);
             EXPECT_EQ(c.unlocks("kasanowa"), 1u);
         }},
        {"b7 brings the opponent's a1, a3 and a5 over, nothing else",
         {{"a1", 5, true}, {"a3", 6, true}, {"a5", 4, true}, {"a6", 7, true}, {"a5", 10}},
         Spot{"b7", 9}, "b7",
         [](BoardClient& c) {
             for (unsigned f : {5u, 6u, 4u, 10u}) EXPECT_FALSE(c.at(f)->isEnemy) << f;
             EXPECT_TRUE(c.at(7)->isEnemy);
         }},
        {"c9 gives every b7 two and two, and the opponent's come over",
         {{"b7", 5, true}, {"b7", 10}},
         Spot{"c9", 9}, "c9",
         [](BoardClient& c) {
             for (unsigned f : {5u, 10u}) {
                 EXPECT_FALSE(c.at(f)->isEnemy) << f;
                 // Two more on each side of the piece's values, so a b7 goes from 2 attack and 3
                 // health to 4 and 5. The one on 5 must get the gain as well as change sides.
                 EXPECT_EQ(c.at(f)->attack(), 4u);
                 EXPECT_EQ(c.at(f)->health(), 5u);
             }
         }},
        {"e3 sends the opponent's non-smoking level-1 and level-2 pieces away",
         {{"a6", 5, true}, {"b2", 6, true}, {"c3", 7, true}, {"a3", 4, true, [](McMini& p) { p.smokeCounter = 2; }},
          {"a6", 10}},
         Spot{"e3", 9}, "e3",
         [](BoardClient& c) {
             EXPECT_EQ(c.at(5), nullptr);
             EXPECT_EQ(c.at(6), nullptr);
             EXPECT_NE(c.at(7), nullptr);
             EXPECT_NE(c.at(4), nullptr);
             EXPECT_NE(c.at(10), nullptr);
             EXPECT_EQ(c.game().morale_mc->morale, 66);  // no death is counted
             EXPECT_EQ(c.game().moraleEnemy_mc->morale, 66);
         }},
        {"e2's splash hits every neighbour of either side for 2",
         {{"a6", 10}, {"b2", 5, true}, {"a3", 6, true}, {"c3", 0, true}},
         Spot{"e2", 9}, "e2",
         [](BoardClient& c) {
             // The a6 and the b2 go from 3 to 1, one own and one the opponent's. The c3 on 0 is
             // two rows away from 9 and keeps its 3.
             EXPECT_EQ(c.at(10)->health(), 1u);
             EXPECT_EQ(c.at(5)->health(), 1u);
             EXPECT_EQ(c.at(6), nullptr);  // a3 had 2
             EXPECT_EQ(c.at(0)->health(), 3u);
             // One death, the a3's, takes one point from 66. The own morale is compared only
             // through the mirrored board.
             EXPECT_EQ(c.game().moraleEnemy_mc->morale, 65);
             // The e2 leaves its place during the splash, so its position is checked as well as
             // its state.
             EXPECT_EQ(c.at(9)->x(), c.field(9).x());  // e2 is back home
             EXPECT_EQ(c.at(9)->actionCount, 2u);
         }},
        {"a trap under a put character costs it z7's attack and is used up",
         {}, Spot{"c3", 9}, "c3",
         [](BoardClient& c) {
             EXPECT_EQ(c.at(9)->health(), 1u);
             EXPECT_EQ(c.field(9).trap_mc, nullptr);
         },
         {}, {{"z7", 9}}},
        {"b3 on a trap steals nothing and takes the trap's damage",
         {{"a6", 5, true, [](McMini& p) { p.giveWeapon("w1"); }}}, Spot{"b3", 9}, "b3",
         [](BoardClient& c) {
             // The trap takes 2 of the b3's 3 health and stops the theft, although an armed
             // opponent stands on 5 and would be a fit victim. No STEAL may go out either, or the
             // other device would move the weapon.
             EXPECT_EQ(c.at(9)->health(), 1u);
             EXPECT_EQ(c.at(9)->sIdWeapon, "");
             EXPECT_EQ(c.at(5)->sIdWeapon, "w1");
             EXPECT_TRUE(c.sentWith("STEAL").empty());
         },
         {}, {{"z7", 9}}},
        {"z1 sends every animal of either side off the board; a trap at its drop field goes without damage",
         {{"a9", 10}, {"b1", 5, true}, {"c1", 6, true}, {"a6", 12}},
         std::nullopt, "z1",
         [](BoardClient& c) {
             // The three animals are of both sides. The a6 on 12 is no animal and stays, and both
             // morales stay at 66 because leaving the board is not a death.
             for (unsigned f : {10u, 5u, 6u}) EXPECT_EQ(c.at(f), nullptr) << f;
             EXPECT_NE(c.at(12), nullptr);
             EXPECT_EQ(c.field(9).trap_mc, nullptr);
             EXPECT_EQ(c.game().morale_mc->morale, 66);
             EXPECT_EQ(c.game().moraleEnemy_mc->morale, 66);
         },
         [](BoardClient& c, McMini*) {
             // the z1 token stands over its drop field and takes no slot
             const bool replaying = !c.main().gameConnect->myTurn;
             // `play` mirrors the board and the traps but not what `act` does, so the drop field
             // is turned here: 15 - 9 = 6, the field where the replaying device has its trap.
             McField& f = c.field(replaying ? 6 : 9);
             auto token = std::make_shared<McMini>(c.main(), "z1", replaying ? McMini::kModeEnemy : McMini::kModeOwn);
             token->standOn(&f);
             token->setPosition(f.x(), f.y());
             c.game().addChild(token);
             c.game().special("z1", token.get());
         },
         {{"z7", 9}}},
        {"a dying c4 leaves an a5 of its owner on its field at once",
         {{"c4", 9}, {"c4", 6, true}}, std::nullopt, "c4",
         [](BoardClient& c) {
             // Fields 9 and 6 mirror each other and hold pieces of opposite sides, so this board
             // looks the same from both devices and `act` can use the same numbers on each.
             for (unsigned f : {9u, 6u}) {
                 // A failed ASSERT leaves just this lambda, which is enough to keep the lines
                 // below from reading through a null piece; the test itself goes on.
                 ASSERT_NE(c.at(f), nullptr);
                 EXPECT_EQ(c.at(f)->sId, "a5");
                 EXPECT_EQ(c.at(f)->x(), c.field(f).x());
             }
             EXPECT_FALSE(c.at(9)->isEnemy);
             EXPECT_TRUE(c.at(6)->isEnemy);
         },
         [](BoardClient& c, McMini*) {
             for (unsigned f : {9u, 6u}) {
                 // Taking 9 from the health kills the c4 outright. The a5 must hold the field
                 // before the clock moves, so that nothing else can land there in the meantime.
                 c.at(f)->updateParams("", 0, "sub", 9);
                 ASSERT_NE(c.at(f), nullptr);  // taken at once
                 EXPECT_EQ(c.at(f)->sId, "a5");
                 EXPECT_EQ(c.at(f)->actionCount, 2u);
             }
         }},
    };
    return cases;
}

// `expect` looks at the acting device alone; the replaying one is covered by the mirror
// comparison. Its draw count starts with the client, so a draw while pieces are being put would
// fail too. It must also send nothing, since it is only repeating the opponent's effect.
TEST(CardEffects, SameEndStateOnBothDevicesWithoutRandomDrawsOnTheReplayingOne) {
    for (const EffectCase& e : effectCases()) {
        SCOPED_TRACE(e.name);
        BoardClient acting(true), replaying(false);
        play(acting, e, false);
        play(replaying, e, true);
        e.expect(acting);
        EXPECT_EQ(replaying.draws, 0u);
        EXPECT_TRUE(replaying.sent().empty());
        EXPECT_EQ(kvtest::mirrorDifferences(acting, replaying), std::vector<std::string>{});
    }
}

TEST(CardEffects, NothingHappensOnceTheBattleIsOver) {
    // Each effect finds something it could change: a trap on 9 and an armed b4 of sex o on 5,
    // which c8, b3 and z16 would alter. Sent texts and draws catch effects that would show
    // elsewhere.
    for (const char* id : {"z1", "z9", "z11", "z16", "d4", "e10", "c8", "b8", "a10", "e3", "c9", "e2", "c2", "e6", "b7",
                           "b3", "c3"}) {
        SCOPED_TRACE(id);
        BoardClient c;
        c.slot("z7", 9);
        auto enemy = c.put("b4", 5, true);
        enemy->giveWeapon("w1");
        // A z card has no piece of its own on a field here, so a c3 stands in for it and is the
        // piece handed to `special`.
        auto piece = c.put(id[0] == 'z' ? "c3" : id, 9);
        c.put("c2", 12);
        c.game().gameOver(true);
        // Counted after the set-up and the game over, so that a draw made by those does not pass
        // for one made by the effect.
        const unsigned drawsBefore = c.draws;
        c.game().special(id, piece.get());
        c.advance(6);
        EXPECT_TRUE(c.sent().empty());
        EXPECT_NE(c.field(9).trap_mc, nullptr);
        EXPECT_EQ(c.at(5)->sex, "o");
        EXPECT_EQ(c.at(5)->sIdWeapon, "w1");
        EXPECT_FALSE(c.at(5)->isVirus);
        EXPECT_EQ(c.draws, drawsBefore);
    }
}

TEST(CardEffects, E2SparesAnArrivingA5AndADeadE2MakesNoSplash) {
    {
        BoardClient c;
        auto e2 = c.put("e2", 9);
        c.put("c4", 10, true);
        // The c4's death puts its a5 on field 10 at once, but the a5 is still on its way when the
        // splash starts. Its health of 2 afterwards is its full value, while the a6 on 5 drops
        // from 3 to 1.
        c.at(10)->updateParams("", 0, "sub", 9);  // its a5 is flying in
        c.put("a6", 5, true);
        c.game().special("e2", e2.get());
        c.advance(4);
        ASSERT_NE(c.at(10), nullptr);
        EXPECT_EQ(c.at(10)->sId, "a5");
        EXPECT_EQ(c.at(10)->health(), 2u);
        EXPECT_EQ(c.at(5)->health(), 1u);
    }
    {
        BoardClient c;
        auto e2 = c.put("e2", 9);
        c.put("a6", 5, true);
        // The e2 is dead before its effect is called; the shared pointer keeps the object usable
        // for the call. The neighbour keeps all its 3 health.
        e2->updateParams("", 0, "sub", 9);
        c.game().special("e2", e2.get());
        c.advance(2);
        EXPECT_EQ(c.at(5)->health(), 3u);
    }
}

// The splash's victims are fixed when it starts: one gone by its turn (dead, or taken off the board
// alive and leaving) is skipped, and the others are hit all the same.
TEST(CardEffects, E2SkipsAVictimGoneBeforeItsTurn) {
    for (bool dead : {true, false}) {
        SCOPED_TRACE(dead ? "dead" : "off the board");
        BoardClient c;
        auto e2 = c.put("e2", 9);
        // The test relies on the splash taking its victims in the order this list gives:
        // `victims[0]` must be the one already hit at 0.25 s.
        const std::vector<unsigned> around = BoardGeometry::adjacentFields(9, 1);
        ASSERT_GE(around.size(), 3u);
        // Shared pointers keep the victims readable after they have left the board, where the
        // field no longer leads to them.
        std::vector<std::shared_ptr<McMini>> victims;
        for (size_t k = 0; k < 3; ++k) victims.push_back(c.put("a6", around[k], true));
        c.game().special("e2", e2.get());
        c.advance(0.25);  // the first is hit 0.2 s in, the next one 0.2 s later
        EXPECT_EQ(victims[0]->health(), 1u);
        // Read after the first hit, which leaves its victim at 1 health and so costs no morale.
        // What changes from here on comes from the second victim.
        const int morale = c.game().moraleEnemy_mc->morale;
        if (dead) {
            victims[1]->updateParams("", 0, "sub", 9);
        } else {
            // Takes the piece off alive: the slot is emptied, the piece forgets its field and then
            // unloads. Its health stays 3, so a splash that still reached it would show.
            c.field(around[1]).vacate(McField::Slot::Piece);
            victims[1]->standOn(nullptr);
            victims[1]->unloadMini();
        }
        c.advance(1);
        EXPECT_EQ(victims[1]->health(), dead ? 0u : 3u);
        EXPECT_EQ(victims[2]->health(), 1u);
        // If the splash struck the dead piece again, its death could be counted a second time and
        // the morale would fall by 2.
        EXPECT_EQ(c.game().moraleEnemy_mc->morale, morale - (dead ? 1 : 0)) << "its death counted once";
    }
}

TEST(CardEffects, E2CountsTheOpponentsItKillsForFuria) {
    BoardClient c;
    c.game().szajbusKillCounter = 1;  // the melee hit's own kill
    auto e2 = c.put("e2", 9);
    c.put("a3", 5, true);
    c.put("a1", 6, true);
    c.put("a3", 10);  // own ones do not count
    c.game().special("e2", e2.get());
    c.advance(3);
    // The two opponents on 5 and 6 bring the count from 1 to 3, which unlocks furia. The own a3 on
    // 10 has 2 health and dies as well, but leaves the count alone.
    EXPECT_EQ(c.game().szajbusKillCounter, 3u);
    EXPECT_EQ(c.unlocks("furia"), 1u);
}

TEST(CardEffects, C9SetsOffEveryE9WithinOneAndAHalfSeconds) {
    BoardClient c;
    // Two e9 are the opponent's (0 and 3) and two are own (12 and 15), so the chain must not stop
    // at one side.
    for (unsigned f : {0u, 3u, 12u, 15u}) c.put("e9", f, f < 8);
    auto c9 = c.put("c9", 9);
    c.game().special("c9", c9.get());
    auto exploding = [&] {
        unsigned n = 0;
        for (unsigned f : {0u, 3u, 12u, 15u})
            if (c.field(f).mini_mc && c.field(f).mini_mc->isDeath) ++n;
        return n;
    };
    // One goes off inside the call itself, before the clock moves. The two advances then bracket
    // the last one: still waiting at 1.49 s, gone off by 1.51 s.
    EXPECT_EQ(exploding(), 1u);
    c.advance(1.49);
    EXPECT_EQ(exploding(), 3u);
    c.advance(0.02);
    EXPECT_EQ(exploding(), 4u);
    EXPECT_TRUE(c.game().mcDisable->visible());
}

// z11 pushes the opponent's non-smoking pieces on fields 4-15 one row back, in field order, to
// the first free back field (the two in random order).
TEST(CardEffects, Z11PushTable) {
    BoardClient c;
    c.put("a6", 0);                      // takes 4's only back field
    c.put("a6", 2, true);                // the back row is never pushed
    c.put("a6", 4, true);                // stays: 0 is taken
    c.put("a6", 8, true);                // 4 is taken, so 5
    c.put("a6", 12, true);               // 8 was freed in the same loop
    c.put("a6", 13, true)->smokeCounter = 1;  // smoking: stays
    c.game().morale_mc->morale = 66;     // at the cap
    c.script = {0.0, 0.0, 0.0};
    c.game().special("z11");
    // at the cap the gain takes nothing: the other device adds what was taken
    EXPECT_EQ(c.sent(), (std::vector<std::string>{"MADD,0", "M,8,5", "M,12,8"}));
    // The gain was cut to 0 by the cap, and MADD carries that 0 rather than the nominal gain,
    // which keeps both devices on the same morale.
    EXPECT_EQ(c.game().morale_mc->morale, 66);
    c.advance(3);
    EXPECT_EQ(c.at(5)->isEnemy, true);
    // The piece now on 8 is the one that came from 12; the one that stood here went to 5. This
    // works because the loop frees 8 before it reaches 12.
    EXPECT_EQ(c.at(8)->isEnemy, true);
    EXPECT_EQ(c.at(12), nullptr);
    EXPECT_NE(c.at(4), nullptr);
    EXPECT_NE(c.at(13), nullptr);
    // The moves were sent at once, but the pieces travel; after 3 s this one must have arrived at
    // its new field.
    EXPECT_EQ(c.at(8)->x(), c.field(8).x());
}

TEST(CardEffects, Z11TakesTheOtherBackFieldWhenTheDrawnOneIsTaken) {
    // The two draws lie near the ends of the range, so either back field may be tried first. With
    // 5 taken, the answer has to be 6 both times.
    for (double draw : {0.0, 0.9}) {
        SCOPED_TRACE(draw);
        BoardClient c;
        c.put("a6", 9, true);
        c.put("a6", 5);  // 9's back fields are 5 and 6
        c.script = {draw};
        c.game().special("z11");
        EXPECT_EQ(c.sentWith("M,"), (std::vector<std::string>{"M,9,6"}));
    }
}

TEST(CardEffects, A10PushesNeighboursOfBothSidesAwayFromIt) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        BoardClient c;
        c.put("a6", 10);
        c.put("b2", 5, true);
        // field 13's every free neighbour is taken or lies beside the a10: it stays
        for (unsigned f : BoardGeometry::adjacentFields(13))
            if (f != 9 && !BoardGeometry::areNeighbours(f, 9) && !c.at(f)) c.put("a6", f, true);
        c.put("c3", 13);
        auto a10 = c.put("a10", 9);
        // Where a piece lands depends on the draws, so the checks below test rules that hold for
        // every seed instead of fixed target fields.
        c.script = draws(seed);
        c.game().special("a10", a10.get());
        c.advance(4);
        std::set<unsigned> left;
        for (const std::string& m : c.sentWith("M,")) {
            // For a text like "M,5,1", `stoul` stops at the second comma and gives 5, and the part
            // after the last comma gives 1.
            const unsigned from = std::stoul(m.substr(2)), to = std::stoul(m.substr(m.rfind(',') + 1));
            left.insert(from);
            EXPECT_FALSE(BoardGeometry::areNeighbours(to, 9)) << m;
            EXPECT_TRUE(BoardGeometry::areNeighbours(to, from)) << m;
            ASSERT_NE(c.at(to), nullptr) << m;
            EXPECT_EQ(c.at(from), nullptr) << m;
        }
        // Both the own a6 on 10 and the opponent's b2 on 5 were pushed, and nothing else was, so
        // the c3 on 13 sent no move.
        EXPECT_EQ(left, (std::set<unsigned>{5, 10}));
        EXPECT_EQ(c.at(13)->sId, "c3");
    }
}

TEST(CardEffects, E10ArmsAtMostElevenOwnPiecesInFieldOrderWithDifferentWeapons) {
    BoardClient c;
    std::vector<unsigned> own = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11};  // with the e10 on 9: 12 that may carry one
    for (unsigned f : own) c.put("a6", f);
    c.put("a9", 12);                      // an animal carries none
    c.put("a3", 13)->giveWeapon("w5");    // armed already
    c.put("a6", 14, true);                // the opponent's
    c.put("b2", 15);                      // the twelfth: nothing left for it
    auto e10 = c.put("e10", 9);
    c.game().special("e10", e10.get());
    const auto gw = c.sentWith("GW,");
    ASSERT_EQ(gw.size(), 11u);
    std::set<std::string> weapons;
    std::vector<unsigned> armed;
    for (const std::string& a : gw) {
        // In "GW,w7,4" the last comma is at index 5, so `substr(3, 2)` gives the weapon w7 and the
        // rest gives field 4.
        const std::string w = a.substr(3, a.rfind(',') - 3);
        weapons.insert(w);
        armed.push_back(std::stoul(a.substr(a.rfind(',') + 1)));
        // The weapon named in the sent text must be the one the piece here carries, or the two
        // devices would arm it differently.
        EXPECT_EQ(c.at(armed.back())->sIdWeapon, w);
    }
    // A set drops duplicates, so 11 entries from 11 texts mean that no weapon was given twice.
    EXPECT_EQ(weapons.size(), 11u);
    EXPECT_EQ(armed, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Fields 0 to 10 use up the eleven weapons, the e10 on 9 among them, so the a6 on 11 goes
    // without although it could carry one.
    EXPECT_EQ(c.at(11)->sIdWeapon, "");
    EXPECT_EQ(c.at(15)->sIdWeapon, "");
    EXPECT_EQ(c.at(12)->sIdWeapon, "");
    EXPECT_EQ(c.at(13)->sIdWeapon, "w5");
    EXPECT_EQ(c.at(14)->sIdWeapon, "");
}

TEST(CardEffects, B3TakesOneWeaponFromOneArmedNonAnimalOpponent) {
    std::set<unsigned> robbedAny;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        BoardClient c;
        c.put("a6", 5, true)->giveWeapon("w1");
        c.put("a3", 6, true)->giveWeapon("w4");
        c.put("a9", 10, true)->giveWeapon("w13");  // an animal is not robbed
        c.put("a6", 8)->giveWeapon("w6");          // nor an own piece
        c.script = draws(seed);
        auto b3 = c.put("b3", 9);
        c.game().special("b3", b3.get());
        c.advance(1);
        const auto steal = c.sentWith("STEAL,");
        ASSERT_EQ(steal.size(), 1u);
        const unsigned robbed = std::stoul(steal[0].substr(steal[0].rfind(',') + 1));
        ASSERT_TRUE(robbed == 5 || robbed == 6) << steal[0];
        // The first number is the thief's field, the last one the victim's: "STEAL,9,5" moves the
        // weapon from 5 to the b3 on 9.
        EXPECT_EQ(steal[0].substr(0, 8), "STEAL,9,");
        EXPECT_EQ(c.at(robbed)->sIdWeapon, "");
        EXPECT_EQ(c.at(robbed == 5 ? 6 : 5)->sIdWeapon, robbed == 5 ? "w4" : "w1");
        EXPECT_EQ(c.at(9)->sIdWeapon, robbed == 5 ? "w1" : "w4");
        EXPECT_EQ(c.at(10)->sIdWeapon, "w13");
        robbedAny.insert(robbed);
    }
    // Without this, a b3 that picked the same victim for every seed would pass all the checks in
    // the loop.
    EXPECT_EQ(robbedAny.size(), 2u);  // the draw decides which one
}

TEST(CardEffects, Z9DrawsWhatThePileHoldsUpToThree) {
    for (unsigned left : {0u, 1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(left);
        // This one needs a real pile and hand, so it goes through the whole set-up into play
        // instead of using a hand-made board.
        BattleClient b(BattleSetup{.myTurn = false});
        b.toPlay();
        auto& g = b.game();
        // Cards before `nextIndex` count as drawn. In a pile of 30 with 2 left it becomes 28, so
        // z9 can take the last two and then has to stop.
        g.nextIndex = static_cast<unsigned>(g.cards_array.size() - left);
        const unsigned hand = g.handCount();
        g.special("z9");
        b.advance(9);
        EXPECT_EQ(g.handCount(), hand + std::min(left, 3u));
        // The count covers all that was sent since the duel opened, so each card drawn by z9 must
        // be announced once, and an empty pile announces nothing.
        EXPECT_EQ(b.sentWith("addCard").size(), std::min(left, 3u));
    }
}

TEST(CardEffects, C2AtTheTurnStartRaisesOwnMoraleByOwnC2sAndSendsIt) {
    BoardClient c;
    c.put("c2", 9);
    c.put("c2", 10);
    c.put("c2", 5, true);
    // At 60 there is room below the cap of 66 for the full gain, so the 2 that is sent is the
    // number of own c2 and not a cut value.
    c.game().morale_mc->morale = 60;
    c.game().special("c2");
    EXPECT_EQ(c.game().morale_mc->morale, 62);
    EXPECT_EQ(c.sent(), (std::vector<std::string>{"MADD,2"}));
    // The piece argument tells the two cases apart: without one the call is the turn's start, with
    // one it is a c2 being put. The sent list must still hold the single MADD.
    c.game().special("c2", c.at(9));  // putting a c2 does nothing
    EXPECT_EQ(c.sent().size(), 1u);
}

TEST(CardEffects, TrapSpringsUnderADungPieceAndVibratesForOwnPiecesOnly) {
    BoardClient c;
    c.slot("z7", 9);
    auto dung = c.slot("z8", 9);
    c.game().special("z8", dung.get());
    EXPECT_EQ(c.field(9).trap_mc, nullptr);
    EXPECT_NE(c.field(9).shit_mc, nullptr);  // special cards do not die
    // Trap and victim are both the opponent's, and the trap springs all the same: the a6 goes from
    // 3 to 1.
    c.slot("z7", 6, true);
    auto e = c.put("a6", 6, true);
    c.game().special("a6", e.get());
    EXPECT_EQ(c.at(6)->health(), 1u);
    const auto& vibes = c.main().device->vibrator.durationsMs;
    // Two traps have sprung but one 200 ms buzz is recorded, the one for the own dung piece.
    EXPECT_EQ(std::count(vibes.begin(), vibes.end(), 200.0), 1);
}

}  // namespace
