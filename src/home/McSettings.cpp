/*
 * Builds a settings panel whose rows read from and write to the store held by Main. The
 * constructor creates the controls once. show() then chooses what is visible for home or battle,
 * and copies the stored values onto the rows. A press on an option runs setOption(), and a press
 * on a notification row runs nextNotifyType(), which stores the next type, redraws and delays the
 * send to the server. The give-up button runs showQ(), which swaps the rows for a question
 * answered by giveUpYes() or giveUpNo(). show() must have its steps in order, because
 * setNotifyType() reads visibilities that were set earlier.
 */
#include "home/McSettings.hpp"

#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "home/McHome.hpp"
#include "home/McOnOff.hpp"
#include "mobile/Bzzz.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/Scheduler.hpp"

namespace {

// Both label tables are indexed by row - 1. The first five entries must keep the order of the
// option numbers in setOption(), and the last two belong to rows 6 and 7.
const std::array<const char*, McSettings::kRows> kLabelsPl = {
    "Muzyka w tle", "Efekty dźwiękowe", "Głosy postaci", "Wibracje", "Megafon", "Powiadomienia o grze",
    "Powiadomienia o lidze"};
const std::array<const char*, McSettings::kRows> kLabelsEn = {
    "Background music", "Sounds effects", "Character voices", "Vibrations", "Megaphone", "Game notifications",
    "League notifications"};
// Indexed directly by notification type. Entries 0 to 2 only fill the gap, as hoursOf() never
// returns them.
const std::array<const char*, 10> kHours = {"-", "-", "-", "8-22", "6-8", "8-15", "12-18", "15-20", "16-22", "18-23"};
const char* const kOptionNames[McSettings::kOptions] = {"Music", "Sound", "Voices", "Vibes", "Megafon"};

constexpr double kRowTop = -270, kRowStep = 78, kLabelX = -250, kOnX = 130, kOffX = 232;

rt::TextFormat labelFormat() {
    return rt::TextFormat{}.withSize(24).withBold().withColor(0xF3E7D3).withLetterSpacing(2);
}

// Rows count from 1: row 1 is at -270 and row 7 at -270 + 6 * 78 = 198. Row 0 must not be passed,
// since the unsigned subtraction would wrap to a huge number.
double rowY(unsigned row) { return kRowTop + (row - 1) * kRowStep; }

// The rows beside which the desktop notes stand: their controls are phone only.
constexpr unsigned kNoteRows[3] = {4, 6, 7};

// A value clip of a notification row: off_txt (type 1), on1_txt (type 2), on2_txt (types 3 to 9),
// centred on the Off column, so that its Off lines up with the Off of the rows above.
std::shared_ptr<rt::Clip> valueClip(const std::string& name, double y, bool pl) {
    auto c = std::make_shared<rt::Clip>();
    c->setName(name);
    c->setPosition(kOffX, y);
    const auto fmt = rt::TextFormat{}.withSize(24).withBold().withAlign(rt::TextAlign::Center).withLetterSpacing(2);
    // The three fields share one box, 220 by 32 and centred on the clip's origin. They lie on top
    // of each other, so showValue() must leave no more than one visible.
    auto add = [&](const char* n, const std::string& text, uint32_t colour) {
        auto t = rt::TextField::make(n, fmt.withColor(colour), 220, 32);
        t->setPosition(-110, -16);
        t->setText(text);
        c->addChild(t);
    };
    add("off_txt", pl ? "WYŁ." : "Off", 0xFF7A6A);
    add("on1_txt", "24h", 0x7FE07A);
    // Starts empty because the hour window depends on the type; showValue() fills it in.
    add("on2_txt", "", 0x7FE07A);
    // The value only displays. Presses for the row are handled by its separate tapArea() clip.
    c->setMouseChildren(false);
    c->setMouseEnabled(false);
    return c;
}

// An invisible press area over both columns. Its centre is (130 + 232) / 2 = 181 and it is 260
// wide, so it reaches from x 51 to 311. The rectangle is drawn with alpha 0 to give the clip an
// area without showing anything.
std::shared_ptr<rt::Clip> tapArea(const std::string& name, double y) {
    auto c = std::make_shared<rt::Clip>();
    c->setName(name);
    c->setPosition((kOnX + kOffX) / 2, y);
    auto hit = std::make_shared<rt::Shape>();
    hit->setName("mcHit");
    hit->graphics().beginFill(0x000000, 0.0);
    hit->graphics().drawRect(-130, -28, 260, 56);
    hit->graphics().endFill();
    hit->setMouseEnabled(true);
    c->addChild(hit);
    c->setMouseChildren(false);
    return c;
}

}  // namespace

