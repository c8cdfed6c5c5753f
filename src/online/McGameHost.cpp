/*
 * Shows the host's side of a private game in two steps: showStep1 is the wait for a code, and
 * showStep2 puts the code into the four boxes and brings up Send. The code is kept in sPrivNr,
 * which send() copies to the clipboard or shares, and an empty sPrivNr means there is nothing to
 * send. makeCodeBox also builds the boxes of the guest's keypad.
 */
#include "online/McGameHost.hpp"

#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/McTitle.hpp"
#include "core/McToast.hpp"
#include "mobile/ShareIt.hpp"
#include "online/McSS.hpp"
#include "runtime/Shape.hpp"

#include <algorithm>

// Returns the frame and hands its text field back through nr_txt, replacing what the pointer held.
// The frame is drawn around the clip's origin, so a caller's setPosition places the centre of the
// box.
std::shared_ptr<rt::Clip> makeCodeBox(const std::string& name, std::shared_ptr<rt::TextField>& nr_txt) {
    auto box = std::make_shared<rt::Clip>();
    box->setName(name);
    auto bg = std::make_shared<rt::Shape>();
    bg->graphics().lineStyle(3, 0xd9a441, 1);
    bg->graphics().beginFill(0x120d09, 0.92);
    bg->graphics().drawRoundRect(-42, -50, 84, 100, 14);
    bg->graphics().endFill();
    box->addChild(bg);
    nr_txt = rt::TextField::make("nr_txt", rt::TextFormat{}.withSize(56).withBold().withColor(0xf3e7d3)
                                               .withAlign(rt::TextAlign::Center), 84, 70);
    nr_txt->setPosition(-42, -36);
    box->addChild(nr_txt);
    return box;
}

McGameHost::McGameHost(Main& m) : HasMain(&m) {
    setName("host_mc");
    mcTitle = std::make_shared<McTitle>();
    addChild(mcTitle);
    for (size_t i = 0; i < 4; ++i) {
        nr[i] = makeCodeBox("nr" + std::to_string(i), nr_txt[i]);
        nr[i]->setPosition(-159 + 106.0 * static_cast<double>(i), kBoxesY);
        addChild(nr[i]);
    }
    mcBtnSend = std::make_shared<McBtn>(m.sched(), "mcBtnSend");
    mcBtnSend->setPosition(-160, kBoxesY + 130);
    mcBtnSend->onPress([this] { send(); });
    addChild(mcBtnSend);
    mcBtnCancel = std::make_shared<McBtn>(m.sched(), "mcBtnCancel");
    // Cancel gets no position here; each step places it anew.
    mcBtnCancel->onPress([this] {
        if (main->ss_mc) main->ss_mc->cancel();
    });
    addChild(mcBtnCancel);
    setX(384);
    setVisible(false);
}

// The length is tested first, so s[0] is never read from an empty string. "1000" passes and "0999"
// fails, the same lower limit that the guest's play() sets with n < 1000.
bool McGameHost::isGameCode(const std::string& s) {
    return s.size() == 4 && s[0] >= '1' && s[0] <= '9' &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void McGameHost::showStep1() {
    const bool pl = main->playerLng() == 1;
    mcTitle->setTitle(pl ? "Tworzenie gry prywatnej..." : "Creating a private game...");
    mcTitle->hideSubtitle();
    // With the old code gone, send() returns at once until showStep2 takes a new one.
    sPrivNr.clear();
    // Cancel moves up to the row of the hidden boxes; showStep2 moves it back down beside Send.
    mcBtnCancel->setPosition(mcTitle->x(), nr[0]->y());
    for (auto& b : nr) b->setVisible(false);
    mcBtnSend->setVisible(false);
}

bool McGameHost::showStep2(const std::string& privNr) {
    // The check comes before any change, so a refused code leaves the view whole. The log gets the
    // length and not the text.
    if (!isGameCode(privNr)) {
        Jux::traceCS("McGameHost", "code dropped:", std::to_string(privNr.size()) + " characters");
        return false;
    }
    const bool pl = main->playerLng() == 1;
    sPrivNr = privNr;
    mcTitle->setTitle(pl ? "Oczekiwanie na znajomego..." : "Waiting for a friend...");
    mcTitle->setSubtitle(pl ? "Aby znajomy dołączył do gry, wyślij mu kod:" : "To be connected friend, send him this code:");
    mcBtnCancel->setPosition(173, mcBtnSend->y());
    for (size_t i = 0; i < 4; ++i) {
        // substr(i, 1) needs all four characters, which isGameCode has made sure of.
        nr_txt[i]->setText(sPrivNr.substr(i, 1));
        nr[i]->setVisible(true);
    }
    mcBtnSend->setVisible(true);
    if (main->isWin || main->isIOS) mcBtnSend->setLabel(pl ? "Kopiuj" : "Copy");
    return true;
}

void McGameHost::send() {
    if (sPrivNr.empty()) return;
    if (main->isWin || main->isIOS) {
        if (main->env.setClipboard) {
            main->env.setClipboard("");
            main->env.setClipboard(sPrivNr);
        }
        if (main->toast_mc)
            main->toast_mc->show(main->playerLng() == 1 ? "Kod został skopiowany do schowka."
                                                        : "The code has been copied to clipboard.");
    } else if (main->share) {
        // Both texts go to shareText, so the language isn't picked here as it is for the toast.
        main->share->shareText("Zagraj ze mną w KOLVENĘ. Mój kod do prywatnej gry: " + sPrivNr,
                               "Play with me in TOLVO. My code to the private game: " + sPrivNr);
    }
}
