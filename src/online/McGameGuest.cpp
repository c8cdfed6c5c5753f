/*
 * Takes a four-digit code from the keypad and turns it into a search for a private game. Digit
 * presses fill the boxes through digit(), and play() reads them back with code(), passes the
 * number to GameConnect and starts the search. showJoinInfo swaps the keys for a waiting title,
 * and showErrorInfo ends that attempt with a message. The typing state is nrCounter together with
 * the arrow's visibility, while joinRunning_ tells the timeout and back() whether an attempt is
 * still open. show() puts all of this back to the start.
 */
#include "online/McGameGuest.hpp"

#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/McTitle.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "online/McGameHost.hpp"
#include "online/McSS.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"

McGameGuest::McGameGuest(Main& m) : HasMain(&m) {
    setName("guest_mc");
    mcTitle = std::make_shared<McTitle>();
    mcTitle->setY(20);
    addChild(mcTitle);
    for (size_t i = 0; i < 4; ++i) {
        // makeCodeBox stores the digit's text field in nr_txt[i] through a reference, so digit(),
        // reset() and code() can reach it without going through the box. The x values are -159,
        // -53, 53 and 159, which centres the row on the clip.
        nr[i] = makeCodeBox("nr" + std::to_string(i), nr_txt[i]);
        nr[i]->setPosition(-159 + 106.0 * static_cast<double>(i), 150);
        addChild(nr[i]);
    }
    mcNrArrow = std::make_shared<rt::Clip>();
    mcNrArrow->setName("mcNrArrow");
    auto mark = std::make_shared<rt::Shape>();
    mark->graphics().beginFill(0xd9a441, 1);
    mark->graphics().drawPolygon({{-16, 10}, {16, 10}, {0, -6}});
    mark->graphics().endFill();
    mcNrArrow->addChild(mark);
    mcNrArrow->setY(216);
    addChild(mcNrArrow);
    // 1 2 3 / 4 5 6 / 7 8 9 / Clear 0 Go!
    auto place = [](McBtn& b, int col, int row) { b.setPosition(-180 + 180.0 * col, 300 + 90.0 * row); };
    // Digits 1 to 9 fill three rows from d - 1, and 0 goes under them by hand: 5 gives column 4 %
    // 3 = 1 and row 4 / 3 = 1, so x 0 and y 390. The lambda copies d, as the loop variable is gone
    // when the key is pressed.
    for (unsigned d = 0; d < 10; ++d) {
        mcBtn[d] = std::make_shared<McBtn>(m.sched(), "mcBtn" + std::to_string(d), std::to_string(d), 2);
        if (d == 0) place(*mcBtn[d], 1, 3);
        else place(*mcBtn[d], static_cast<int>((d - 1) % 3), static_cast<int>((d - 1) / 3));
        mcBtn[d]->onPress([this, d] { digit(d); });
        addChild(mcBtn[d]);
    }
    mcBtnClear = std::make_shared<McBtn>(m.sched(), "mcBtnClear", "", 2);
    place(*mcBtnClear, 0, 3);
    mcBtnClear->onPress([this] { reset(true); });
    addChild(mcBtnClear);
    mcBtnPlay = std::make_shared<McBtn>(m.sched(), "mcBtnPlay", "", 2);
    place(*mcBtnPlay, 2, 3);
    mcBtnPlay->onPress([this] { play(); });
    addChild(mcBtnPlay);
    mcJoinTitle = std::make_shared<McTitle>();
    mcJoinTitle->setName("mcJoinTitle");
    mcJoinTitle->setY(300);
    addChild(mcJoinTitle);
    mcBtnBack = std::make_shared<McBtn>(m.sched(), "mcBtnBack");
    mcBtnBack->setY(500);
    mcBtnBack->onPress([this] { back(); });
    addChild(mcBtnBack);
    mcHeart = std::make_shared<rt::Clip>();
    mcHeart->setName("mcHeart");
    auto heart = std::make_shared<rt::Shape>();
    auto& g = heart->graphics();
    g.beginFill(0xc8283c, 1);
    g.moveTo(0, 40);
    g.cubicTo(-70, -10, -40, -60, 0, -26);
    g.cubicTo(40, -60, 70, -10, 0, 40);
    g.endFill();
    mcHeart->addChild(heart);
    mcHeart->setY(460);
    addChild(mcHeart);
    setX(384);
    setVisible(false);
}

// The timeout's lambda holds this, so it must leave the scheduler before the object dies.
McGameGuest::~McGameGuest() { main->sched().unscheduleTarget(this); }

// An empty box adds nothing, so the result is shorter than four characters until the last digit is
// typed.
std::string McGameGuest::code() const {
    std::string c;
    for (const auto& t : nr_txt) c += t->text();
    return c;
}

void McGameGuest::keysVisible(bool on) {
    for (auto& b : mcBtn) b->setVisible(on);
}

// Drops the timeout of an earlier attempt first, or it could bring up Back over the fresh keypad.
void McGameGuest::show() {
    setVisible(true);
    main->sched().unschedule(this, kJoinTimeoutKey);
    joinRunning_ = false;
    const bool pl = main->playerLng() == 1;
    mcTitle->setTitle(pl ? "Wprowadź kod od znajomego:" : "Enter the code from a friend:");
    mcTitle->hideSubtitle();
    reset(false);
    mcHeart->setVisible(false);
    mcJoinTitle->setVisible(false);
    mcBtnBack->setVisible(false);
    keysVisible(true);
}

