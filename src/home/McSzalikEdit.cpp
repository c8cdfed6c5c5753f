/*
 * Runs the scarf editor for one stored deck: arrows step the colours of four rows, and a button
 * opens the keyboard on the scarf's name. show() has to run first, since it sets the deck number,
 * the player's level and the locks that stepColor() depends on. Colour steps are stored at once,
 * but the name is stored only in backPress(). There the name field can also hold a restore code,
 * which starts a data restore instead of a rename.
 */
#include "home/McSzalikEdit.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/McTitle.hpp"
#include "core/PlayerCode.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "home/McDecks.hpp"
#include "home/McKeys.hpp"
#include "home/McSzalik.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/Shape.hpp"

namespace {

const std::array<const char*, McSzalikEdit::kRows> kLabelsPl = {"kolor główny", "górny pasek", "dolny pasek",
                                                                "kolor frędzli"};
const std::array<const char*, McSzalikEdit::kRows> kLabelsEn = {"main color", "top color", "bottom color",
                                                                "fringe color"};
// The arrows stand 254 to each side of the centre line at x 384.
constexpr double kPrevX = 130, kNextX = 638, kArrowScale = 0.66;

// The mark starts hidden, and its visibility is itself the lock state that isLocked() reads. It
// takes no mouse input, so the arrow at the same place handles the press and explains the lock.
std::shared_ptr<rt::Clip> lockMark(const std::string& name) {
    auto c = std::make_shared<rt::Clip>();
    c->setName(name);
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(4, 0xd9a441, 1);
    g.drawRoundRect(-9, -20, 18, 22, 8);
    g.lineStyle(0);
    g.beginFill(0xd9a441, 1);
    g.drawRoundRect(-14, -6, 28, 22, 4);
    g.endFill();
    g.beginFill(0x2a1f17, 1);
    g.drawCircle(0, 4, 3.5);
    g.endFill();
    c->addChild(s);
    c->setVisible(false);
    c->setMouseEnabled(false);
    return c;
}

}  // namespace

// Sets texts, x positions and handlers only. Most heights are left to place(), which runs at each
// show().
McSzalikEdit::McSzalikEdit(Main& m) : HasMain(&m) {
    setName("avatarEdit_mc");
    setVisible(false);
    rt::Scheduler& s = m.sched();
    const bool pl = m.playerLng() == 1;

    mcTitle = std::make_shared<McTitle>();
    mcTitle->setName("mcTitle");
    mcTitle->setX(384);
    mcTitle->setTitle(pl ? "Stwórz niepowtarzalny szalik!" : "Create your unique scarf!");
    mcTitle->setSubtitle(pl ? "Ponad 20 tys. kombinacji kolorystycznych!" : "Over twenty thousand color combinations!");
    addChild(mcTitle);

    mcDeck = std::make_shared<McSzalik>();
    // The base version sets the instance name; McSzalik's own setName() would write "mcDeck" on
    // the scarf.
    mcDeck->rt::DisplayObject::setName("mcDeck");
    mcDeck->setX(384);
    mcDeck->setScale(1.6);
    mcDeck->count_txt->setVisible(false);
    addChild(mcDeck);

    mcNameEdit = std::make_shared<McBtn>(s, "mcNameEdit", "Zmień nazwę");
    mcNameEdit->setX(384);
    mcNameEdit->onPress([this] { nameButton(); });
    addChild(mcNameEdit);

    for (unsigned r = 0; r < kRows; ++r) {
        const std::string digit = std::to_string(r + 1);
        colorName_txt[r] = rt::TextField::make(
            "colorName" + digit + "_txt",
            rt::TextFormat{}.withSize(24).withBold().withColor(0xffffff).withAlign(rt::TextAlign::Center).withLetterSpacing(1),
            300, 32);
        colorName_txt[r]->setText(pl ? kLabelsPl[r] : kLabelsEn[r]);
        colorName_txt[r]->setX(384 - 150);
        addChild(colorName_txt[r]);
        mcPrevColor[r] = std::make_shared<McBtn>(s, "mcPrevColor" + digit, "Poprzedni", 1);
        mcPrevColor[r]->setScale(kArrowScale);
        mcPrevColor[r]->setX(kPrevX);
        // r is captured by value and counts from 0, while stepColor() expects rows 1 to 4.
        mcPrevColor[r]->onPress([this, r] { stepColor(r + 1, -1); });
        addChild(mcPrevColor[r]);
        mcNextColor[r] = std::make_shared<McBtn>(s, "mcNextColor" + digit, "Następny", 1);
        mcNextColor[r]->setScale(kArrowScale);
        mcNextColor[r]->setX(kNextX);
        mcNextColor[r]->onPress([this, r] { stepColor(r + 1, +1); });
        addChild(mcNextColor[r]);
        // The main colour has no lock, so slot 0 of both lock arrays stays null and code using
        // them must start at index 1.
        if (r > 0) {
            mcLockL[r] = lockMark("mcLockL" + digit);
            mcLockL[r]->setX(kPrevX);
            mcLockR[r] = lockMark("mcLockR" + digit);
            mcLockR[r]->setX(kNextX);
            addChild(mcLockL[r]);
            addChild(mcLockR[r]);
        }
    }

    mcBack = std::make_shared<McBtn>(s, "mcBack", "", 3);
    mcBack->setPosition(58, 53);
    mcBack->onPress([this] { backPress(); });
    addChild(mcBack);
}

