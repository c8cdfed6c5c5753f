/*
 * Converts between an action and its line of text through one static table, so that writing and
 * reading a form share the same row. Most public writers fill an Action through small helpers and
 * pass it to write, which finds the row by form. parse goes the other way: it screens the whole
 * text, finds the row by prefix, then lets the row's own reader or the shared slot reader fill the
 * Action. Failure comes back as nullopt, with a reason if the caller gave a place for it.
 */
#include "duel/TurnActions.hpp"

#include "duel/CardBehaviours.hpp"
#include "duel/CardCatalogue.hpp"
#include "duel/SetupRules.hpp"

#include <algorithm>

namespace {

using Form = TurnActions::Form;
using Action = TurnActions::Action;

// What one comma-separated field after the prefix holds, and where it goes in the action.
enum class Slot { From, To, Id, AddAttack, AddHealth, Number };

// How a row recognises its text.
enum class Match {
    Head,    // the text up to the first "," is the prefix
    Starts,  // the text starts with the prefix (the form reads the rest itself)
    Whole,   // the text is the prefix
};

// A row works in one of two ways: Head rows are driven by their slots and the checks beside them,
// Starts rows by their own pair of functions. Members a row leaves out stay null or empty, and the
// code tests for that before calling them. The table names members in this order, which designated
// initialisers require.
struct Row {
    Form form;
    std::string_view prefix;
    Match match;
    std::vector<Slot> slots = {};                // Head rows: the fields after the prefix
    bool (*idOk)(std::string_view) = nullptr;    // the card kinds the Id slot may carry
    bool (*numberOk)(unsigned) = nullptr;        // the range of the Number slot
    bool (*fits)(const Action&) = nullptr;       // further rules on the values read
    // Starts rows: their own text layout
    std::string (*writeText)(const Action&) = nullptr;
    std::optional<Action> (*readText)(std::string_view, std::string*) = nullptr;
};

// --- reading numbers: decimal, no sign, no leading zeros, at most three digits
std::optional<unsigned> readUnsigned(std::string_view s) {
    // Three digits cap the value at 999, so the sum below cannot overflow.
    if (s.empty() || s.size() > 3) return std::nullopt;
    // One spelling per number: "0" and "7" pass, "07" does not, so a number that was read is
    // written back unchanged.
    if (s.size() > 1 && s[0] == '0') return std::nullopt;
    unsigned v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v;
}

std::optional<int> readInt(std::string_view s) {
    const bool neg = !s.empty() && s[0] == '-';
    auto u = readUnsigned(neg ? s.substr(1) : s);
    // "-0" is refused like a leading zero, since 0 already has its own spelling. A lone "-" fails
    // too, because nothing is left for readUnsigned. The range is -999 to 999.
    if (!u || (neg && *u == 0)) return std::nullopt;
    return neg ? -static_cast<int>(*u) : static_cast<int>(*u);
}

// Gives one piece more than there are separators, so the result is never empty: "M,4,8" gives
// three pieces, "" gives one empty piece, and a separator at the end adds an empty last one. The
// pieces are views into the text and must not outlive it.
std::vector<std::string_view> splitView(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

// Stores the reason only if the caller asked for one. The readers ignore the result and return
// nullopt themselves.
bool fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

bool isId(std::string_view id) { return CardCatalogue::isWellFormedId(id); }

// A hand list: card ids joined by ","; empty entries (an empty hand) are dropped.
std::optional<std::vector<std::string>> readHand(std::string_view s, std::string* why) {
    std::vector<std::string> hand;
    for (std::string_view e : splitView(s, ',')) {
        if (e.empty()) continue;
        // Checked before the hand's size, so a malformed eighth entry is reported as no card id
        // rather than as one card too many.
        if (!isId(e)) {
            fail(why, "a hand entry is no card id");
            return std::nullopt;
        }
        // Tested before the card is added: the seventh card still goes in, the eighth refuses the
        // whole text. Dropped empty entries do not count towards the limit.
        if (hand.size() == TurnActions::kMaxHand) {
            fail(why, "more than seven cards in a hand");
            return std::nullopt;
        }
        hand.emplace_back(e);
    }
    return hand;
}

std::string joinHand(const std::vector<std::string>& v) { return SetupRules::join(v, ','); }

// --- the forms with their own layout
std::string writeAM(const Action& a) { return SetupRules::formatAM(a.number, a.quickStart); }

// rowFor has already matched "am,", so only the rest is checked. In "am,66,y" the proposal stands
// at positions 3 and 4, the comma at 5 and the answer at 6; the fixed size makes these accesses
// valid.
std::optional<Action> readAM(std::string_view t, std::string* why) {
    // "am," + two digits + "," + "y" or "n"
    if (t.size() != 7 || t[5] != ',' || (t[6] != 'y' && t[6] != 'n')) {
        fail(why, "not am,<proposal>,<y|n>");
        return std::nullopt;
    }
    auto p = readUnsigned(t.substr(3, 2));
    if (!p || !SetupRules::isProposal(*p)) {
        fail(why, "the proposal is not 33, 66 or 99");
        return std::nullopt;
    }
    Action a;
    a.form = Form::AM;
    a.number = *p;
    a.quickStart = t[6] == 'y';
    return a;
}

std::string writeAC(const Action& a) {
    std::string look = SetupRules::join(a.look, ',');
    // parse refuses both characters anywhere in a text, so one left in the deck name would make
    // the other device reject the whole action. They are removed after the join, which covers
    // every piece of the look.
    std::erase_if(look, [](char c) { return c == '#' || c == '='; });
    return "ac|" + joinHand(a.hand) + "|" + look;
}

std::optional<Action> readAC(std::string_view t, std::string* why) {
    // The search starts behind the prefix's own bar. With an empty hand, as in "ac||1,2,3,4,name",
    // the bar is found at position 3 and the hand's text has length 0.
    const size_t bar = t.find('|', 3);
    if (bar == std::string_view::npos) {
        fail(why, "no scarf look");
        return std::nullopt;
    }
    auto hand = readHand(t.substr(3, bar - 3), why);
    if (!hand) return std::nullopt;
    Action a;
    a.form = Form::AC;
    a.hand = std::move(*hand);
    // The rest is the look; a "|" in the deck name stays part of it.
    for (std::string_view e : splitView(t.substr(bar + 1), ',')) a.look.emplace_back(e);
    // The four colours are required, the name is not: "1,2,3,4" passes. This test also keeps the
    // loop below inside the list.
    if (a.look.size() < 4) {
        fail(why, "fewer than four scarf colours");
        return std::nullopt;
    }
    // Only the colours must be numbers, and any value up to 999 passes here. The pieces after them
    // belong to the name and may hold any text that parse let through.
    for (size_t i = 0; i < 4; ++i)
        if (!readUnsigned(a.look[i])) {
            fail(why, "a scarf colour is no number");
            return std::nullopt;
        }
    return a;
}

std::string writeEndTurn(const Action& a) { return "endTurn," + joinHand(a.hand); }

std::optional<Action> readEndTurn(std::string_view t, std::string* why) {
    // The prefix is eight characters long. A text that ends there gives an empty hand, which is
    // valid.
    auto hand = readHand(t.substr(8), why);
    if (!hand) return std::nullopt;
    Action a;
    a.form = Form::EndTurn;
    a.hand = std::move(*hand);
    return a;
}

std::string writeAddCard(const Action& a) { return "addCard" + std::to_string(a.number); }

std::optional<Action> readAddCard(std::string_view t, std::string* why) {
    // Exactly one digit may follow the seven characters of the prefix, so "addCard12" is refused.
    // A 4 stands for four or more, as the writer caps the count there.
    if (t.size() != 8 || t[7] < '0' || t[7] > '4') {
        fail(why, "the pile count is not one digit 0-4");
        return std::nullopt;
    }
    Action a;
    a.form = Form::AddCard;
    a.number = static_cast<unsigned>(t[7] - '0');
    return a;
}

// The forms in the order a text is tested against them.
const std::vector<Row>& table() {
    // Built on the first call and kept until the program ends, so the references and pointers to
    // rows that the lookups return stay valid. Nothing changes the rows afterwards.
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        r.push_back({.form = Form::AM, .prefix = "am,", .match = Match::Starts, .writeText = writeAM, .readText = readAM});
        r.push_back({.form = Form::AC, .prefix = "ac|", .match = Match::Starts, .writeText = writeAC, .readText = readAC});
        r.push_back({.form = Form::EndTurn, .prefix = "endTurn,", .match = Match::Starts, .writeText = writeEndTurn,
                     .readText = readEndTurn});
        r.push_back({.form = Form::AddCard, .prefix = "addCard", .match = Match::Starts, .writeText = writeAddCard,
                     .readText = readAddCard});
        r.push_back({.form = Form::GiveUp, .prefix = "giveUp", .match = Match::Whole});
        r.push_back({.form = Form::Trash, .prefix = "trash", .match = Match::Whole});
        r.push_back({.form = Form::NoPeople, .prefix = "noPeople", .match = Match::Whole});
        r.push_back({.form = Form::Steal, .prefix = "STEAL", .match = Match::Head, .slots = {Slot::From, Slot::To}});
        r.push_back({.form = Form::MoraleAdd, .prefix = "MADD", .match = Match::Head, .slots = {Slot::Number},
                     .numberOk = [](unsigned n) { return n <= 99; }});
        r.push_back({.form = Form::FightKill, .prefix = "FIK", .match = Match::Head, .slots = {Slot::From, Slot::To}});
        r.push_back({.form = Form::FightFail, .prefix = "FF", .match = Match::Head, .slots = {Slot::From, Slot::To}});
        // Leaves 0, 4, 8 and 12, the first fields of the four rows.
        r.push_back({.form = Form::Driver, .prefix = "DD", .match = Match::Head, .slots = {Slot::Number},
                     .numberOk = [](unsigned n) { return n <= 12 && n % 4 == 0; }});
        r.push_back({.form = Form::GiveM, .prefix = "GM", .match = Match::Head,
                     .slots = {Slot::From, Slot::To, Slot::Id},
                     .idOk = [](std::string_view id) { return CardBehaviours::row(id).givenByGifter; }});
        // The two values are part of the layout but must both be 0, so a text of this form that
        // can be read ends in ",0,0".
        r.push_back({.form = Form::GiveR, .prefix = "GR", .match = Match::Head,
                     .slots = {Slot::Id, Slot::To, Slot::AddAttack, Slot::AddHealth},
                     .idOk = [](std::string_view id) { return CardBehaviours::row(id).playedBy == PlayForm::GiveRolled; },
                     .fits = [](const Action& a) { return a.addAttack == 0 && a.addHealth == 0; }});
        r.push_back({.form = Form::GiveWeapon, .prefix = "GW", .match = Match::Head, .slots = {Slot::Id, Slot::To},
                     .idOk = TurnActions::isArmsWeapon});
        r.push_back({.form = Form::CureD, .prefix = "CD", .match = Match::Head,
                     .slots = {Slot::From, Slot::To, Slot::AddAttack, Slot::AddHealth},
                     // exactly one point, to attack or to health
                     .fits = [](const Action& a) {
                         return (a.addAttack == 1 && a.addHealth == 0) || (a.addAttack == 0 && a.addHealth == 1);
                     }});
        r.push_back({.form = Form::Put, .prefix = "P", .match = Match::Head, .slots = {Slot::Id, Slot::To},
                     .idOk = TurnActions::isPutCard});
        // The one-letter prefixes cannot catch the longer ones, because a Head row compares
        // everything before the first comma: "MADD,5" has the head "MADD", not "M". Their place in
        // the table is therefore free.
        r.push_back({.form = Form::Move, .prefix = "M", .match = Match::Head, .slots = {Slot::From, Slot::To}});
        r.push_back({.form = Form::Fight, .prefix = "F", .match = Match::Head, .slots = {Slot::From, Slot::To}});
        r.push_back({.form = Form::Cure, .prefix = "C", .match = Match::Head, .slots = {Slot::From, Slot::To}});
        r.push_back({.form = Form::Give, .prefix = "G", .match = Match::Head, .slots = {Slot::Id, Slot::To},
                     .idOk = TurnActions::isGiveCard});
        r.push_back({.form = Form::Voice, .prefix = "V", .match = Match::Head, .slots = {Slot::Number},
                     .numberOk = TurnActions::isVoiceMessage});
        return r;
    }();
    return rows;
}

// Finds a row by form, for writing. A new Form value needs a row of its own, as the fallback would
// write it with the layout of the first row, AM.
const Row& rowOf(Form f) {
    for (const Row& r : table())
        if (r.form == f) return r;
    return table().front();  // every form has a row
}

// Finds a row by text, for reading; the first match wins and null means an unknown form. Without a
// comma, find gives npos and the head is the whole text. Whole rows compare the full text, so
// "giveUp," with a trailing comma matches nothing.
const Row* rowFor(std::string_view text) {
    const std::string_view head = text.substr(0, text.find(','));
    for (const Row& r : table()) {
        switch (r.match) {
            case Match::Head:
                if (head == r.prefix) return &r;
                break;
            case Match::Starts:
                if (text.starts_with(r.prefix)) return &r;
                break;
            case Match::Whole:
                if (text == r.prefix) return &r;
                break;
        }
    }
    return nullptr;
}

std::optional<Action> readSlots(const Row& r, std::string_view text, std::string* why) {
    const std::vector<std::string_view> parts = splitView(text, ',');
    // The first piece is the prefix, hence the one extra: "F,2,6" has three pieces for two slots.
    // Missing and surplus fields are both refused, and the indexing below relies on the exact
    // count.
    if (parts.size() != r.slots.size() + 1) {
        fail(why, "wrong number of fields");
        return std::nullopt;
    }
    Action a;
    a.form = r.form;
    for (size_t i = 0; i < r.slots.size(); ++i) {
        // Slot i reads piece i + 1, because piece 0 is the prefix. The order of the slots in the
        // row is thus the order of the fields in the text.
        const std::string_view s = parts[i + 1];
        switch (r.slots[i]) {
            case Slot::From:
            case Slot::To: {
                auto f = readUnsigned(s);
                if (!f || *f > 15) {
                    fail(why, "a field is not 0-15");
                    return std::nullopt;
                }
                (r.slots[i] == Slot::From ? a.from : a.to) = *f;
                break;
            }
            case Slot::Id:
                // The form of the id is tested first, so the row's check sees only well-formed
                // ids. A row with an Id slot but no idOk refuses every card, while a Number slot
                // without numberOk takes any number that can be read.
                if (!isId(s) || !r.idOk || !r.idOk(s)) {
                    fail(why, "a card this form does not carry");
                    return std::nullopt;
                }
                a.id = std::string(s);
                break;
            case Slot::AddAttack:
            case Slot::AddHealth: {
                auto v = readInt(s);
                if (!v) {
                    fail(why, "a value is no whole number");
                    return std::nullopt;
                }
                (r.slots[i] == Slot::AddAttack ? a.addAttack : a.addHealth) = *v;
                break;
            }
            case Slot::Number: {
                auto n = readUnsigned(s);
                if (!n || (r.numberOk && !r.numberOk(*n))) {
                    fail(why, "a number out of range");
                    return std::nullopt;
                }
                a.number = *n;
                break;
            }
        }
    }
    // Runs after the loop, since such a rule compares several values: CureD takes 1,0 or 0,1 but
    // neither 1,1 nor 0,0, which no check of a single slot could tell apart.
    if (r.fits && !r.fits(a)) {
        fail(why, "values this form never carries");
        return std::nullopt;
    }
    return a;
}

// The counterpart of readSlots, walking the same slots in the same order: move(4, 8) gives
// "M,4,8". Values go out as they stand, without the row's checks, so a field of 16 would be
// written here and refused by parse.
std::string writeSlots(const Row& r, const Action& a) {
    std::string out(r.prefix);
    for (Slot s : r.slots) {
        out += ',';
        switch (s) {
            case Slot::From: out += std::to_string(a.from); break;
            case Slot::To: out += std::to_string(a.to); break;
            case Slot::Id: out += a.id; break;
            case Slot::AddAttack: out += std::to_string(a.addAttack); break;
            case Slot::AddHealth: out += std::to_string(a.addHealth); break;
            case Slot::Number: out += std::to_string(a.number); break;
        }
    }
    return out;
}

bool hasIdSlot(const Row& r) { return std::find(r.slots.begin(), r.slots.end(), Slot::Id) != r.slots.end(); }

Action make(Form f) {
    Action a;
    a.form = f;
    return a;
}

Action twoFields(Form f, unsigned from, unsigned to) {
    Action a = make(f);
    a.from = from;
    a.to = to;
    return a;
}

// The field goes into `to` even though it is the form's only one, since these rows use Slot::To.
// `from` keeps its default and is not written.
Action cardOnField(Form f, const std::string& id, unsigned field) {
    Action a = make(f);
    a.id = id;
    a.to = field;
    return a;
}

Action withNumber(Form f, unsigned n) {
    Action a = make(f);
    a.number = n;
    return a;
}

}  // namespace