// The range test also guards the table index: type 3 gives "8-22", type 9 gives "18-23", and type
// 2 or 10 gives an empty string.
std::string McSettings::hoursOf(unsigned type) { return type >= 3 && type <= 9 ? kHours[type] : std::string(); }

McSettings::McSettings(Main& m, rt::DisplayObject& black, std::function<void()> hideParent)
    : HasMain(&m), black_(black), hideParent_(std::move(hideParent)) {
    setName("settings_mc");
    setVisible(false);
    rt::Scheduler& s = m.sched();
    const bool pl = m.playerLng() == 1;

    for (unsigned r = 1; r <= kRows; ++r) {
        auto& t = label_txt[r - 1];
        t = rt::TextField::make("label" + std::to_string(r) + "_txt", labelFormat(), 340, 34);
        t->setPosition(kLabelX, rowY(r) - 17);
        addChild(t);
    }
    // Each half gets the same two callbacks. One finds its partner by instance name, the other
    // applies the option, so the halves need no knowledge of the store.
    auto find = [this](const std::string& n) { return half(n); };
    auto tap = [this](unsigned nr, bool isOn) { setOption(nr, isOn); };
    for (unsigned r = 1; r <= kOptions; ++r) {
        mcOn[r - 1] = std::make_shared<McOnOff>(s, "mcOn" + std::to_string(r), tap, find);
        mcOn[r - 1]->setPosition(kOnX, rowY(r));
        mcOff[r - 1] = std::make_shared<McOnOff>(s, "mcOff" + std::to_string(r), tap, find);
        mcOff[r - 1]->setPosition(kOffX, rowY(r));
        addChild(mcOn[r - 1]);
        addChild(mcOff[r - 1]);
    }
    mcNotify = valueClip("mcNotify", rowY(6), pl);
    mcNotifyLeague = valueClip("mcNotifyLeague", rowY(7), pl);
    mcNotifyChange = tapArea("mcNotifyChange", rowY(6));
    mcNotifyLeagueChange = tapArea("mcNotifyLeagueChange", rowY(7));
    for (auto* c : {mcNotify.get(), mcNotifyLeague.get(), mcNotifyChange.get(), mcNotifyLeagueChange.get()})
        addChild(c->shared_from_this());

    // the desktop notes beside the rows that only a phone has: one frame per language
    for (unsigned i = 0; i < 3; ++i) {
        // Frame 1 holds the Polish note and frame 2 the English one, matching the value of
        // playerLng() that show() uses as the frame number.
        auto c = std::make_shared<rt::Clip>(2);
        c->setName("only" + std::to_string(i + 1));
        c->setPosition(kLabelX, rowY(kNoteRows[i]) + 14);
        const auto fmt = rt::TextFormat{}.withSize(15).withItalic().withColor(0xD9A441);
        auto tPl = rt::TextField::make("note_txt", fmt, 340, 22);
        tPl->setText("(tylko na telefonie)");
        auto tEn = rt::TextField::make("note_txt", fmt, 340, 22);
        tEn->setText("(phone only)");
        c->addToFrame(1, tPl);
        c->addToFrame(2, tEn);
        c->setMouseChildren(false);
        only[i] = c;
        addChild(c);
    }

    info_txt = rt::TextField::make("info_txt", labelFormat().withSize(16).withLetterSpacing(1).withAlign(rt::TextAlign::Center), 640, 30);
    info_txt->setPosition(-320, rowY(7) + 30);
    addChild(info_txt);
    q_txt = rt::TextField::make("q_txt", labelFormat().withSize(26).withAlign(rt::TextAlign::Center), 560, 40);
    q_txt->setPosition(-280, -80);
    q_txt->setVisible(false);
    addChild(q_txt);

    mcGiveUp = std::make_shared<McBtn>(s, "mcGiveUp", "Poddaję się!");
    mcGiveUp->setPosition(0, rowY(7) + 50);
    mcGiveUp->onPress([this] { showQ(); });
    mcYes = std::make_shared<McBtn>(s, "mcYes", "Tak", 2);
    mcYes->setPosition(-110, 40);
    mcYes->onPress([this] { giveUpYes(); });
    mcNo = std::make_shared<McBtn>(s, "mcNo", "Nie", 2);
    mcNo->setPosition(110, 40);
    mcNo->onPress([this] { giveUpNo(); });
    for (auto* b : {mcGiveUp.get(), mcYes.get(), mcNo.get()}) addChild(b->shared_from_this());
    mcYes->setVisible(false);
    mcNo->setVisible(false);

    // Needs all labels and halves to exist, because it writes into them without checking.
    buildTexts();
    // The desktop gets its fixed look and no press handlers. Elsewhere the notes are hidden and
    // the two tap areas become active.
    if (m.isWin) {
        setNotifyType();
    } else {
        for (auto& o : only) o->setVisible(false);
        mcNotifyChange->on(rt::EventType::MouseDown, [this](rt::Event&) { nextNotifyType(false); });
        mcNotifyLeagueChange->on(rt::EventType::MouseDown, [this](rt::Event&) { nextNotifyType(true); });
    }
}

