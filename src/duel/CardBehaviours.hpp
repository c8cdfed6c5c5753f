#pragma once
#include "duel/DuelBoard.hpp"
#include "duel/ThrowOdds.hpp"

#include <cstdint>
#include <span>
#include <string_view>

// What a card is and how the rules treat it, one row per card id. Characters without a special
// and items without an ability of their own take their family's row. A rule reads the row's flag
// for the rule, never the card's id; each flag is named for the one rule that reads it.
enum class CardFamily : std::uint8_t { Character, Weapon, Item };

// How a piece of the card is dragged on the board: its modes.
enum class PieceKind : std::uint8_t {
    Fighter,        // moves and fights; only moves with no attack
    Gifter,         // moves and hands an item instead of attacking
    FighterHealer,  // moves, fights and boosts a neighbour
    Healer,         // moves and heals a neighbour; never fights
    HealerAsOther,  // a Healer while its sex is "o", else a Fighter
};

// The turn-action form that plays a hand card: put on a field, given to a piece, given with its
// values worked out by the receiver (the swap), driven along a row; None for no card to play.
enum class PlayForm : std::uint8_t { None, Put, Give, GiveRolled, Driver };

// How a weapon is thrown: not at all, at the odds of its table, or always hitting with a damage
// that falls with the distance.
enum class ThrowKind : std::uint8_t { None, Odds, ByDamage };

struct CardRow {
    std::string_view sId{};  // empty in a family's row
    CardFamily family = CardFamily::Character;
    DuelBoard::Slot slot = DuelBoard::Slot::Piece;  // the slot of a field its card takes when put

    // --- what it is
    bool editorSingleCopy = false;     // the deck editor takes one copy (besides every woman)
    bool sanitiserSingleCopy = false;  // a stored deck keeps its first copy only

    // --- how it is played
    PlayForm playedBy = PlayForm::Put;
    std::string_view handMode = "put";  // the targeting mode of its hand card (when affordable)
    PieceKind pieceKind = PieceKind::Fighter;

    // --- abilities
    bool instantAttacker = false;  // attacks as soon as it is put
    bool instigator = false;       // every attack in reach goes to it first
    bool carriesNoWeapon = false;  // a man or woman who cannot be armed
    ThrowKind thrown = ThrowKind::None;
    const ThrowTable* throwOdds = nullptr;  // the hit thresholds of a weapon thrown at odds
    unsigned instaKillTenths = 0;           // a weapon's knock-out chance in tenths
    bool armsWeapon = false;                // one of the weapons a piece is armed with at random
    bool givenByGifter = false;             // one of the items a gifter hands out
    bool bouncesThrows = false;             // a shield: a thrown weapon's damage reads 0
    bool expertThrower = false;             // throws at the best column of the odds always
    bool hitsHalfTheTime = false;           // an attack hits at half the chance; shows 50 % unarmed

    // --- who it may attack or hand a gift to, and who may attack it
    bool attackIsGift = false;             // its attack hands an item, to its own side too
    bool notGiftTarget = false;            // an own piece the gifter may not hand an item
    bool onlyLevel5AndAnimalsHit = false;  // a target for level 5 cards, animals and bossHitters
    bool bossHitter = false;               // may attack an onlyLevel5AndAnimalsHit target
    std::string_view alwaysMayAttack{};    // the id of a target it may attack past smoke and sparing
    bool ignoresSmoke = false;             // a smoking target is no shield against it
    bool attacksWomen = false;             // the one man who attacks a woman, until he has hit one
    bool outOfWomenAttackerReach = false;  // a woman the attacksWomen man may not attack
    bool manNotSparingWomen = false;       // a man who attacks women all the same
    bool sparedByWomen = false;            // a target women do not attack
    bool attacksOthers = false;            // attacks a piece of sex "o" without being an animal
    bool lures = false;                    // a man beside her moves only to fields beside her
    bool luredWhateverSex = false;         // lured as a man is, whatever its sex
    bool notLured = false;                 // a man whom no lure holds
    bool isDog = false;
    bool turnsDogsOnDogs = false;          // while it stands, dogs attack only the opponent's dogs
    bool curesNoOthers = false;            // its cure skips pieces of sex "o"
    bool curesNoAnimals = false;           // its cure skips animals
    bool curesOnlyWithoutTargets = false;  // it cures no one while it has an attack target
    bool oneStep = false;                  // moves one field at most
    std::string_view notPutWhileStands{};  // the id of a card that, standing, stops it being put

    // --- who its hand card may be given or put to
    bool notOnTrap = false;         // not put on a field that holds a trap
    bool unbribable = false;        // not a target of a bribe
    bool refusesHandItems = false;  // takes neither a sausage nor an item given to characters
    bool givenToOthersToo = false;  // an item given to characters that a piece of sex "o" takes too
};

class CardBehaviours {
public:
    // The row of a card id: its own, or its family's (by the id's first letter: "w" weapons, "z"
    // items, anything else a character).
    static const CardRow& row(std::string_view sId);
    // The card's own row, or null when it takes its family's.
    static const CardRow* ownRow(std::string_view sId);
    // Every card's own row, in id order.
    static std::span<const CardRow> rows();
    // The family of an id by its first letter.
    static CardFamily familyOf(std::string_view sId);
    static const CardRow& familyRow(CardFamily family);
};