// --- card kinds
bool TurnActions::isPutCard(std::string_view id) {
    // Both conditions must hold: an id of category 0 is refused even if its row says it is put.
    return CardCatalogue::category(id) != 0 && CardBehaviours::row(id).playedBy == PlayForm::Put;
}

bool TurnActions::isGiveCard(std::string_view id) { return CardBehaviours::row(id).playedBy == PlayForm::Give; }

bool TurnActions::isArmsWeapon(std::string_view id) { return CardBehaviours::row(id).armsWeapon; }

// --- writers
std::string TurnActions::am(unsigned proposal, bool quickStart) { return SetupRules::formatAM(proposal, quickStart); }
// Hands over to SetupRules instead of going through write, because the colours and the name arrive
// apart here, while writeAC expects them already as the pieces of a look.
std::string TurnActions::ac(const std::vector<std::string>& hand, const unsigned (&colours)[4],
                            const std::string& deckName) {
    return SetupRules::formatAC(hand, colours, deckName);
}
std::string TurnActions::endTurn(const std::vector<std::string>& hand) {
    Action a = make(Form::EndTurn);
    a.hand = hand;
    return write(a);
}
// The count is capped because the form has room for one digit up to 4: a pile of 9 is written as
// "addCard4".
std::string TurnActions::addCard(unsigned pileCount) { return write(withNumber(Form::AddCard, std::min(pileCount, 4u))); }
std::string TurnActions::giveUp() { return write(make(Form::GiveUp)); }
std::string TurnActions::trash() { return write(make(Form::Trash)); }
std::string TurnActions::noPeople() { return write(make(Form::NoPeople)); }
std::string TurnActions::steal(unsigned b, unsigned v) { return write(twoFields(Form::Steal, b, v)); }
std::string TurnActions::moraleAdd(unsigned n) { return write(withNumber(Form::MoraleAdd, n)); }
std::string TurnActions::fightKill(unsigned a, unsigned t) { return write(twoFields(Form::FightKill, a, t)); }
std::string TurnActions::fightFail(unsigned a, unsigned t) { return write(twoFields(Form::FightFail, a, t)); }
std::string TurnActions::driver(unsigned row) { return write(withNumber(Form::Driver, row)); }
// The item goes into the id, which this form writes last: giveM(4, 8, item) gives "GM,4,8," and
// then the item.
std::string TurnActions::giveM(unsigned g, unsigned t, const std::string& item) {
    Action a = twoFields(Form::GiveM, g, t);
    a.id = item;
    return write(a);
}
std::string TurnActions::giveR(const std::string& id, unsigned t, int addAttack, int addHealth) {
    Action a = cardOnField(Form::GiveR, id, t);
    a.addAttack = addAttack;
    a.addHealth = addHealth;
    return write(a);
}
std::string TurnActions::giveWeapon(const std::string& w, unsigned f) { return write(cardOnField(Form::GiveWeapon, w, f)); }
std::string TurnActions::cureD(unsigned c, unsigned t, int addAttack, int addHealth) {
    Action a = twoFields(Form::CureD, c, t);
    a.addAttack = addAttack;
    a.addHealth = addHealth;
    return write(a);
}
std::string TurnActions::put(const std::string& id, unsigned f) { return write(cardOnField(Form::Put, id, f)); }
std::string TurnActions::move(unsigned from, unsigned to) { return write(twoFields(Form::Move, from, to)); }
std::string TurnActions::fight(unsigned a, unsigned t) { return write(twoFields(Form::Fight, a, t)); }
std::string TurnActions::cure(unsigned c, unsigned t) { return write(twoFields(Form::Cure, c, t)); }
std::string TurnActions::give(const std::string& id, unsigned t) { return write(cardOnField(Form::Give, id, t)); }
std::string TurnActions::voice(unsigned nr) { return write(withNumber(Form::Voice, nr)); }

