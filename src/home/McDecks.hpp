#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>

class McBtn;
class McSzalik;
class McTitle;

// The deck list: the scarves of the three decks with their card counts, and the buttons that open
// the deck editor and the scarf editor. Also the deck sanitiser and the playable-deck test.
class McDecks : public rt::Clip, public HasMain {
public:
    static constexpr unsigned kDecksShown = 3;

    explicit McDecks(Main& m);
    std::shared_ptr<McTitle> mcTitle;
    std::array<std::shared_ptr<McSzalik>, kDecksShown> mcDeck;
    std::array<std::shared_ptr<McBtn>, kDecksShown> mcEdit, mcSzalik;
    std::shared_ptr<McBtn> mcBack;

    void show();
    void hide();
    // Leaves the deck list for the home screen without its intro.
    void backPress();
    // For one deck (0 to 2) or all three: refreshes its scarf, sanitises and stores its card list,
    // writes the scarf's count text. Answers whether any treated deck is playable.
    bool countCards(int nrDeck = -1);

    // Keeps only the first copy of z2, z14, b9, z11 and z9 and drops every card locked above the
    // level (and empty entries). Card lists are ids joined by ",".
    static std::string sanitise(const std::string& cards, unsigned level,
                                const std::function<unsigned(const std::string&)>& unlockOf);
    static unsigned countOf(const std::string& cards);
    // The scarf's count text: on the battle screen a short notice below the playable minimum.
    static std::string countText(unsigned count, unsigned lng, bool inBattle);
    // "karta", "karty" or "kart" for a count.
    static std::string polishCardWord(unsigned count);

    // Heights of the layout for the screen's dif169.
    static int scarfY(unsigned n, double dif169);

private:
    McSzalik* scarfOf(unsigned n, bool inBattle) const;
    void placeDeck(unsigned n);
};
