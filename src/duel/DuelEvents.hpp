#pragma once
#include "duel/DuelPiece.hpp"

#include <memory>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

// What the duel reports as it happens, for the views to show: each event carries the model time it
// happened at and one of the kinds below, made of pieces, fields and numbers (strings only for card
// ids and sent texts). Sounds, vibration, input blocks and marker looks are the views' reading of
// these, not events of their own. A piece is named by its record, which the event keeps alive.
namespace DuelEvents {

using Piece = std::shared_ptr<DuelPiece>;
enum class Side { Local, Remote };  // Duel::Side

// --- pieces
struct PieceCreated { Piece piece; };
struct PiecePut { Piece piece; unsigned field = 0; };
struct PieceMoved { Piece piece; unsigned from = 0, to = 0; double startDelay = 0; bool pushed = false; };
struct LeftBoard {
    enum class Reason { Fled, Ran, Consumed };
    Piece piece;
    unsigned field = 0;
    Reason reason = Reason::Fled;
};
struct SideChanged { Piece piece; };
struct StatsChanged { Piece piece; unsigned attackBefore = 0, healthBefore = 0; };

// --- attacks
struct AttackStarted { Piece attacker, target; bool insta = false; };
struct Blow { Piece attacker, target; };
struct Hit { Piece target; unsigned amount = 0; };
struct Missed { Piece attacker, target; };
struct Thrown { Piece thrower; std::string weapon; unsigned distance = 0; };
struct Landed { Piece thrower, target; bool bounced = false; };
struct Healed { Piece healer, target; };
struct Gifted { Piece target; std::string card; };
struct WeaponGiven { Piece target; std::string weapon; };
struct WeaponStolen { Piece thief, victim; std::string weapon; };

// --- deaths and explosions
struct Died { Piece piece; };
struct ExplosionStarted { Piece piece; };
struct BlastHit { Piece source; unsigned field = 0; };
struct ExplosionEnded { Piece piece; };

// --- the board
struct TrapLaid { Piece trap; unsigned field = 0; };
struct TrapSprung { Piece trap; Piece victim; unsigned field = 0; };
struct DungLaid { Piece dung; unsigned field = 0; };
struct DungGone { Piece dung; unsigned field = 0; };
struct DriverStarted { unsigned row = 0; bool fromRight = false; };
struct DriverHit { unsigned field = 0; };

// --- the sides
struct MoraleChanged { Side side = Side::Local; std::int64_t delta = 0; int value = 0; };  // delta as asked, value after any cap
struct PointsChanged { Side side = Side::Local; };
struct HandChanged { Side side = Side::Local; };
struct CardDrawn { std::string card; };
struct CardReturned { std::string card; };
struct BacksChanged { unsigned count = 0; };
struct PileReported { unsigned count = 0; };

// --- the turn and the end
struct TurnStarted { Side side = Side::Local; };
struct TurnEnded { Side side = Side::Local; };
struct HoldTimer {};
struct ResumeTimer { double delay = 0; };
struct GameOver {
    enum class Result { Win, Lose, Draw, Error };
    Result result = Result::Win;
};
struct Notice { std::string key; };

// --- the own device only
struct Achievement { std::string key; };
struct Counted {
    enum class What { Kill, Dead, Damage, Points };
    What what = What::Kill;
    unsigned n = 0;
};
struct Send { std::string text; };

// --- other
struct Voice { unsigned nr = 0; };

using What = std::variant<PieceCreated, PiecePut, PieceMoved, LeftBoard, SideChanged, StatsChanged,
                          AttackStarted, Blow, Hit, Missed, Thrown, Landed, Healed, Gifted, WeaponGiven,
                          WeaponStolen, Died, ExplosionStarted, BlastHit, ExplosionEnded, TrapLaid,
                          TrapSprung, DungLaid, DungGone, DriverStarted, DriverHit, MoraleChanged,
                          PointsChanged, HandChanged, CardDrawn, CardReturned, BacksChanged, PileReported,
                          TurnStarted, TurnEnded, HoldTimer, ResumeTimer, GameOver, Notice, Achievement,
                          Counted, Send, Voice>;

// The place of a kind in What, for tables keyed by kind.
template <class E, class V = What>
struct IndexOf;
template <class E, class... Ts>
struct IndexOf<E, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool hits[] = {std::is_same_v<E, Ts>...};
        std::size_t i = 0;
        while (i < sizeof...(Ts) && !hits[i]) ++i;
        return i;
    }();
    static_assert(value < sizeof...(Ts), "not an event kind");
};

} // namespace DuelEvents

struct DuelEvent {
    double at = 0;  // the model time it happened at
    DuelEvents::What what;
};
