#pragma once
#include "duel/FieldGrid.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The turn actions of a duel: one line of text per action, written by the acting device and
// replayed by the other. Every form is one row of the table in TurnActions.cpp: how it is written
// and how it is read. Nothing here knows a board: the receiver's checks and replay are its own.
//
// Field numbers in an action are the sender's (0-15). The receiver turns the board by 180 degrees:
// field f becomes 15 - f, and the row of a drunk driver, named by its first field r (0, 4, 8 or
// 12), becomes the row starting at 12 - r.
class TurnActions {
public:
    enum class Form {
        AM,          // "am,<proposal>,<y|n>"
        AC,          // "ac|<hand>|<c1>,<c2>,<c3>,<c4>,<name>"
        EndTurn,     // "endTurn,<hand>"
        AddCard,     // "addCard<pile count>"
        GiveUp,      // "giveUp"
        Trash,       // "trash"
        NoPeople,    // "noPeople"
        Steal,       // "STEAL,<b3 field>,<robbed field>"
        MoraleAdd,   // "MADD,<points>"
        FightKill,   // "FIK,<attacker>,<target>"
        FightFail,   // "FF,<attacker>,<target>"
        Driver,      // "DD,<row>"
        GiveM,       // "GM,<b9 field>,<target>,<item>"
        GiveR,       // "GR,<card>,<target>,<attack>,<health>"
        GiveWeapon,  // "GW,<weapon>,<field>"
        CureD,       // "CD,<c6 field>,<target>,<attack>,<health>"
        Put,         // "P,<card>,<field>"
        Move,        // "M,<from>,<to>"
        Fight,       // "F,<attacker>,<target>"
        Cure,        // "C,<healer>,<target>"
        Give,        // "G,<card>,<target>"
        Voice,       // "V,<message>"
    };

    // One action as read, with the sender's field numbers. Which members a form uses is given by
    // its row; the others stay at their defaults, so two reads of one text compare equal.
    struct Action {
        Form form = Form::GiveUp;
        std::string id;                 // the card (P, G, GR), the weapon (GW), the item (GM)
        unsigned from = 0;              // the acting piece's field (two-field forms)
        unsigned to = 0;                // the target field (the only field of P, G, GR, GW)
        int addAttack = 0, addHealth = 0;  // GR, CD
        unsigned number = 0;            // am proposal, pile count, morale points, DD row, message
        bool quickStart = false;        // am
        std::vector<std::string> hand;  // ac, endTurn: card ids, no empty ones
        std::vector<std::string> look;  // ac: four colour numbers, then the name's pieces
        bool operator==(const Action&) const = default;
    };

    // --- typed writers: the whole text of one action, as it is handed to saveAction
    static std::string am(unsigned proposal, bool quickStart);
    static std::string ac(const std::vector<std::string>& hand, const unsigned (&colours)[4],
                          const std::string& deckName);
    static std::string endTurn(const std::vector<std::string>& hand);
    static std::string addCard(unsigned pileCount);  // 4 for four or more
    static std::string giveUp();
    static std::string trash();
    static std::string noPeople();
    static std::string steal(unsigned b3Field, unsigned robbedField);
    static std::string moraleAdd(unsigned points);
    static std::string fightKill(unsigned attacker, unsigned target);
    static std::string fightFail(unsigned attacker, unsigned target);
    static std::string driver(unsigned rowFirstField);
    static std::string giveM(unsigned b9Field, unsigned target, const std::string& item);
    static std::string giveR(const std::string& id, unsigned target, int addAttack = 0, int addHealth = 0);
    static std::string giveWeapon(const std::string& weapon, unsigned field);
    static std::string cureD(unsigned c6Field, unsigned target, int addAttack, int addHealth);
    static std::string put(const std::string& id, unsigned field);
    static std::string move(unsigned from, unsigned to);
    static std::string fight(unsigned attacker, unsigned target);
    static std::string cure(unsigned healer, unsigned target);
    static std::string give(const std::string& id, unsigned target);
    static std::string voice(unsigned message);
    // Any action in its form's text.
    static std::string write(const Action& a);

    // --- reading
    // The text as one of the forms, every field syntactically checked and in range (fields 0-15,
    // rows 0/4/8/12, numbers, card ids of the kinds the form carries); nullopt otherwise, with the
    // reason in `why` when given. Knows nothing of the board or the catalogue.
    static std::optional<Action> parse(std::string_view text, std::string* why = nullptr);
    // Whether the form names a card in its id (P, G, GR, GW, GM).
    static bool carriesCard(Form f);

    static constexpr size_t kMaxText = 1024;  // longer texts are refused unread
    static constexpr size_t kMaxHand = 7;

    // Field numbers as the receiver sees them.
    static unsigned mirror(unsigned field) { return FieldGrid::mirrorField(field); }
    static unsigned mirrorRow(unsigned rowFirstField) { return FieldGrid::mirrorRow(rowFirstField); }

    // The card kinds a sender can carry in each form.
    static bool isPutCard(std::string_view id);     // characters a-e, z1, z7, z8, z9, z11, z16
    static bool isGiveCard(std::string_view id);    // weapons w1-w14 and the special cards given
    static bool isArmsWeapon(std::string_view id);  // w1-w11 (e10's and b9's random weapon)
    static bool isVoiceMessage(unsigned nr) { return (nr >= 1 && nr <= 18) || (nr >= 21 && nr <= 37); }
};
