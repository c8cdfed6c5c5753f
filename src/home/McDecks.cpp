#include "home/McDecks.hpp"

#include "battle/McGame.hpp"
#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBg.hpp"
#include "core/McBtn.hpp"
#include "core/McTitle.hpp"
#include "core/SO.hpp"
#include "duel/CardBehaviours.hpp"
#include "home/McDeckEdit.hpp"
#include "home/McHome.hpp"
#include "home/McSzalik.hpp"
#include "home/McSzalikEdit.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/ServerFunctions.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {
constexpr double kScarfX = 214, kButtonX = 566, kScarfScale = 1.2;
}

McDecks::McDecks(Main& m) : HasMain(&m) {
    setName("decks_mc");
    setVisible(false);
    rt::Scheduler& s = m.sched();

    mcTitle = std::make_shared<McTitle>();
    mcTitle->setName("mcTitle");
    mcTitle->setX(384);
    addChild(mcTitle);
    const bool pl = m.playerLng() == 1;
    mcTitle->setTitle(pl ? "Dobierz odpowiednią ekipę!" : "Get your best crew!");
    mcTitle->setSubtitle(pl ? "Możesz zmienić nazwę i wygląd szalika." : "Stay unique! Change the scarf!");

    for (unsigned n = 0; n < kDecksShown; ++n) {
        const std::string digit = std::to_string(n);
        mcDeck[n] = std::make_shared<McSzalik>();
        mcDeck[n]->rt::DisplayObject::setName("mcDeck" + digit);
        mcDeck[n]->setX(kScarfX);
        mcDeck[n]->setScale(kScarfScale);
        addChild(mcDeck[n]);
        mcEdit[n] = std::make_shared<McBtn>(s, "mcEdit" + digit, "Dobierz karty");
        mcEdit[n]->setX(kButtonX);
        mcEdit[n]->onPress([this, n] {
            hide();
            if (main->deckEdit_mc) main->deckEdit_mc->show(n);
        });
        addChild(mcEdit[n]);
        mcSzalik[n] = std::make_shared<McBtn>(s, "mcSzalik" + digit, "Zmień szalik");
        mcSzalik[n]->setX(kButtonX);
        mcSzalik[n]->onPress([this, n] {
            hide();
            if (main->avatarEdit_mc) main->avatarEdit_mc->show(n);
        });
        addChild(mcSzalik[n]);
    }
    mcBack = std::make_shared<McBtn>(s, "mcBack", "", 3);
    mcBack->setPosition(58, 53);
    mcBack->onPress([this] { backPress(); });
    addChild(mcBack);
}

int McDecks::scarfY(unsigned n, double dif169) {
    const int first = static_cast<int>(Jux::valueEquivalent(dif169, 0, 0.19, 240, 160));
    const int step = static_cast<int>(Jux::valueEquivalent(dif169, 0, 0.19, 300, 240));
    return first + static_cast<int>(n) * step;
}

void McDecks::placeDeck(unsigned n) {
    const int y = scarfY(n, main->dif169);
    mcDeck[n]->setY(y);
    mcEdit[n]->setY(y + 46);
    mcSzalik[n]->setY(y + 146);
}

void McDecks::show() {
    if (main->ga) main->ga->view("Decks");
    setY(-main->heightMod);
    setVisible(true);
    if (main->bg_mc) main->bg_mc->show();
    mcTitle->show(static_cast<int>(Jux::valueEquivalent(main->dif169, 0, 0.19, 50, 18)));
    mcBack->setY(53);
    countCards();
}

void McDecks::hide() { setVisible(false); }

void McDecks::backPress() {
    if (main->bg_mc) main->bg_mc->hide();
    hide();
    if (main->sf && main->sf->isCheckedID) main->sf->saveDecks();
    if (main->home_mc) main->home_mc->show(true, false, true);
}

std::string McDecks::sanitise(const std::string& cards, unsigned level,
                              const std::function<unsigned(const std::string&)>& unlockOf) {
    std::vector<std::string> seenSingle;
    std::string out;
    std::stringstream in(cards);
    std::string id;
    while (std::getline(in, id, ',')) {
        if (id.empty()) continue;
        if (unlockOf && unlockOf(id) > level) continue;
        if (CardBehaviours::row(id).sanitiserSingleCopy) {
            if (std::find(seenSingle.begin(), seenSingle.end(), id) != seenSingle.end()) continue;
            seenSingle.push_back(id);
        }
        if (!out.empty()) out += ',';
        out += id;
    }
    return out;
}

unsigned McDecks::countOf(const std::string& cards) {
    if (cards.empty()) return 0;
    return 1 + static_cast<unsigned>(std::count(cards.begin(), cards.end(), ','));
}

std::string McDecks::polishCardWord(unsigned n) {
    if (n == 1) return "karta";
    const unsigned last = n % 10, lastTwo = n % 100;
    if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14)) return "karty";
    return "kart";
}

std::string McDecks::countText(unsigned count, unsigned lng, bool inBattle) {
    if (inBattle && count < CONST::minCards) return lng == 1 ? "za mało kart" : "not enough\ncards";
    return std::to_string(count) + " " + polishCardWord(count);
}

McSzalik* McDecks::scarfOf(unsigned n, bool inBattle) const {
    if (inBattle) return main->game_mc->child<McSzalik>("mcDeck" + std::to_string(n));
    return n < kDecksShown ? mcDeck[n].get() : nullptr;
}

bool McDecks::countCards(int nrDeck) {
    if (!main->so) return false;
    const bool inBattle = main->game_mc && main->game_mc->visible();
    const unsigned level = static_cast<unsigned>(CONST::expLevel(main->so->exp())[0]);
    const AppXML* cat = main->appXML.get();
    auto unlockOf = [cat](const std::string& id) { return cat ? cat->getCardUnlock(id) : 0u; };
    bool playable = false;
    for (unsigned n = 0; n < 3; ++n) {
        if (nrDeck >= 0 && static_cast<unsigned>(nrDeck) != n) continue;
        McSzalik* scarf = scarfOf(n, inBattle);
        if (scarf) scarf->refresh(*main, n);
        const std::string stored = main->so->getCards(n);
        const std::string clean = sanitise(stored, level, unlockOf);
        if (!stored.empty()) main->so->setCards(n, clean);  // an empty list is left as it is
        const unsigned count = countOf(clean);
        if (scarf && (inBattle || visible())) {
            scarf->count_txt->setVisible(true);
            scarf->count_txt->setLetterSpacing(1);
            scarf->count_txt->setText(countText(count, main->playerLng(), inBattle));
            if (!inBattle) placeDeck(n);
        }
        playable |= count >= CONST::minCards;
    }
    return playable;
}
