// The legal-target rules on the duel model alone, against the cases the battle screen's frames are
// checked with: every lit field is a target of the kind its frame shows and nothing else is one,
// the field under the pointer records the same drop; then the modes a drag starts with and what
// the hit-chance label reads.
#include "../support/TargetCases.hpp"

#include "duel/CardCatalogue.hpp"
#include "duel/Duel.hpp"
#include "duel/DuelRules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using targetcases::Piece;
using Target = DuelRules::Target;

// The catalogue is parsed on the first call and kept for the rest of the run, as a function-local
// static is initialised once; handing it out const keeps one test from changing what another
// reads.
const CardCatalogue& cards() {
    static const CardCatalogue c = [] {
        std::ifstream in(std::string(KV_SOURCE_DIR) + "/assets/cards.xml", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        CardCatalogue cat;
        cat.parse(s.str(), false);
        return cat;
    }();
    return c;
}

// A piece as a card brings it into play: its sex, level and attack from the catalogue, an
// instigator by its card.
std::shared_ptr<DuelPiece> fromCard(const std::string& id, bool enemy) {
    auto p = std::make_shared<DuelPiece>();
    // An id the catalogue does not hold gives null here, and the piece then falls back to sex "a",
    // attack 0 and health 0. The level is worked out from the id itself, so it does not depend on
    // the lookup.
    const CardCatalogue::Card* c = cards().find(id);
    p->sId = id;
    p->sex = c ? c->sex : "a";
    p->level = CardCatalogue::category(id);
    p->attack = c ? c->attack : 0;
    p->health = c ? c->health : 0;
    p->isProvocateur = DuelRules::isProvocateur(id);
    p->isEnemy = enemy;
    return p;
}

// Each test gets its own Duel. place() hands back the very piece the board holds, so a test can
// pass it on as the dragged one, and expectTargets() compares the answer field by field.
class DuelTargets : public ::testing::Test {
protected:
    std::shared_ptr<DuelPiece> place(const Piece& c) {
        auto p = fromCard(c.id, c.enemy);
        p->smokeCounter = c.smoke;
        p->sIdWeapon = c.weapon;
        // The flag is only raised here: a case without prov keeps what the card's id has already
        // decided.
        if (c.prov) p->isProvocateur = true;
        p->isHitWoman = c.hitWoman;
        // A negative attack leaves the catalogue's value in place, while 0 is written as a real
        // attack.
        if (c.attack >= 0) p->attack = static_cast<unsigned>(c.attack);
        p->actionCount = c.actionCount;
        // This has to come after the plain actionCount above, because an exploding piece ends with
        // 2 whatever the case gave.
        if (c.boom) {
            // out of play at once, on its field until the blast is over
            p->booming = p->isDeath = p->deathApplied = true;
            p->actionCount = 2;
        }
        p->field = static_cast<int>(c.field);
        // Trap, dung and piece are separate slots of one field, so a board may hold one of each on
        // the same field; a second one for the same slot replaces the first.
        DuelField& f = duel.board.field(c.field);
        (c.slot == Piece::Slot::Trap ? f.trap : c.slot == Piece::Slot::Dung ? f.dung : f.piece) = p;
        return p;
    }

    // Table tests call this once per row, so the pieces of the row before must go first. A dragged
    // piece has to be placed after this call, or begin() would clear it off the board.
    void setBoard(const std::vector<Piece>& board) {
        duel.begin();  // an empty board, as a new duel opens
        for (const Piece& p : board) place(p);
    }

    // The frames of the battle screen and the target kinds each may show.
    static bool frameShows(const std::string& frame, Target k) {
        // The suffix is six characters long: "fightActive" has eleven, and the first five leave
        // "fight".
        const std::string base = frame.ends_with("Active") ? frame.substr(0, frame.size() - 6) : frame;
        // The kinds overlap, GiveM passing under both "give" and "fight" and Put under both "put"
        // and "fight", so a frame alone does not settle the kind. A frame name not listed here
        // matches nothing and fails the check.
        if (base == "put") return k == Target::Move || k == Target::Put;
        if (base == "give") return k == Target::Cure || k == Target::CureD || k == Target::Give || k == Target::GiveM;
        if (base == "fight") return k == Target::Fight || k == Target::GiveM || k == Target::Put || k == Target::PutDriver;
        return false;
    }

    // Every lit field a target of its frame's kinds, every other field none, and the drop the
    // field under the pointer records.
    static void expectTargets(const DuelRules::Targets& t, const std::string& lit, int pointer,
                              const std::string& recorded) {
        // Lit fields are marked while their kinds are checked, so that the second pass can demand
        // None of the remaining ones; without it a target too many would go unnoticed.
        std::vector<bool> isLit(DuelBoard::kFields, false);
        for (const targetcases::LitFrame& f : targetcases::litFrames(lit))
            for (unsigned i : f.fields) {
                isLit[i] = true;
                EXPECT_TRUE(frameShows(f.frame, t.at[i])) << "field " << i << " lit " << f.frame << ", target "
                                                          << DuelRules::actionType(t.at[i]);
            }
        for (unsigned i = 0; i < DuelBoard::kFields; ++i) {
            if (!isLit[i]) {
                EXPECT_EQ(t.at[i], Target::None) << "field " << i << ": " << DuelRules::actionType(t.at[i]);
            }
        }
        std::string got;
        // A negative pointer, or one over a field that is no target, leaves the text empty, so
        // such a case must record an empty string.
        if (pointer >= 0 && t.at[static_cast<unsigned>(pointer)] != Target::None) {
            const Target k = t.at[static_cast<unsigned>(pointer)];
            // The number comes from dropField() and need not be the pointer's own field; the
            // action's name follows after a space.
            got = std::to_string(DuelRules::Targets::dropField(static_cast<unsigned>(pointer), k)) + " " +
                  DuelRules::actionType(k);
        }
        EXPECT_EQ(got, recorded);
    }

    Duel duel;
};

// The dragged piece is made the player's own and placed last, because a board drag starts from a
// field among the other pieces.
TEST_F(DuelTargets, BoardPiecesAsTheScreenLightsThem) {
    for (const targetcases::BoardCase& c : targetcases::boardCases()) {
        SCOPED_TRACE(c.name);
        setBoard(c.board);
        Piece dragged = c.dragged.own();
        auto a = place(dragged);
        expectTargets(DuelRules::targetsFor(duel, *a, c.mode, c.isThrow, false), c.lit, c.pointer, c.recorded);
    }
}

// A hand card stays off the board: the token is built but not placed, and the last argument tells
// the rules that it comes from the hand.
TEST_F(DuelTargets, HandCardsAsTheScreenLightsThem) {
    for (const targetcases::HandCase& c : targetcases::handCases()) {
        SCOPED_TRACE(c.name);
        setBoard(c.board);
        auto token = fromCard(c.card, false);
        expectTargets(DuelRules::targetsFor(duel, *token, c.mode, false, true), c.lit, c.over, c.recorded);
    }
}

// The mode is handed in directly, so the "trash" row needs no points set. The last row's piece is
// not placed and not from the hand either, which is what makes it OffBoard.
TEST_F(DuelTargets, WhyADragLightsNothing) {
    struct Row {
        const char* name;
        std::vector<Piece> board;
        const char* dragged;
        bool fromHand;
        const char* mode;
        DuelRules::Refusal refusal;
    };
    using R = DuelRules::Refusal;
    const Row rows[] = {
        {"a card dearer than the points left", {}, "e1", true, "trash", R::Trash},
        {"e3 while an e5 stands", {Piece("e5", 2)}, "e3", true, "put", R::BadCop},
        {"e3 once the e5 is dead", {Piece("e5", 2).exploding()}, "e3", true, "put", R::None},
        {"e3 given, not put, while an e5 stands", {Piece("e5", 2)}, "e3", true, "give", R::None},
        {"a board piece standing on no field", {}, "c3", false, "mFight", R::OffBoard},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        setBoard(r.board);
        auto p = fromCard(r.dragged, false);
        const DuelRules::Targets t = DuelRules::targetsFor(duel, *p, r.mode, false, r.fromHand);
        EXPECT_EQ(t.refusal, r.refusal);
        // Rows with R::None only prove that the drag is not refused; which fields they light is
        // left to the table tests.
        if (r.refusal != R::None) {
            EXPECT_TRUE(t.dropFields().empty());
        }
    }
}

// The first check proves that this very drag has targets, so the empty list afterwards can only
// come from isGameOver.
TEST_F(DuelTargets, NoTargetsOnceTheGameIsOver) {
    setBoard({Piece("c3", 10)});
    auto a = place(Piece("a6", 9).own());
    EXPECT_FALSE(DuelRules::targetsFor(duel, *a, "mFight", false, false).dropFields().empty());
    duel.isGameOver = true;
    EXPECT_TRUE(DuelRules::targetsFor(duel, *a, "mFight", false, false).dropFields().empty());
}

// The fields a drop can be recorded on, as a player sweeping the pointer over the board finds them:
// each field once, the driver's rows by their first field.
TEST_F(DuelTargets, DropFieldsInFieldOrder) {
    // Field 9 touches 5, 6, 8, 10, 13 and 14. The own b6 stands on 14, so that one drops out,
    // while 10 with the opposing c3 stays.
    setBoard({Piece("c3", 10), Piece("b6", 14).own()});
    auto a = place(Piece("a6", 9).own());
    EXPECT_EQ(DuelRules::targetsFor(duel, *a, "mFight", false, false).dropFields(),
              (std::vector<unsigned>{5, 6, 8, 10, 13}));
    // The driver card comes from the hand and is not placed; a row is four fields wide, hence 0,
    // 4, 8 and 12.
    auto driver = fromCard("z14", false);
    EXPECT_EQ(DuelRules::targetsFor(duel, *driver, "putDriver", false, true).dropFields(),
              (std::vector<unsigned>{0, 4, 8, 12}));
}

// With 4 points left, a cost of 4 still gives "put" and 5 gives "trash", which pins the limit as
// inclusive.
TEST(DuelDrag, ModeFromTheCardOrThePiece) {
    Duel duel;
    duel.side(Duel::Side::Local).points = 4;
    struct Row {
        const char* name;
        const char* id;
        const char* weapon;
        unsigned actionCount;
        // Set for a card from the hand and empty for a piece on the board; the same id and weapon
        // can thus lead to different modes.
        std::optional<unsigned> cost;
        const char* mode;
        bool isThrow;
    };
    const Row rows[] = {
        {"a card within the points left", "a6", "", 0, 4, "put", false},
        {"a card above them", "a6", "", 0, 5, "trash", false},
        {"a weapon card is given", "w2", "", 0, 2, "give", false},
        {"a fresh fighter", "c3", "", 0, {}, "moveFight", false},
        {"a fresh thrower", "c3", "w9", 0, {}, "moveFight", true},
        {"a thrower that moved", "c3", "w14", 1, {}, "mFight", true},
        {"a melee weapon throws nothing", "c3", "w1", 0, {}, "moveFight", false},
        {"b9 hands items, it throws none", "b9", "w2", 0, {}, "moveGive", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto p = fromCard(r.id, false);
        p->sIdWeapon = r.weapon;
        p->actionCount = r.actionCount;
        const DuelRules::Drag d = DuelRules::dragOf(duel, *p, r.cost);
        EXPECT_EQ(d.mode, r.mode);
        EXPECT_EQ(d.isThrow, r.isThrow);
    }
}

// A reading is either a chance or, with isDamage, an amount of damage. Where nothing is shown, the
// value is expected to be 0 as well.
TEST(DuelHitReading, ForAnAttackerAndATargetOnTheirFields) {
    struct Row {
        const char* name;
        const char* attacker;
        const char* weapon;
        unsigned attack;
        bool lucky;
        int from, to;
        const char* targetWeapon;
        bool shown, isDamage;
        unsigned value;
    };
    // The first and the lucky row differ in luck alone, taking 16 to 100. Likewise d1 and a2 both
    // throw from 0 to 6, two steps.
    const Row rows[] = {
        {"w9 at distance 5", "a5", "w9", 3, false, 12, 3, "", true, false, 16},
        {"d1 throws from its own column", "d1", "w2", 3, false, 0, 6, "", true, false, 88},
        {"a2 halves the odds", "a2", "w9", 3, false, 0, 6, "", true, false, 40},
        {"a2 bare-handed", "a2", "", 3, false, 9, 5, "", true, false, 50},
        {"luck makes it sure", "a5", "w9", 3, true, 12, 3, "", true, false, 100},
        {"w14 deals its damage", "a5", "w14", 12, false, 12, 3, "", true, true, 5},
        {"a shield takes w14's damage", "a5", "w14", 12, false, 9, 5, "w12", true, true, 0},
        {"a melee fighter shows nothing", "a5", "w5", 7, false, 9, 5, "", false, false, 0},
        {"an attacker on no field shows nothing", "a5", "w9", 3, false, -1, 3, "", false, false, 0},
        {"nor a target on none", "a5", "w9", 3, false, 12, -1, "", false, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto a = fromCard(r.attacker, false);
        a->sIdWeapon = r.weapon;
        // The row's attack replaces the catalogue's, so the expected damage does not move when a
        // card's attack is edited.
        a->attack = r.attack;
        a->isLucky = r.lucky;
        // The fields are set on the pieces alone, with no board behind them, since hitReading() is
        // given just the two pieces; -1 stands for no field.
        a->field = r.from;
        auto t = fromCard("c3", true);
        t->sIdWeapon = r.targetWeapon;
        t->field = r.to;
        const DuelRules::HitReading h = DuelRules::hitReading(*a, *t);
        EXPECT_EQ(h.shown, r.shown);
        EXPECT_EQ(h.isDamage, r.isDamage);
        EXPECT_EQ(h.value, r.value);
    }
}

}  // namespace
