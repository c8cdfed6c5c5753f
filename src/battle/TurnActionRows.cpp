/*
 * Takes one of the opponent's action texts through parsing, the set-up gate, the checks and the
 * board call, and answers how long to wait before the next. replay() drives these steps, and the
 * row of the action's form supplies the check, the call and the pause. An action keeps the
 * sender's field numbers throughout: the helpers that look at the board and the calls that change
 * it each mirror them on the spot, so a field must not be mirrored beforehand. State lives in the
 * game and its connection, not here.
 */
#include "battle/TurnActionRows.hpp"

#include "battle/McEnemyVoice.hpp"
#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "core/AppXML.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"

#include <algorithm>

namespace {

using Form = TurnActions::Form;
using Action = TurnActions::Action;

// `apply` must be set in every row, since it is called without a null test; the other members may
// keep their defaults. A pauseOf takes precedence over pause.
struct Row {
    Form form;
    const char* (*check)(const McGame&, const Action&) = nullptr;  // null: nothing on the board to check
    void (*apply)(McGame&, const Action&) = nullptr;
    double pause = 1.0;
    double (*pauseOf)(const Action&) = nullptr;  // when the pause depends on the action
};

// --- the receiver's board
const McMini* pieceAt(const McGame& g, unsigned senderField) {
    const unsigned i = TurnActions::mirror(senderField);
    if (i >= g.fields_array.size() || !g.fields_array[i]) return nullptr;
    const McMini* p = g.fields_array[i]->mini_mc.get();
    // A dying piece counts as absent, so null stands for a field off the board, an empty field or
    // a piece with isDeath set.
    return p && !p->isDeath ? p : nullptr;
}

const McField* fieldAt(const McGame& g, unsigned senderField) {
    const unsigned i = TurnActions::mirror(senderField);
    return i < g.fields_array.size() ? g.fields_array[i].get() : nullptr;
}

// The acting piece is the opponent's, the target any living piece.
const char* actorAndTarget(const McGame& g, const Action& a) {
    const McMini* actor = pieceAt(g, a.from);
    if (!actor) return "no piece on the acting field";
    if (!actor->isEnemy) return "the acting piece is not the opponent's";
    // The target's side is not tested here, so a form that uses this check may name a piece of
    // either player.
    if (!pieceAt(g, a.to)) return "no piece on the target field";
    return nullptr;
}

const char* targetPresent(const McGame& g, const Action& a) {
    return pieceAt(g, a.to) ? nullptr : "no piece on the target field";
}

const char* checkSteal(const McGame& g, const Action& a) {
    if (const char* r = actorAndTarget(g, a)) return r;
    // The target cannot be null here, because actorAndTarget has just found it.
    if (pieceAt(g, a.to)->sIdWeapon.empty()) return "the robbed piece has no weapon";
    return nullptr;
}

// A pushed piece may be either side's; the field it goes to holds no piece.
const char* checkMove(const McGame& g, const Action& a) {
    if (!pieceAt(g, a.from)) return "no piece on the from field";
    const McField* to = fieldAt(g, a.to);
    // Looks at mini_mc itself and not through pieceAt, so a dying piece still blocks the field
    // until it is removed.
    if (!to || to->mini_mc) return "the target field is taken";
    return nullptr;
}

// Cards that take a slot of the field need it free; the others act from any field.
const char* checkPut(const McGame& g, const Action& a) {
    const McField* f = fieldAt(g, a.to);
    if (!f) return "no such field";
    // Categories 1 to 5 and the cards z7 and z8 need a field with neither mini_mc nor shit_mc. A
    // trap already there stops only z7, so a card of category 1 to 5 may be put on a field that
    // holds a trap.
    const bool takesPiece = AppXML::category(a.id) >= 1 && AppXML::category(a.id) <= 5;
    const bool isTrap = a.id == "z7", isDung = a.id == "z8";
    if ((takesPiece || isTrap || isDung) && (f->mini_mc || f->shit_mc)) return "the field is taken";
    if (isTrap && f->trap_mc) return "the field holds a trap";
    return nullptr;
}

GameConnect& connectOf(McGame& g) { return *g.main->gameConnect; }
unsigned m(unsigned f) { return TurnActions::mirror(f); }

// The replay's wait after an attack: its blow, deaths and return are over within 1 s; an instant
// kill runs the same course after the lucky scene.
constexpr double kFightPause = 2.1;

// One row per form.
const std::vector<Row>& table() {
    // Built once on first use and never changed afterwards, so the references that rowOf() hands
    // out stay valid.
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        // A proposal above 0 opens one half of the gate in replay(); the AC row below opens the
        // other by setting isEnemyAC.
        r.push_back({.form = Form::AM,
                     .apply = [](McGame& g, const Action& a) {
                         g.proposeEnemyMorale = a.number;
                         g.isEnemyQS = a.quickStart;
                     },
                     .pause = 1.1});
        r.push_back({.form = Form::AC,
                     .apply = [](McGame& g, const Action& a) {
                         connectOf(g).isEnemyAC = true;
                         g.setEnemyCards(a.hand);
                         connectOf(g).enemySzalik_array = a.look;
                     },
                     .pause = 1.1});
        r.push_back({.form = Form::EndTurn,
                     .apply = [](McGame& g, const Action& a) {
                         g.setEnemyCards(a.hand);
                         g.startTurn();
                     },
                     .pause = 1.1});
        r.push_back({.form = Form::AddCard, .apply = [](McGame& g, const Action& a) { g.addReverse(a.number); },
                     .pause = 1.1});
        r.push_back({.form = Form::GiveUp, .apply = [](McGame& g, const Action&) { g.showEnemyGiveUp(); }, .pause = 1});
        r.push_back({.form = Form::Trash, .apply = [](McGame& g, const Action&) { g.trashEnemy(); }, .pause = 1});
        r.push_back({.form = Form::NoPeople, .apply = [](McGame& g, const Action&) { g.showNoPeople(true); }, .pause = 1});
        r.push_back({.form = Form::Steal, .check = checkSteal,
                     .apply = [](McGame& g, const Action& a) { g.stealEnemy(m(a.from), m(a.to)); }, .pause = 1.8});
        r.push_back({.form = Form::MoraleAdd, .apply = [](McGame& g, const Action& a) { g.moraleEnemy_mc->add(a.number); },
                     .pause = 0.5});
        r.push_back({.form = Form::FightKill, .check = actorAndTarget,
                     .apply = [](McGame& g, const Action& a) { g.fightEnemy(m(a.from), m(a.to), true); },
                     .pause = kFightPause + McMini::kLuckyLead});
        r.push_back({.form = Form::FightFail, .check = actorAndTarget,
                     .apply = [](McGame& g, const Action& a) { g.fightFailEnemy(m(a.from), m(a.to)); }, .pause = 1.5});
        // The number here is a row of the board and not a field, so it goes through mirrorRow
        // instead of m().
        r.push_back({.form = Form::Driver,
                     .apply = [](McGame& g, const Action& a) { g.putDriverEnemy(TurnActions::mirrorRow(a.number)); },
                     .pause = 3.7});
        r.push_back({.form = Form::GiveM, .check = actorAndTarget,
                     .apply = [](McGame& g, const Action& a) { g.giveMEnemy(m(a.from), m(a.to), a.id); }, .pause = 2.2});
        // Shares giveEnemy with the Give row below, but passes on the attack and health values
        // carried by the action, which Give leaves out.
        r.push_back({.form = Form::GiveR, .check = targetPresent,
                     .apply = [](McGame& g, const Action& a) { g.giveEnemy(a.id, m(a.to), a.addAttack, a.addHealth); },
                     .pause = 1.8});
        r.push_back({.form = Form::GiveWeapon, .check = targetPresent,
                     .apply = [](McGame& g, const Action& a) { g.giveWeaponEnemy(a.id, m(a.to)); }, .pause = 0.2});
        r.push_back({.form = Form::CureD, .check = actorAndTarget,
                     .apply = [](McGame& g, const Action& a) { g.cureDEnemy(m(a.from), m(a.to), a.addAttack, a.addHealth); },
                     .pause = 2.1});
        // The pause depends on the card, 3.5 s for e3 and 1.4 s for any other id, so the row's own
        // pause of 1.0 is not used.
        r.push_back({.form = Form::Put, .check = checkPut,
                     .apply = [](McGame& g, const Action& a) { g.putEnemy(a.id, m(a.to)); },
                     .pauseOf = [](const Action& a) { return a.id == "e3" ? 3.5 : 1.4; }});
        r.push_back({.form = Form::Move, .check = checkMove,
                     .apply = [](McGame& g, const Action& a) { g.moveEnemy(m(a.from), m(a.to)); }, .pause = 1.2});
        r.push_back({.form = Form::Fight, .check = actorAndTarget,
                     .apply = [](McGame& g, const Action& a) { g.fightEnemy(m(a.from), m(a.to)); }, .pause = kFightPause});
        r.push_back({.form = Form::Cure, .check = actorAndTarget,
                     .apply = [](McGame& g, const Action& a) { g.cureEnemy(m(a.from), m(a.to)); }, .pause = 2.1});
        r.push_back({.form = Form::Give, .check = targetPresent,
                     .apply = [](McGame& g, const Action& a) { g.giveEnemy(a.id, m(a.to)); }, .pause = 2.1});
        // Without an enemyVoice_mc nothing is shown, yet the action still counts as applied and
        // its pause is kept.
        r.push_back({.form = Form::Voice,
                     .apply = [](McGame& g, const Action& a) {
                         if (g.enemyVoice_mc) g.enemyVoice_mc->show(a.number);
                     },
                     .pause = 1.5});
        return r;
    }();
    return rows;
}

