/*
 * Two hand-written tables, one for pieces dragged on the board and one for hand cards, pair a
 * position with the highlight text and drop text expected for it. Nothing here works out a target:
 * the rows are themselves the rules, and a caller compares its own result with them. Positions are
 * built from Piece values with chained modifiers, and litFrames splits the highlight text into
 * field lists for each frame. Fields are numbered 0 to 15 in rows of four, and 8 to 15 are the
 * local player's half.
 */
#pragma once
// The legal-target cases: a board, a dragged own piece or hand-card token in a targeting mode, the
// field under the pointer -> the fields lit with their frames and the field recorded for the drop.
// The battle screen's frames and the duel model's targets are both checked against this table, so
// it holds nothing but the standard library.
#include <string>
#include <vector>

namespace targetcases {

// One piece on the board; `enemy` is seen from the device that drags.
struct Piece {
    // What kind of occupant holds the field. In the rows a trap leaves its field open to moves and
    // to characters from the hand, while a piece or dung blocks it.
    enum class Slot { Piece, Trap, Dung };

    // Implicit defaults make a bare P("c3", 10) an unarmed enemy piece without smoke; everything
    // else is added by the modifiers below.
    Piece(const char* i, unsigned f) : id(i), field(f) {}
    // Only the pointer is kept, so the text must outlive the piece; the tables pass string
    // literals.
    const char* id;
    unsigned field;
    // Pieces are enemies unless own() is called, so a local piece on a board must say so.
    bool enemy = true;
    // Zero means no smoke. In the rows smoke keeps a6 from attacking the piece, and stops a
    // smoking a1 from drawing a6's attack to itself.
    unsigned smoke = 0;
    // Empty means unarmed, which matters for gifts as well as fights: a piece that already holds
    // w1 is not lit when another w1 is offered.
    const char* weapon = "";
    bool prov = false;  // made an instigator (a1, a3, b2, b8, c5 and d5 are by their card)
    bool hitWoman = false;
    // The -1 means not set, which keeps 0 free as a real value. The w14 rows set it because the
    // reach depends on it: 1 reaches nothing, 2 one step, 10 the whole board.
    int attack = -1;    // the effective attack when set
    // The z19 row uses 2 for a piece that is done this turn; the piece left at 0 beside it is not
    // lit.
    unsigned actionCount = 0;
    // Such a piece can no longer be attacked, yet its field still counts as taken for moves and
    // for cards from the hand, whichever side owns it.
    bool boom = false;  // an e9 that has started to explode
    Slot slot = Slot::Piece;