void McSzalikEdit::place() {
    // Gives two positions for each height and lets dif169 decide between them, so the layout
    // follows the screen's proportions.
    auto map = [this](double a, double b) { return Jux::valueEquivalent(main->dif169, 0, 0.19, a, b); };
    mcTitle->show(static_cast<int>(map(50, 18)));
    mcDeck->setY(map(196, 146));
    // Depends on the scarf's height, which must be set first.
    mcNameEdit->setY(mcDeck->y() + 270);
    double labelY = map(636, 536);
    const double step = map(110, 90);
    for (unsigned r = 0; r < kRows; ++r, labelY += step) {
        colorName_txt[r]->setY(labelY);
        mcPrevColor[r]->setY(labelY + 18);
        mcNextColor[r]->setY(labelY + 18);
        if (r > 0) {
            // Puts the lock 34 above the arrow's position, which is 16 above the label's.
            mcLockL[r]->setY(labelY + 18 - 34);
            mcLockR[r]->setY(labelY + 18 - 34);
        }
    }
}

bool McSzalikEdit::isLocked(unsigned row) const {
    // The range test comes first because row 1 has no lock object to ask.
    return row >= 2 && row <= kRows && mcLockL[row - 1]->visible();
}

void McSzalikEdit::show(unsigned nr) {
    if (main->ga) main->ga->view("Szalik edit");
    // A deck number out of range opens deck 0.
    nrDeck_ = nr < SO::kDecks ? nr : 0;
    setY(-main->heightMod);
    setVisible(true);
    mcBack->setVisible(true);
    place();
    // Without a store the player counts as level 1.
    level_ = main->so ? static_cast<unsigned>(CONST::expLevel(main->so->exp())[0]) : 1;
    for (unsigned r = 1; r < kRows; ++r) {
        const bool locked = level_ < kLockLevel[r];
        mcLockL[r]->setVisible(locked);
        mcLockR[r]->setVisible(locked);
        // A gray arrow still reacts to presses; stepColor() answers with the level needed.
        mcPrevColor[r]->changeColor(locked ? "gray" : "reset");
        mcNextColor[r]->changeColor(locked ? "gray" : "reset");
    }
    if (main->so) {
        SO& so = *main->so;
        // Colours of rows the level does not allow are cleared in the store, not just hidden. At
        // level 5 both stripes are reset and the fringe is kept; at level 2 the fringe also takes
        // the main colour. This must happen before refresh(), which draws what is stored.
        if (level_ < 9) so.setColor2(nrDeck_, 0);
        if (level_ < 6) so.setColor3(nrDeck_, 0);
        if (level_ < 3) so.setColor4(nrDeck_, so.getColor1(nrDeck_));
    }
    mcDeck->refresh(*main, nrDeck_);
    mcDeck->count_txt->setVisible(false);
}