// The row's own writer comes first. The Starts rows depend on this, as they have no slots and
// writeSlots would return their bare prefix.
std::string TurnActions::write(const Action& a) {
    const Row& r = rowOf(a.form);
    if (r.writeText) return r.writeText(a);
    if (r.match == Match::Whole) return std::string(r.prefix);
    return writeSlots(r, a);
}

// --- reading
std::optional<TurnActions::Action> TurnActions::parse(std::string_view text, std::string* why) {
    // The length is tested before anything else, which bounds the work of the scan and the splits
    // below.
    if (text.size() > kMaxText) {
        fail(why, "too long");
        return std::nullopt;
    }
    for (char c : text)
        if (c == '#' || c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            fail(why, "a character no action holds");
            return std::nullopt;
        }
    const Row* r = rowFor(text);
    if (!r) {
        fail(why, "no such form");
        return std::nullopt;
    }
    // Text that starts with a prefix may still be malformed; the row's reader decides about the
    // rest.
    if (r->readText) return r->readText(text, why);
    // rowFor has compared the complete text, so nothing is left to read.
    if (r->match == Match::Whole) return make(r->form);
    return readSlots(*r, text, why);
}

// Answered from the row's slots, so a new form with an Id slot is covered without a change here.
bool TurnActions::carriesCard(Form f) { return hasIdSlot(rowOf(f)); }