    // Like the modifiers after it, this returns a changed copy and leaves the original alone, so
    // calls chain in any order: P("z8", 13).own().asDung() is local dung on field 13.
    Piece own() const { Piece p = *this; p.enemy = false; return p; }
    Piece smoking(unsigned n) const { Piece p = *this; p.smoke = n; return p; }
    Piece with(const char* w) const { Piece p = *this; p.weapon = w; return p; }
    Piece instigator() const { Piece p = *this; p.prov = true; return p; }
    Piece afterHittingAWoman() const { Piece p = *this; p.hitWoman = true; return p; }
    Piece attacking(int a) const { Piece p = *this; p.attack = a; return p; }
    Piece acted(unsigned n) const { Piece p = *this; p.actionCount = n; return p; }
    Piece exploding() const { Piece p = *this; p.boom = true; return p; }
    Piece asTrap() const { Piece p = *this; p.slot = Slot::Trap; return p; }
    Piece asDung() const { Piece p = *this; p.slot = Slot::Dung; return p; }
};
using P = Piece;

// A piece of the local player dragged from its field.
struct BoardCase {
    const char* name;
    // The other occupants only. The dragged piece is not listed, but its field still counts as
    // taken: with a6 on 9 and an enemy b5 on 10, the moves are 6, 7, 11, 14 and 15, without 9.
    std::vector<Piece> board;
    // The rows leave its enemy flag at the default true, so a reader of the table must treat this
    // piece as local whatever the flag says.
    Piece dragged;  // always the local player's
    const char* mode;
    // Signed so that -1 can stand for no field; the legal fields are still lit then, but no Active
    // frame appears and nothing is recorded.
    int pointer;           // the field under the pointer, -1 none
    // A legal field under the pointer leaves the plain list and goes into the Active one: moves 5,
    // 6, 8, 10, 13, 14 with the pointer on 13 read "put:5,6,8,10,14 putActive:13". Frames without
    // fields are left out, and the text is empty when nothing lights.
    const char* lit;       // "frame:fields ..." in the order put, putActive, give, giveActive, fight, fightActive
    // Empty whenever the pointer is not on a legal field, even if other fields are lit.
    const char* recorded;  // "field type" or ""
    // Set in the rows where the dragged piece attacks with a throwing weapon. It stands last with
    // a default so that the other rows can omit it.
    bool isThrow = false;
};

// A hand card's token held over a field.
struct HandCase {
    const char* name;
    std::vector<Piece> board;
    const char* card;
    const char* mode;
    // Signed for the same reason as BoardCase::pointer.
    int over;              // the field under the token, -1 none
    // Same format and frame order as BoardCase::lit.
    const char* lit;
    // The recorded field need not be the one under the token: z14 held over 6 lights the row 4 to
    // 7 and records its first field, "4 putDriver".
    const char* recorded;
};

// Neighbouring rows are shifted against each other, so an inner field has six neighbours, not
// eight: one step from 9 reaches 5, 6, 8, 10, 13, 14, and one step from 5 reaches 0, 1, 4, 6, 8,
// 9. Work out the expected fields of a new row from this, and list them in ascending order as the
// present rows do.
inline std::vector<BoardCase> boardCases() {
    return {
        // --- who may attack whom (second pass), the dragged piece on 9, the target on 10
        {"man on man", {P("c3", 10)}, P("a6", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"men do not attack women", {P("a4", 10)}, P("a6", 9), "fight", 10, "", ""},
        {"women attack women", {P("a4", 10)}, P("a4", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"a woman does not attack b7", {P("b7", 10)}, P("a4", 9), "fight", 10, "", ""},
        {"animals attack women", {P("a4", 10)}, P("b1", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"a2 attacks women", {P("a4", 10)}, P("a2", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"e9 attacks women", {P("a4", 10)}, P("e9", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"d8 attacks a woman until it hit one", {P("a4", 10)}, P("d8", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"d8 after hitting a woman", {P("a4", 10)}, P("d8", 9).afterHittingAWoman(), "fight", 10, "", ""},
        {"only animals, a2 and e9 attack the DOC", {P("b4", 10)}, P("a6", 9), "fight", 10, "", ""},
        {"a woman does not attack the DOC", {P("b4", 10)}, P("a4", 9), "fight", 10, "", ""},
        {"an animal attacks the DOC", {P("b4", 10)}, P("b1", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"e9 attacks the DOC", {P("b4", 10)}, P("e9", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"smoke shields from a man", {P("c3", 10).smoking(2)}, P("a6", 9), "fight", 10, "", ""},
        {"smoke does not shield from an animal", {P("c3", 10).smoking(2)}, P("b1", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"smoke does not shield from d7", {P("c3", 10).smoking(2)}, P("d7", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"c5 attacks a smoking d6", {P("d6", 10).smoking(1)}, P("c5", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"a8 attacks a smoking b7", {P("b7", 10).smoking(1)}, P("a8", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"e8 only for level 5", {P("e8", 10)}, P("a6", 9), "fight", 10, "", ""},
        {"e8 for a level-5 piece", {P("e8", 10)}, P("e2", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"e8 for an animal", {P("e8", 10)}, P("b1", 9), "fight", 10, "fightActive:10", "10 fight"},
        {"own pieces are no targets", {P("c3", 10).own()}, P("a6", 9), "fight", 10, "", ""},
        // --- instigators first
        {"an instigator takes every attack", {P("c3", 10), P("a1", 14)}, P("a6", 9), "fight", 10, "fight:14", ""},
        {"a smoking instigator forces nothing", {P("c3", 10), P("a1", 14).smoking(1)}, P("a6", 9), "fight", 10,
         "fightActive:10", "10 fight"},
        {"an animal may attack the smoking instigator", {P("c3", 10), P("a1", 14).smoking(1)}, P("b1", 9), "fight", 14,
         "fight:10 fightActive:14", "14 fight"},
        {"an instigator e8 forces only who may hit it", {P("c3", 10), P("e8", 14).instigator()}, P("a6", 9), "fight", 10,
         "fightActive:10", "10 fight"},
        {"a thrower sees only the instigators anywhere", {P("c3", 10), P("a1", 0)}, P("a6", 9).with("w9"), "fight", 0,
         "fightActive:0", "0 fight", true},
        {"a thrower reaches the whole board", {P("c3", 0), P("b6", 3)}, P("a6", 9).with("w2"), "fight", 3,
         "fight:0 fightActive:3", "3 fight", true},
        {"w14 at attack 1 reaches nothing", {P("c3", 10)}, P("a6", 9).with("w14").attacking(1), "fight", 10, "", "",
         true},
        {"w14 at attack 2 reaches one step", {P("c3", 10), P("b6", 11)}, P("a6", 9).with("w14").attacking(2), "fight",
         10, "fightActive:10", "10 fight", true},
        {"w14 at attack 10 reaches every field", {P("c3", 3)}, P("a6", 12).with("w14").attacking(10), "fight", 3,
         "fightActive:3", "3 fight", true},
        {"with a9 on the board the dogs attack only dogs",
         {P("a9", 12).own(), P("c3", 10), P("c1", 14).smoking(1), P("a1", 5)}, P("b1", 9), "fight", 14,
         "fightActive:14", "14 fight"},
        // --- moves
        {"d2 moves one step", {}, P("d2", 9), "moveFight", 13, "put:5,6,8,10,14 putActive:13", "13 move"},
        {"move fields skip pieces and dung, not traps",
         {P("c3", 10).own(), P("z8", 13).own().asDung(), P("z7", 14).asTrap()}, P("a6", 9), "m", 14,
         "put:5,6,8 putActive:14", "14 move"},
        {"a man beside an opponent's b5 moves beside her", {P("b5", 10)}, P("a6", 9), "move", 15,
         "put:6,7,11,14 putActive:15", "15 move"},
        {"with two b5 the lower field holds", {P("b5", 5), P("b5", 10)}, P("a6", 9), "move", -1, "put:0,1,4,6,8", ""},
        {"a2 walks free beside b5", {P("b5", 10)}, P("a2", 9), "m", -1, "put:5,6,8,13,14", ""},
        // an exploding e9 is out of play but holds its field until it is gone
        {"an exploding e9's field is no move field", {P("e9", 10).own().exploding()}, P("a6", 9), "m", 10,
         "put:5,6,8,13,14", ""},
        {"an exploding e9 is no target and no move field", {P("e9", 10).exploding()}, P("a6", 9), "mFight", 10,
         "put:5,6,8,13,14", ""},
        {"an own b5 holds nobody", {P("b5", 10).own()}, P("a6", 9), "m", -1, "put:5,6,8,13,14", ""},
        // --- cures, boosts, gifts
        {"c8 heals own pieces but animals", {P("a4", 10).own(), P("b1", 14).own(), P("c3", 5)},
         P("c8", 9), "cure", 10, "giveActive:10", "10 cure"},
        {"c6 boosts beside it, attacks too", {P("c3", 10).own(), P("b6", 14)}, P("c6", 9), "mFightCure", 10,
         "put:5,6,8,13 giveActive:10 fight:14", "10 cureD"},
        {"c6 boosts nobody while an instigator is in reach", {P("c3", 10).own(), P("a1", 14)}, P("c6", 9),
         "mFightCure", 10, "put:5,6,8,13 fight:14", ""},
        {"b9 hands items to both sides", {P("c3", 10).own(), P("b6", 14), P("e9", 13).own()},
         P("b9", 9), "mGive", 14, "put:5,6,8 give:10 fightActive:14", "14 giveM"},
        {"b9 beside an armed instigator has no gift target", {P("c3", 10).own(), P("a1", 14).with("w1")},
         P("b9", 9), "mGive", 10, "put:5,6,8,13", ""},
        {"nothing under the pointer records nothing", {P("c3", 10)}, P("a6", 9), "mFight", -1,
         "put:5,6,8,13,14 fight:10", ""},
    };
}

// In the first row the local half 8 to 15 loses 13, which is taken, leaving 8, 9, 10, 11, 12, 14,
// 15; the token over 12 then moves that field to putActive. An enemy piece on 2 changes nothing
// there, since "put" does not reach the far half for a6.
inline std::vector<HandCase> handCases() {
    return {
        {"characters go to the free fields of the own half", {P("c3", 13).own(), P("b6", 2)}, "a6", "put", 12,
         "put:8,9,10,11,14,15 putActive:12", "12 put"},
        {"a taken field under the token records nothing", {P("c3", 13).own()}, "a6", "put", 13,
         "put:8,9,10,11,12,14,15", ""},
        {"an exploding e9's field takes no piece", {P("e9", 13).own().exploding()}, "a6", "put", 13,
         "put:8,9,10,11,12,14,15", ""},
        {"nor a piece going anywhere", {P("e9", 5).exploding()}, "a7", "putAllEmptyAndTrap", 5,
         "put:0,1,2,3,4,6,7,8,9,10,11,12,13,14,15", ""},
        {"a character goes onto a trap, not onto dung", {P("z7", 12).own().asTrap(), P("z8", 13).own().asDung()},
         "a6", "put", 12, "put:8,9,10,11,14,15 putActive:12", "12 put"},
        {"a trap goes onto no other trap", {P("z7", 12).own().asTrap(), P("z8", 13).own().asDung()}, "z7", "put", 12,
         "put:8,9,10,11,14,15", ""},
        {"a7 goes to any free field", {P("c3", 13).own(), P("b6", 2), P("z8", 4).asDung()}, "a7",
         "putAllEmptyAndTrap", 1, "put:0,3,5,6,7,8,9,10,11,12,14,15 putActive:1", "1 put"},
        {"z16 lights every field red", {}, "z16", "putAllRed", 5, "fight:0,1,2,3,4,6,7,8,9,10,11,12,13,14,15 fightActive:5",
         "5 put"},
        {"weapons to own pieces that can carry one",
         {P("c3", 9).own(), P("b1", 10).own(), P("b6", 11).own().with("w1"), P("c4", 5)},
         "w1", "give", 9, "giveActive:9", "9 give"},
        {"bribery to the opponent's people", {P("c3", 5), P("b1", 6), P("c7", 7), P("b6", 4).smoking(1), P("c4", 9).own()},
         "z2", "giveBribery", 5, "giveActive:5", "5 give"},
        {"a muzzle for any animal without a weapon", {P("b1", 5), P("c1", 9).own(), P("c3", 6)}, "w13",
         "giveMuzzle", -1, "give:5,9", ""},
        {"z5 also reaches the DOC", {P("b4", 5), P("e9", 6), P("b1", 7)}, "z5", "give7", 5, "giveActive:5", "5 give"},
        {"z3 does not reach the DOC", {P("b4", 5), P("c3", 6)}, "z3", "give7", 5, "give:6", ""},
        {"z19 for own people done this turn", {P("c3", 9).own().acted(2), P("c4", 10).own()},
         "z19", "giveMyManGray", 9, "giveActive:9", "9 give"},
        {"z13 for own men who are no instigators", {P("c3", 9).own(), P("a1", 10).own(), P("a4", 11).own()},
         "z13", "giveMyMenNoP", -1, "give:9", ""},
        {"the drunk driver takes the row under the token", {}, "z14", "putDriver", 6,
         "fight:0,1,2,3,8,9,10,11,12,13,14,15 fightActive:4,5,6,7", "4 putDriver"},
        {"the drunk driver off the board", {}, "z14", "putDriver", -1,
         "fight:0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", ""},
        {"no e3 while an e5 stands", {P("e5", 2)}, "e3", "put", 12, "", ""},
        {"a card dearer than the points left goes only to the trash", {}, "e1", "trash", 12, "", ""},
    };
}

// The fields of each frame in a "frame:fields ..." text, by frame name.
struct LitFrame {
    std::string frame;
    std::vector<unsigned> fields;
};
// Cuts the text at spaces, then at the colon, then at commas, and keeps the order written. Empty
// text gives an empty list, which is how a row with nothing lit reads.
inline std::vector<LitFrame> litFrames(const std::string& lit) {
    std::vector<LitFrame> out;
    size_t at = 0;
    while (at < lit.size()) {
        size_t end = lit.find(' ', at);
        // The last part has no space after it, so it runs to the end of the text; at then becomes
        // size + 1 and the loop stops.
        if (end == std::string::npos) end = lit.size();
        const std::string part = lit.substr(at, end - at);
        // Every part needs its colon, since the numbers are read from the character after it.
        const size_t colon = part.find(':');
        LitFrame f{part.substr(0, colon), {}};
        // For "put:5,10" p starts at 4 and reads 5, moves to 6 and reads 10 up to the end, then
        // becomes 9, past the size of 8, which ends the loop.
        for (size_t p = colon + 1; p < part.size();) {
            size_t comma = part.find(',', p);
            if (comma == std::string::npos) comma = part.size();
            f.fields.push_back(static_cast<unsigned>(std::stoul(part.substr(p, comma - p))));
            p = comma + 1;
        }
        out.push_back(f);
        // Steps over the separating space; two spaces in a row would make an empty part.
        at = end + 1;
    }
    return out;
}

}  // namespace targetcases
