#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

class McBtn;
class McMini;
class McSzalik;
class McTitle;
class McTip;

// An empty slot of a deck-editor page; a click on it tells that more cards come with updates.
class McMiniEmpty : public rt::Clip {
public:
    McMiniEmpty();
};

// The deck editor: every card of the catalogue as a tile on category pages (seven tabs, a second
// page for a category of more than 12 cards), each tile holding none, one or two copies. Every
// change on a tap stores the deck's card list at once; the deck never grows beyond maxCountCards.
class McDeckEdit : public rt::Clip, public HasMain {
public:
    static constexpr unsigned kCategories = 7, kPages = 14, kSlotsPerPage = 12;
    static constexpr double kOpenDelay = 0.05, kTilesDelay = 0.05, kLoadingNote = 0.04;
    static constexpr const char* kShowDecks = "showDecks";
    static constexpr const char* kOpen = "openDeck";
    static constexpr const char* kLoadingOff = "loadingOff";

    explicit McDeckEdit(Main& m);
    ~McDeckEdit() override;

    std::shared_ptr<McTitle> mcTitle, mcLoading;
    std::array<std::shared_ptr<McBtn>, kCategories> mcLevel;  // mcLevel1 .. mcLevel7
    std::shared_ptr<McSzalik> mcDeck;
    std::shared_ptr<McBtn> mcBack;
    std::shared_ptr<McTip> tip_mc;  // the coach mark made at the last opening

    unsigned nrDeck = 0;
    unsigned minCountCards;
    unsigned maxCountCards;
    unsigned counterCards = 0;

    // Opens the editor for deck nr (99: the deck last edited).
    void show(unsigned nr = 99);
    void hide();
    // Closes an open dialog first; otherwise leaves the editor for the deck list.
    void backPress();
    // Shows the other page of the category now shown.
    void levelPrevNext();
    // Recounts from the tiles, stores the card list when isSave, and writes the subtitle.
    void countCards(bool isSave = false);
    void createLevels();
    void destroyLevels();
    // Shows a page: the one asked for by a paging tile, else the tab's category (1 to 7).
    void showPage(unsigned tab = 0);

    // --- inspection
    bool hasPages() const { return !pages_.empty(); }
    rt::Clip* page(unsigned p) const { return p >= 1 && p <= pages_.size() ? pages_[p - 1].get() : nullptr; }
    unsigned shownPage() const;  // 0 when none
    const std::vector<std::shared_ptr<McMini>>& tiles() const { return tiles_; }
    McMini* tileOf(const std::string& id) const;
    // The card list the tiles hold now (ids joined by ",").
    std::string cardList() const;

    // Copies a tile holds (its badge): 0, 1 or 2.
    static unsigned copiesOf(const McMini& tile);
    static void setCopies(McMini& tile, unsigned copies);

private:
    void openDeck();
    void placeTabs(unsigned raised);
    int tabsY() const;

    std::vector<std::shared_ptr<rt::Clip>> pages_;
    std::vector<std::shared_ptr<McMini>> tiles_;
    unsigned askedPage_ = 0;
};
