/*
 * Asks whether to switch between language 1 (Polish) and language 2 (English); 3 - lng gives the
 * other one. Off iOS, yes() stores the new language and, after a short delay, restarts or quits
 * the app. On iOS the player closes the app by hand, so show() stores the new language at once and
 * no() puts the old one back. Both answers go by runLng_, taken once in the constructor, and
 * answered_ closes the dialog to further answers after a yes.
 */
#include "home/McChangeLng.hpp"

#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/SO.hpp"
#include "home/McHome.hpp"
#include "home/McSubPanel.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "runtime/Scheduler.hpp"

#include <cmath>

// Both languages appear in the text, the one on offer first. The iOS versions give instructions
// for closing the game in place of a question.
std::string McChangeLng::questionFor(unsigned lng, bool isIOS) {
    if (lng == 1 && !isIOS)
        return "Switch to English game version?\nThe game will need to be restarted.\n\nZmienić na angielską wersję "
               "gry?\nBędziesz musiał uruchomić grę ponownie.";
    if (lng == 1)
        return "To change to a English game version,\npress now the \"HOME\" button twice,\nclose (kill) the game and "
               "restart it.\n\nAby zmienić na angielską wersję gry,\nnaciśnij teraz dwukrotnie przycisk \"HOME\",\n"
               "zamknij grę i uruchom ją ponownie.";
    if (!isIOS)
        return "Zmienić na polską wersję gry?\nBędziesz musiał uruchomić grę ponownie.\n\nSwitch to Polish game "
               "version?\nThe game will need to be restarted.";
    return "Aby zmienić na polską wersję gry,\nnaciśnij teraz dwukrotnie przycisk \"HOME\",\nzamknij grę i uruchom ją "
           "ponownie.\n\nTo change to a Polish game version,\npress now the \"HOME\" button twice,\nclose (kill) the "
           "game and restart it.";
}

McChangeLng::McChangeLng(Main& m, McHome& home, rt::DisplayObject& black) : HasMain(&m), home_(home), black_(black) {
    setName("changeLng_mc");
    setVisible(false);
    const unsigned lng = m.playerLng();
    // Kept for the whole run because the stored language can change while the dialog is open. A
    // second show() thus flips from the same base and does not undo the first.
    runLng_ = lng;
    const bool pl = lng == 1;
    info_txt = rt::TextField::make("info_txt",
                                   rt::TextFormat{}.withSize(20).withColor(0xF3E7D3).withAlign(rt::TextAlign::Center).withLetterSpacing(2),
                                   700, 40);
    info_txt->setMultiline(true);
    info_txt->setText(questionFor(lng, m.isIOS));
    // The text has to be set before this, since the box takes its measured height and the buttons
    // are placed below it.
    info_txt->setBoxSize(700, info_txt->textHeight() + 4);
    info_txt->setX(384 - 350);
    addChild(info_txt);
    mcBtnLngYes = std::make_shared<McBtn>(m.sched(), "mcBtnLngYes", pl ? "Yes / Tak" : "Tak / Yes", 1);
    mcBtnLngNo = std::make_shared<McBtn>(m.sched(), "mcBtnLngNo", "", m.isIOS ? 6 : 1);
    // Puts the buttons' centre 40 below the text plus half a button, rounded: a text 200 high and
    // a button 60 high give 200 + 40 + 30 = 270.
    const double y = std::floor(info_txt->textHeight() + 40 + mcBtnLngNo->mcBg->height() / 2 + 0.5);
    mcBtnLngYes->setPosition(384 - 130, y);
    // On iOS this is the one visible button, so it sits in the middle.
    mcBtnLngNo->setPosition(m.isIOS ? 384 : 384 + 130, y);
    mcBtnLngYes->setScale(0.82);
    if (!m.isIOS) mcBtnLngNo->setScale(0.82);
    mcBtnLngYes->setLabel(pl ? "Yes / Tak" : "Tak / Yes", 1);
    mcBtnLngYes->changeColor("blue");
    if (m.isIOS) {
        mcBtnLngNo->setLabel(pl ? "Cancel / Anuluj" : "Anuluj / Cancel", 6);
        mcBtnLngYes->setVisible(false);
    } else {
        mcBtnLngNo->setLabel(pl ? "No / Nie" : "Nie / No", 1);
    }
    mcBtnLngNo->changeColor("orange");
    mcBtnLngYes->onPress([this] { yes(); });
    mcBtnLngNo->onPress([this] { no(); });
    addChild(mcBtnLngYes);
    addChild(mcBtnLngNo);
}

McChangeLng::~McChangeLng() {
    if (main) main->sched().unscheduleTarget(this);
}

void McChangeLng::show() {
    answered_ = false;
    if (main->isIOS && main->so) {
        // With a run in language 1, backLng becomes 1 and the store gets 2. A backLng of 0 means
        // nothing was flipped, and no() then leaves the store alone.
        backLng = runLng_;
        main->so->setLng(3 - backLng);
    }
    // The dialog's height is taken as the lower edge of the No button, measured before its scale.
    const double own = mcBtnLngNo->y() + mcBtnLngNo->mcBg->height() / 2;
    setY(centredOnPanel(black_, own) - 10);
    setVisible(true);
}

void McChangeLng::hide() { setVisible(false); }

void McChangeLng::yes() {
    // the other language than the one of this run, once: a second press changes nothing
    if (answered_ || !visible()) return;
    // Also blocks no() during the delay, so the stored choice cannot be answered away before the
    // app ends.
    answered_ = true;
    if (main->ga) main->ga->click("Change Language", "Yes");
    if (main->so) main->so->setLng(3 - runLng_);
    main->sched().schedule(this, kQuit, kQuitDelay, [this] {
        // the desktop starts again in the new language; elsewhere the app ends
        if (main->isWin && main->env.restartApp) main->env.restartApp();
        else main->quit();
    });
}

void McChangeLng::no() {
    if (answered_ || !visible()) return;
    // The old language must be back in the store before the dialog closes, or the next start would
    // use the new one.
    if (main->isIOS && main->so && backLng) main->so->setLng(backLng);
    if (main->ga) main->ga->click("Change Language", "No");
    home_.showHideMenu(false, true);
    hide();
}