McSettings::~McSettings() {
    if (main) main->sched().unscheduleTarget(this);
}

void McSettings::buildTexts() {
    const bool pl = main->playerLng() == 1;
    for (unsigned r = 0; r < kRows; ++r) label_txt[r]->setText(pl ? kLabelsPl[r] : kLabelsEn[r]);
    for (unsigned r = 0; r < kOptions; ++r) {
        mcOn[r]->on_txt->setText(pl ? "WŁ." : "On");
        mcOff[r]->off_txt->setText(pl ? "WYŁ." : "Off");
        // Only the English words get this letter spacing; the Polish ones keep the spacing the
        // halves were made with.
        if (!pl) {
            mcOn[r]->on_txt->setLetterSpacing(2);
            mcOff[r]->off_txt->setLetterSpacing(2);
        }
    }
    info_txt->setText(pl ? "(Ustawienia możesz zmienić także w trakcie gry)" : "(You can also change settings during the game)");
    q_txt->setText(pl ? "Czy na pewno chcesz się poddać?" : "Are you sure you want to give up?");
}

// The lookup goes by instance name, so the names given in the constructor, "mcOn1" to "mcOff5",
// must stay as the halves expect them.
McOnOff* McSettings::half(const std::string& name) const { return child<McOnOff>(name); }

// Switches rows, values and tap areas together, but not the notes, the info line or the give-up
// button; callers handle those themselves.
void McSettings::setRowsVisible(bool v) {
    for (auto& t : label_txt) t->setVisible(v);
    for (unsigned r = 0; r < kOptions; ++r) {
        mcOn[r]->setVisible(v);
        mcOff[r]->setVisible(v);
    }
    for (auto* c : {mcNotify.get(), mcNotifyLeague.get(), mcNotifyChange.get(), mcNotifyLeagueChange.get()})
        c->setVisible(v);
}

