#include "home/McDecks.hpp"

#include "battle/McGame.hpp"
#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/Main.hpp"
#include "core/McBg.hpp"
#include "core/SO.hpp"
#include "home/McHome.hpp"
#include "home/McSzalik.hpp"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

McDecks::McDecks(Main& m) : HasMain(&m) {
    setName("decks_mc");
    setVisible(false);
}

void McDecks::show() {
    setVisible(true);
    if (main->bg_mc) main->bg_mc->show();
}

void McDecks::hide() { setVisible(false); }

void McDecks::backPress() {
    if (main->bg_mc) main->bg_mc->hide();
    hide();
    if (main->home_mc) main->home_mc->show(true, false, true);
}

std::string McDecks::sanitise(const std::string& cards, unsigned level,
                              const std::function<unsigned(const std::string&)>& unlockOf) {
    static constexpr std::array<const char*, 5> kSingle = {"z2", "z14", "b9", "z11", "z9"};
    std::vector<std::string> seenSingle;
    std::string out;
    std::stringstream in(cards);
    std::string id;
    while (std::getline(in, id, ',')) {
        if (id.empty()) continue;
        if (unlockOf && unlockOf(id) > level) continue;
        if (std::find(kSingle.begin(), kSingle.end(), id) != kSingle.end()) {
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
    const std::string name = "mcDeck" + std::to_string(n);
    if (inBattle) return main->game_mc->child<McSzalik>(name);
    return child<McSzalik>(name);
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
        if (clean != stored) main->so->setCards(n, clean);
        const unsigned count = countOf(clean);
        if (scarf) {
            scarf->count_txt->setLetterSpacing(1);
            scarf->count_txt->setText(countText(count, main->playerLng(), inBattle));
        }
        playable |= count >= CONST::minCards;
    }
    return playable;
}
