#pragma once
#include "duel/Duel.hpp"
#include "duel/DuelBoard.hpp"
#include "duel/DuelPiece.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The legal-target rules, read from the duel alone: the targeting mode of a dragged own piece or
// hand-card token, the fields it may go to in that mode and what a drop on each would do, and what
// the hit-chance label reads for an attack. Each call works from the state of that moment and
// changes nothing.
class DuelRules {
public:
    // --- targeting modes
    // A hand card's mode: "trash" when it costs more than the points left, else by its id.
    static std::string tokenMode(std::string_view id, unsigned cost, unsigned pointsLeft);
    // A board piece's mode by its id, sex, effective attack and action state (0 fresh, 1 moved,
    // 2 done, 3 just put, 4 moved after an instant attack, 5+ kept for the attack).
    static std::string pieceMode(std::string_view id, std::string_view sex, unsigned effectiveAttack, unsigned state);
    // Whether a mode attacks, so that a thrown weapon changes the reach.
    static bool modeTellsThrow(std::string_view mode);

    // The mode a drag starts with and whether it throws: a hand card's token (its card's `cost`
    // given) against the local side's points, otherwise the board piece itself.
    struct Drag {
        std::string mode;
        bool isThrow = false;
    };
    static Drag dragOf(const Duel& duel, const DuelPiece& dragged, std::optional<unsigned> cost);

    // --- what a piece is by its card
    static bool isThrowWeapon(std::string_view weapon);
    // An instigator: every attack in its reach goes to it first.
    static bool isProvocateur(std::string_view id);
    // A piece may carry a weapon unless it is an animal or other, or its card carries none.
    static bool canUseWeapon(std::string_view sex, std::string_view id);

    // --- legal targets
    // What a drop on a field does; the drop's action type is `actionType`.
    enum class Target { None, Move, Cure, CureD, Fight, GiveM, Put, Give, PutDriver };
    static const char* actionType(Target t);

    // Why a drag lights nothing and leaves the frames as they were: the card is dearer than the
    // points left, e3 while an e5 stands, a board piece on no field.
    enum class Refusal { None, Trash, BadCop, OffBoard };

    struct Targets {
        std::array<Target, DuelBoard::kFields> at{};  // by field
        Refusal refusal = Refusal::None;
        bool byCard = false;  // lit by a hand card's mode (else by a board piece's reach)

        // The field a drop over field i is recorded on: the first field of its row for the driver.
        static unsigned dropField(unsigned i, Target t) { return t == Target::PutDriver ? i / 4 * 4 : i; }
        // The fields a drop can be recorded on, in field order, each once.
        std::vector<unsigned> dropFields() const;
    };
    // The targets of `dragged` (the local player's piece or token) in `mode`. A hand card's token
    // (`fromHand`) and any card mode light by the card; a board piece by its reach from its field.
    // No targets once the game is over.
    static Targets targetsFor(const Duel& duel, const DuelPiece& dragged, std::string_view mode, bool isThrow,
                              bool fromHand);

    // --- the hit-chance label
    struct HitReading {
        bool shown = false;     // only throwers and a2 show one
        bool isDamage = false;  // w14: the damage instead of a chance
        unsigned value = 0;     // the chance in percent, or the damage
    };
    static HitReading hitReading(std::string_view attackerId, std::string_view weapon, unsigned attack, bool isLucky,
                                 unsigned distance, unsigned fromField, unsigned toField, bool targetHasShield);
    // For an attacker and a target on their fields; nothing shown when either stands on none.
    static HitReading hitReading(const DuelPiece& attacker, const DuelPiece& target);
    // w14's damage by the attacker's effective attack and the field distance.
    static unsigned w14Damage(unsigned attack, unsigned distance);
};