// Empties the boxes and puts the arrow back on the first one. Presses of Clear add up in
// clearCounter; a reset from show() or from a refused code sets it to 0 again.
void McGameGuest::reset(bool fromClear) {
    mcBtnClear->setVisible(true);
    mcBtnPlay->setVisible(false);
    nrCounter = 0;
    for (auto& t : nr_txt) t->setText("");
    mcNrArrow->setVisible(true);
    mcNrArrow->setX(nr[0]->x());
    clearCounter = fromClear ? clearCounter + 1 : 0;
}

// nrCounter stops at 3, so it can't tell three digits from four; the arrow's visibility does. For
// 1, 2, 3, 4 the counter goes 0, 1, 2, 3, and the fourth press writes the last box, hides the
// arrow and shows Go!. A fifth press finds the arrow hidden and writes nothing.
void McGameGuest::digit(unsigned d) {
    if (mcNrArrow->visible()) nr_txt[nrCounter]->setText(std::to_string(d));
    if (nrCounter < 3) {
        ++nrCounter;
        mcNrArrow->setX(nr[nrCounter]->x());
    } else {
        mcNrArrow->setVisible(false);
        mcBtnPlay->setVisible(true);
    }
}

void McGameGuest::play() {
    const std::string c = code();
    // The count must be exactly 3, so a fourth Clear shuts the hidden codes again. It is tested
    // first because hiddenCode acts as soon as it knows the code.
    if (clearCounter == 3 && hiddenCode(c)) return;
    // Numbers under 1000 are refused, so a code with a leading zero never reaches the search:
    // "0629" becomes 629 and resets the keypad. The hidden codes all start with 0 and so can't
    // clash with a game's code.
    const unsigned n = c.size() == 4 ? static_cast<unsigned>(std::stoul(c)) : 0;
    if (n < 1000) {
        reset(false);
        return;
    }
    GameConnect* gc = main->gameConnect.get();
    if (!gc) return;
    // searchGame takes no argument, so the number is stored before the call.
    gc->privNr = n;
    gc->searchGame();
}

// Answers true when the code was one of the hidden ones, which makes play() stop there. False lets
// play() treat it as a game code.
bool McGameGuest::hiddenCode(const std::string& c) {
    auto toast = [this](const std::string& t) {
        if (main->toast_mc) main->toast_mc->show(t);
    };
    auto luckyView = [this](bool voice) {
        if (main->sounds) main->sounds->audioSound("luck");
        keysVisible(false);
        mcBtnClear->setVisible(false);
        mcBtnPlay->setVisible(false);
        mcJoinTitle->setVisible(true);
        if (voice) {
            mcJoinTitle->setTitle("Pozdrowienia ;-)");
            mcJoinTitle->setSubtitle("Najlepszy głos na świecie aktywny!");
            mcBtnBack->setVisible(true);
        } else {
            mcJoinTitle->setTitle(kDedication);
            mcJoinTitle->hideSubtitle();
            mcHeart->setVisible(true);
            mcBtnBack->setVisible(false);
        }
    };
    GameConnect* gc = main->gameConnect.get();
    if (c == "0629") {
        if (main->so) main->so->setAddB5("m");
        luckyView(true);
    } else if (c == "0836") {
        if (main->so) main->so->setAddB5("");
        toast("Głos RUVUDAD zmieniony.");
    } else if (c == "0942") {
        if (gc) gc->forceHost = true;
        toast("Force Host ON");
    } else if (c == "0417") {
        if (gc) gc->forceHost = false;
        toast("Force Host OFF");
    } else if (c == "0531") {
        luckyView(false);
    } else {
        return false;
    }
    return true;
}

void McGameGuest::showJoinInfo() {
    if (main->ga) main->ga->ss("Priv game - join try");
    keysVisible(false);
    mcBtnClear->setVisible(false);
    mcBtnPlay->setVisible(false);
    mcBtnBack->setVisible(false);
    mcHeart->setVisible(false);
    const bool pl = main->playerLng() == 1;
    mcJoinTitle->setVisible(true);
    mcJoinTitle->setTitle(pl ? "Próba dołączenia do gry..." : "Trying to join the game...");
    mcJoinTitle->hideSubtitle();
    // a lost answer would leave the attempt without end: Back shows after a while
    joinRunning_ = true;
    // A second call restarts the 30 seconds instead of leaving the older timer to run.
    main->sched().unschedule(this, kJoinTimeoutKey);
    main->sched().schedule(this, kJoinTimeoutKey, kJoinTimeout, [this] {
        // The timeout only offers Back; the attempt stays open, and an answer can still end it.
        // The test covers an attempt that ended or a view that was hidden in the meantime.
        if (joinRunning_ && visible()) mcBtnBack->setVisible(true);
    });
}

// Leaves the keys and the Clear and Go! buttons as they are, so it counts on showJoinInfo having
// hidden them.
void McGameGuest::showErrorInfo() {
    if (main->ga) main->ga->ss("Priv game - join error");
    joinRunning_ = false;
    main->sched().unschedule(this, kJoinTimeoutKey);
    mcBtnBack->setVisible(true);
    const bool pl = main->playerLng() == 1;
    mcJoinTitle->setVisible(true);
    mcJoinTitle->setTitle(pl ? "Nie znaleziono gry :(" : "No games found :(");
    mcJoinTitle->setSubtitle(pl ? "Upewnij się, czy masz prawidłowy kod\ni tą samą wersję gry co Twój znajomy."
                                : "Make sure you have the correct code and\nthe same version of the game as your friend.");
}

// joinRunning_ is read before it is cleared: after showErrorInfo it is already false, and Back
// then just returns without stopping a search.
void McGameGuest::back() {
    if (main->ga) main->ga->ss("Priv game - join back");
    if (joinRunning_ && main->ss_mc) main->ss_mc->stopSearch();  // the attempt that had no answer ends here
    joinRunning_ = false;
    if (main->ss_mc) main->ss_mc->show("guest");
}