// A form missing from the table would fall back to the first row, AM, and overwrite the opponent's
// proposal, so a new form needs its own row.
const Row& rowOf(Form f) {
    for (const Row& r : table())
        if (r.form == f) return r;
    return table().front();  // every form has a row
}

// A short printable excerpt of a refused text for the log.
std::string excerpt(std::string_view text) {
    std::string out;
    // Control characters become '?' so that a received text cannot break up the log line. The cast
    // matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would otherwise be
    // negative and be replaced as well.
    for (char c : text.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > 80) out += "...";
    return out;
}

}  // namespace

// The catalogue comes first, then the board's size, then the form's own check. Without a catalogue
// every form that carries a card is refused, and so is any hand that is not empty; an empty hand
// passes.
const char* TurnActionRows::check(const McGame& game, const Action& a) {
    const Row& r = rowOf(a.form);
    const AppXML* cat = game.main && game.main->appXML ? game.main->appXML.get() : nullptr;
    auto known = [cat](const std::string& id) { return cat && cat->hasCard(id); };
    if (TurnActions::carriesCard(a.form) && !known(a.id)) return "a card unknown to the catalogue";
    if (!std::all_of(a.hand.begin(), a.hand.end(), known)) return "a hand card unknown to the catalogue";
    // Applies to every form, the set-up ones included, so even a proposal is refused until the 16
    // fields exist.
    if (game.fields_array.size() != 16) return "no board";
    return r.check ? r.check(game, a) : nullptr;
}