void McSettings::show() {
    const bool inBattle = main->game_mc && main->game_mc->visible();
    setVisible(true);
    if (parent()) parent()->addChild(shared_from_this());
    for (auto& o : only) o->gotoAndStop(static_cast<int>(main->playerLng()));
    // Everything is turned on first and the exceptions are hidden afterwards. In the other order
    // this call would bring row 7 back.
    setRowsVisible(true);
    mcNotifyChange->setVisible(!main->isWin);
    // Row 7 is hidden as a whole: label, value and tap area. setNotifyType() later reads this
    // label's visibility to decide on the note beside it.
    label_txt[6]->setVisible(false);
    mcNotifyLeague->setVisible(false);
    mcNotifyLeagueChange->setVisible(false);
    q_txt->setVisible(false);
    mcYes->setVisible(false);
    mcNo->setVisible(false);
    // The give-up button and the info line take nearly the same place under the rows, so exactly
    // one of them is shown.
    mcGiveUp->setVisible(inBattle);
    info_txt->setVisible(!inBattle);
    setX(black_.x());
    setY(black_.y() - (inBattle ? 10 : 0));
    if (main->so) {
        const SO& so = *main->so;
        // The order must match the indexes of mcOn and mcOff, which are the option numbers minus
        // 1.
        const bool values[kOptions] = {so.isMusic(), so.isSound(), so.isVoices(), so.isVibes(), so.isMegafon()};
        // Passing false marks this as a display update, not a tap, so opening the panel does not
        // apply the options again or play their samples.
        for (unsigned r = 0; r < kOptions; ++r) (values[r] ? mcOn[r] : mcOff[r])->setActive(false);
    }
    // Must come last: on the desktop it replaces the vibration state set just above and reads the
    // label visibilities.
    setNotifyType();
}

void McSettings::hide() { setVisible(false); }

// Ignores numbers outside 1 to 5, so the default branch below can only mean option 5 and the name
// index stays in range. Each branch stores the value before it calls the sound or vibration code.
void McSettings::setOption(unsigned nrOption, bool isOn) {
    if (!main->so || nrOption < 1 || nrOption > kOptions) return;
    SO& so = *main->so;
    const bool atHome = main->home_mc && main->home_mc->visible();
    switch (nrOption) {
    case 1:
        so.setIsMusic(isOn);
        // Called for both on and off, and in battle too, with atHome passed along. The sound
        // samples below play only when switching on at home.
        if (main->sounds) main->sounds->audioMusic(atHome, 0);
        break;
    case 2:
        so.setIsSound(isOn);
        if (isOn && atHome && main->sounds) main->sounds->audioSound("luck");
        break;
    case 3:
        so.setIsVoices(isOn);
        if (isOn && atHome && main->sounds) main->sounds->audioSound("s", "a3");
        break;
    case 4:
        so.setIsVibes(isOn);
        // Unlike the sound samples, this one also runs during a battle.
        if (isOn && main->bzzz) main->bzzz->vib(0.4);
        break;
    default:
        so.setIsMegafon(isOn);
        if (isOn && atHome && main->sounds) main->sounds->audioSound("megafon", "1");
        break;
    }
    // Sends the option name with its new state; switching option 4 off gives "Vibes false".
    if (main->ga) main->ga->click("Settings", std::string(kOptionNames[nrOption - 1]) + (isOn ? " true" : " false"));
}

void McSettings::nextNotifyType(bool league) {
    if (!main->so || main->isWin) return;
    SO& so = *main->so;
    const unsigned t = league ? so.notifyLeagueType() : so.notifyType();
    // Type 8 becomes 9, type 9 becomes 1, and a stored 0 also becomes 1.
    const unsigned next = t >= 1 && t < 9 ? t + 1 : 1;  // a stored type outside 1 to 9 becomes 1
    if (league) so.setNotifyLeagueType(next);
    else so.setNotifyType(next);
    setNotifyType();
    // one send for both panels, 5 s after the last press, whatever is shown by then
    ServerFunctions* sf = main->sf.get();
    // Without a server object the new type is still stored and shown; only the send is skipped.
    if (!sf) return;
    // Removing the pending send before adding a new one restarts the wait. Presses at 0, 2 and 4
    // seconds lead to one send at 9 seconds. The timer is registered on the server object, not on
    // this panel, so hiding the panel does not cancel it.
    main->sched().unschedule(sf, kSendNotify);
    main->sched().schedule(sf, kSendNotify, kNotifySendDelay, [sf] { sf->sendNotifySetting(); });
}