// A wrong row number or a missing store ends the call before anything changes.
void McSzalikEdit::stepColor(unsigned row, int dir) {
    if (row < 1 || row > kRows || !main->so) return;
    // A locked row shows only the message: no colour step, no analytics, and the keyboard stays as
    // it is.
    if (isLocked(row)) {
        const bool pl = main->playerLng() == 1;
        const std::string text = std::string(pl ? "Musisz posiadać " : "You must have ") +
                                 std::to_string(kLockLevel[row - 1]) +
                                 (pl ? " poziom doświadczenia." : " experience level.");
        if (main->toast_mc) main->toast_mc->show(text);
        return;
    }
    // 2.1-2.2
    if (main->ga)
        main->ga->click("Szalik edit", std::string(dir < 0 ? "Prev color " : "Next color ") + std::to_string(row));
    if (main->keys_mc) main->keys_mc->hide();
    // For the fringe the left layer is the reference, and the right one is set to match it further
    // down.
    McSzalikLayer* layer = row == 1 ? mcDeck->mcA.get() : row == 2 ? mcDeck->mcU.get() : row == 3 ? mcDeck->mcD.get()
                                                                                                  : mcDeck->mcL.get();
    const int last = layer->totalFrames();
    // Steps in a circle: with 16 frames, 16 + 1 becomes 1 and 1 - 1 becomes 16.
    int f = layer->currentFrame() + dir;
    if (f < 1) f = last;
    if (f > last) f = 1;
    layer->gotoAndStop(f);
    // 2.4-2.5
    SO& so = *main->so;
    const auto v = static_cast<unsigned>(f);
    switch (row) {
    case 1:
        so.setColor1(nrDeck_, v);
        // While the fringe is locked it follows the main colour, both on screen and in the store,
        // which is the same rule show() applies.
        if (level_ < kLockLevel[3]) {
            mcDeck->mcL->gotoAndStop(f);
            mcDeck->mcR->gotoAndStop(f);
            so.setColor4(nrDeck_, v);
        }
        break;
    case 2:
        so.setColor2(nrDeck_, v);
        break;
    case 3:
        so.setColor3(nrDeck_, v);
        break;
    default:
        so.setColor4(nrDeck_, v);
        mcDeck->mcR->gotoAndStop(f);
        break;
    }
    // A new stripe may move the name, and a new main colour may turn its text dark or white.
    mcDeck->setNameY();
}

void McSzalikEdit::nameButton() {
    if (main->ga) main->ga->click("Szalik edit", "Edit name");
    McKeys* keys = main->keys_mc.get();
    if (!keys) return;
    // The button works as a toggle. The banner is hidden before the keyboard opens and shown again
    // when it closes.
    if (keys->isOpen()) {
        keys->hide();
        if (main->adMob) main->adMob->showBanner();
    } else {
        if (main->adMob) main->adMob->hideBanner();
        // The keyboard is given the scarf's own text field, so backPress() finds the typed name
        // there.
        keys->show(mcDeck->name_txt.get(), main->yBottom + 2, kNameWidth);
    }
}

std::string McSzalikEdit::restoreCodeOf(const std::string& text) {
    // A restore code is exactly ten characters with "##" at both ends. Any other text returns an
    // empty string, which backPress() treats as an ordinary name.
    if (text.size() != 10 || text.compare(0, 2, "##") != 0 || text.compare(8, 2, "##") != 0) return {};
    return PlayerCode::fromTyped(std::string_view(text).substr(2, PlayerCode::kLength));
}

void McSzalikEdit::backPress() {
    // Once the editor is hidden, a further press neither stores the name nor starts a restore
    // again.
    if (!visible()) return;
    // the restore code (read as the keyboard leaves it: without blanks at the ends)
    if (main->keys_mc) main->keys_mc->hide();
    rt::TextField& field = *mcDeck->name_txt;
    {
        const std::string& t = field.text();
        const auto b = t.find_first_not_of(" \t\r\n");
        const auto e = t.find_last_not_of(" \t\r\n");
        // Cuts blanks at both ends, so " Lwy " becomes "Lwy" and a name of blanks only becomes
        // empty.
        field.setText(b == std::string::npos ? std::string() : t.substr(b, e - b + 1));
    }
    // The code must be read before the field is overwritten with the progress text below.
    const std::string code = restoreCodeOf(field.text());
    const bool restoring = !code.empty();
    if (restoring) {
        if (main->toast_mc) main->toast_mc->show("Przywracanie danych... Nie dotykaj!");
        if (main->sf) main->sf->restoreData(code);
        field.setText("przywracanie...");
    }
    // hide: the name is stored (a restore keeps the deck's name until the server's data arrives)
    if (main->so && !restoring) main->so->setName(nrDeck_, field.text());
    // Comes after the name is stored; the deck list opens last and so can show the new name.
    hide();
    if (main->decks_mc) main->decks_mc->show();
}

void McSzalikEdit::hide() {
    // backPress() has already closed the keyboard by now; this call covers hiding the editor by
    // another path.
    if (main->keys_mc) main->keys_mc->hide();
    setVisible(false);
    if (main->adMob) main->adMob->showBanner();
}