// Tests nothing itself: the rows use the pieces and fields as given, so check() must have answered
// nullptr for the same action on the board as it stands now.
void TurnActionRows::apply(McGame& game, const Action& a) { rowOf(a.form).apply(game, a); }

double TurnActionRows::pause(const Action& a) {
    const Row& r = rowOf(a.form);
    return r.pauseOf ? r.pauseOf(a) : r.pause;
}

TurnActionRows::Replay TurnActionRows::replay(McGame& game, const std::string& text) {
    std::string why;
    // Every refusal ends here, so the counter and the log agree. The empty Replay means not
    // applied, with a pause of kRefusedPause.
    auto refuse = [&](const std::string& reason) {
        ++game.enemyActionsRefused;
        Jux::traceCS("TurnActions", "refused (" + reason + "):", excerpt(text));
        return Replay{};
    };
    auto a = TurnActions::parse(text, &why);
    if (!a) {
        // An unreadable proposal still ends the set-up's wait for it.
        if (text.starts_with("am,")) game.isEnemyAMRejected = true;
        return refuse(why);
    }
    const bool setUp = a->form == Form::AM || a->form == Form::AC;
    // Both halves of the set-up are needed: after a proposal of 3 but before the opponent's cards,
    // an attack is still refused. The pointer tests stand before isEnemyAC because it is read
    // through them.
    const bool gateOpen = game.proposeEnemyMorale > 0 && game.main && game.main->gameConnect &&
                          game.main->gameConnect->isEnemyAC;
    if (!setUp && !gateOpen) return refuse("before the opponent's set-up");
    // Has to come after the gate and directly before apply(), since a refused action must leave
    // the board untouched.
    if (const char* reason = check(game, *a)) return refuse(reason);
    apply(game, *a);
    return Replay{true, pause(*a)};
}