// Expects a clip made by valueClip(), as the three children are used without a null check. The
// desktop shows Off whatever the type is. Elsewhere a type of 0 or above 9 leaves all three fields
// hidden.
void McSettings::showValue(rt::Clip& value, unsigned type) {
    auto* off = value.child<rt::TextField>("off_txt");
    auto* on1 = value.child<rt::TextField>("on1_txt");
    auto* on2 = value.child<rt::TextField>("on2_txt");
    if (main->isWin) {
        off->setVisible(true);
        on1->setVisible(false);
        on2->setVisible(false);
        return;
    }
    off->setVisible(type == 1);
    on1->setVisible(type == 2);
    on2->setVisible(type >= 3 && type <= 9);
    on2->setText(hoursOf(type));
}

void McSettings::setNotifyType() {
    // Without a store both rows fall back to type 2, shown as "24h".
    const unsigned t = main->so ? main->so->notifyType() : 2;
    const unsigned tl = main->so ? main->so->notifyLeagueType() : 2;
    showValue(*mcNotify, t);
    showValue(*mcNotifyLeague, tl);
    if (!main->isWin) return;
    for (unsigned r : kNoteRows) label_txt[r - 1]->setAlpha(0.5);
    // a note stands beside its row: row 7 is never shown, and neither is its note
    for (unsigned i = 0; i < 3; ++i) only[i]->setVisible(label_txt[kNoteRows[i] - 1]->visible());
    // vibration shows Off on the desktop and cannot be changed
    mcOn[3]->setVisible(false);
    // Index 3 is row 4, vibration. This has to run after show() has applied the stored value, so
    // that the desktop look wins over it.
    mcOff[3]->setFixed(true);
    mcOff[3]->setActive(false);
}

// The question appears only when the dark panel has finished its change of height, so the rows go
// at once and the text and buttons wait for onComplete.
void McSettings::showQ() {
    if (main->ga) main->ga->click("Give up", "Question");
    setRowsVisible(false);
    for (auto& o : only) o->setVisible(false);
    mcGiveUp->setVisible(false);
    info_txt->setVisible(false);
    // Drops the 10 unit battle offset that show() applied, so the question is centred on the dark
    // panel.
    setY(black_.y());
    rt::DisplayObject* black = &black_;
    main->sched()
        .tween(black, kQuestionGrow)
        .prop({"height", [black] { return black->height(); }, [black](double h) { black->setHeight(h); }, kQuestionHeight})
        .ease(rt::Ease::QuadOut)
        .onComplete([this] {
            q_txt->setVisible(true);
            mcYes->setVisible(true);
            mcNo->setVisible(true);
        });
}

void McSettings::giveUpYes() {
    // A hidden Yes button marks the question as already answered, so a second press sends nothing.
    if (!mcYes->visible()) return;
    if (main->ga) main->ga->click("Give up", "Yes");
    mcYes->setVisible(false);  // one give-up per question
    if (main->gameConnect) main->gameConnect->saveAction("giveUp");
    if (main->game_mc && main->game_mc->morale_mc) main->game_mc->morale_mc->reduce(99);
}

void McSettings::giveUpNo() {
    if (main->ga) main->ga->click("Give up", "No");
    // Closing is left to the parent through the callback from the constructor. The rows stay
    // hidden here until the next show() turns them on again.
    if (hideParent_) hideParent_();
}
