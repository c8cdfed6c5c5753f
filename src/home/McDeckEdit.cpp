/*
 * Edits one deck as pages of card tiles, where a tile's mcCounter is the sole record of how many
 * copies are chosen. show() sets up the frame and schedules openDeck(), which builds the pages if
 * there are none, clears the counters and replays the stored card list onto the tiles.
 * countCards() totals the copies and, when asked, saves the list that cardList() reads back from
 * the tiles. backPress() hides the editor, then shows the deck list and destroys the pages, so the
 * next opening builds them anew.
 */
#include "home/McDeckEdit.hpp"

#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/McInfo.hpp"
#include "core/McTitle.hpp"
#include "core/SO.hpp"
#include "home/McDecks.hpp"
#include "home/McSzalik.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "pieces/McMini.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"
#include "tutorial/McTip.hpp"

namespace {
constexpr double kTabStep = 100;
// Four columns 172 apart, symmetric about x 384: 126 and 642 average to 384.
constexpr std::array<double, 4> kColumns = {126, 298, 470, 642};
}  // namespace

McMiniEmpty::McMiniEmpty() {
    setName("mcMiniEmpty");
    auto s = std::make_shared<rt::Shape>();
    auto& g = s->graphics();
    g.lineStyle(3, 0xd9a441, 0.45);
    g.beginFill(0x000000, 0.25);
    g.drawRoundRect(-60, -70, 120, 140, 14);
    g.endFill();
    g.lineStyle(5, 0xd9a441, 0.45);
    g.moveTo(-16, 0);
    g.lineTo(16, 0);
    g.moveTo(0, -16);
    g.lineTo(0, 16);
    addChild(s);
    // Clicks land on this clip and not on the shape inside it; createLevels() listens on the clip.
    setMouseChildren(false);
}

McDeckEdit::McDeckEdit(Main& m)
    : HasMain(&m), minCountCards(CONST::minCards), maxCountCards(CONST::maxCards) {
    setName("deckEdit_mc");
    setVisible(false);
    rt::Scheduler& s = m.sched();
    const bool pl = m.playerLng() == 1;

    mcTitle = std::make_shared<McTitle>();
    mcTitle->setName("mcTitle");
    mcTitle->setX(384);
    mcTitle->setTitle(pl ? "Wybierz od " + std::to_string(minCountCards) + " do " + std::to_string(maxCountCards) + " kart"
                         : "Choose from " + std::to_string(minCountCards) + " to " + std::to_string(maxCountCards) +
                               " cards");
    addChild(mcTitle);

    for (unsigned c = 0; c < kCategories; ++c) {
        // The first five tabs take looks 11 to 15 in order, but the sixth takes 17 and what
        // follows takes 16, so the look cannot be computed from c alone.
        const int look = c < 5 ? 11 + static_cast<int>(c) : c == 5 ? 17 : 16;
        mcLevel[c] = std::make_shared<McBtn>(s, "mcLevel" + std::to_string(c + 1), "", look);
        mcLevel[c]->setX(384 + (static_cast<double>(c) - 3) * kTabStep);
        // c counts from 0, while pages and categories count from 1.
        mcLevel[c]->onPress([this, c] {
            if (main->ga) main->ga->click("Deck edit, category", std::to_string(c + 1));
            showPage(c + 1);
        });
        addChild(mcLevel[c]);
    }

    mcLoading = std::make_shared<McTitle>();
    mcLoading->setName("mcLoading");
    mcLoading->setX(384);
    mcLoading->setTitle(pl ? "wczytywanie..." : "loading...");
    mcLoading->hideSubtitle();
    mcLoading->setVisible(false);
    addChild(mcLoading);

    mcDeck = std::make_shared<McSzalik>();
    mcDeck->rt::DisplayObject::setName("mcDeck");
    mcDeck->setX(384);
    mcDeck->count_txt->setVisible(false);
    addChild(mcDeck);

    mcBack = std::make_shared<McBtn>(s, "mcBack", "", 3);
    mcBack->setPosition(58, 53);
    mcBack->onPress([this] { backPress(); });
    addChild(mcBack);
}

McDeckEdit::~McDeckEdit() {
    if (main) main->sched().unscheduleTarget(this);
}

// Slides from 250 down to 204 as dif169 goes from 0 to 0.19; halfway, at 0.095, it gives 227. The
// other positions in this class are interpolated over the same range.
int McDeckEdit::tabsY() const { return static_cast<int>(Jux::valueEquivalent(main->dif169, 0, 0.19, 250, 204)); }

// raised is a category counted from 1; its tab stands 10 higher than the rest, and 0 raises none.
void McDeckEdit::placeTabs(unsigned raised) {
    const int y = tabsY();
    for (unsigned c = 0; c < kCategories; ++c) mcLevel[c]->setY(y - (c + 1 == raised ? 10 : 0));
}

void McDeckEdit::show(unsigned nr) {
    if (main->ga) main->ga->view("Deck edit");
    // 99 means keep the current deck, and so does any number from SO::kDecks up.
    if (nr != 99 && nr < SO::kDecks) nrDeck = nr;
    setY(-main->heightMod);
    setVisible(true);
    mcBack->setVisible(true);
    mcTitle->show(static_cast<int>(Jux::valueEquivalent(main->dif169, 0, 0.19, 50, 18)));
    mcTitle->hideSubtitle();
    placeTabs(1);
    mcLoading->show(tabsY() + 100);
    mcDeck->setY(Jux::valueEquivalent(main->dif169, 0, 0.19, 950, 800));
    mcDeck->refresh(*main, nrDeck);
    mcDeck->count_txt->setVisible(false);
    main->sched().unschedule(this, kOpen);
    // The tiles are built after kOpenDelay, with the title, tabs and loading note already in
    // place. backPress() cancels this timer if the player leaves before then.
    main->sched().schedule(this, kOpen, kOpenDelay, [this] { openDeck(); });
}

void McDeckEdit::openDeck() {
    if (!visible()) return;
    if (pages_.empty()) createLevels();
    // Needed before the replay, which adds to whatever a tile already shows; reopening with
    // existing pages would otherwise count the old copies as well.
    for (auto& t : tiles_) setCopies(*t, 0);
    counterCards = 0;
    // each entry adds a copy to its tile, up to what the tile allows (further entries are
    // ignored rather than cycling the tile back to none)
    if (main->so) {
        const std::string list = main->so->getCards(nrDeck);
        size_t start = 0;
        // Walks the comma-separated ids. The list "a,b,b,b" gives a one copy and b two, and the
        // third b is ignored. An empty list skips the loop, and the last id, having no comma after
        // it, ends it.
        while (start <= list.size() && !list.empty()) {
            const size_t p = list.find(',', start);
            const std::string id = list.substr(start, p == std::string::npos ? std::string::npos : p - start);
            for (auto& t : tiles_) {
                if (t->sId != id || t->isPagingTile()) continue;
                const unsigned most = t->isSingleCopy() ? 1 : 2;
                if (copiesOf(*t) < most) t->cardClickHandler(false);
            }
            if (p == std::string::npos) break;
            start = p + 1;
        }
    }
    // 4.4-4.5
    showPage();
    countCards();
    if (tip_mc) tip_mc->hide();
    tip_mc = McTip::create(*main, *this, "przytrzymaj", 384, static_cast<unsigned>(std::max(0.0, mcDeck->y() - 100)), 3);
}

// Pages p and p + kCategories belong to the same category: the first part and the overflow. A
// category that fits on one page still gets an empty clip for its second, because showPage() and
// levelPrevNext() find pages by this arithmetic.
void McDeckEdit::createLevels() {
    if (!pages_.empty()) return;
    const AppXML* cat = main->appXML.get();
    const int startY = static_cast<int>(Jux::valueEquivalent(main->dif169, 0, 0.19, 240, 190));
    const double rowStep = 150 + Jux::valueEquivalent(main->dif169, 0, 0.19, 40, 20);
    std::vector<std::shared_ptr<McMini>> firstPages, secondPages;
    for (unsigned p = 1; p <= kPages; ++p) {
        auto page = std::make_shared<rt::Clip>();
        page->setName("page" + std::to_string(p));
        page->setVisible(false);
        addChild(page);
        pages_.push_back(page);
        const unsigned c = p <= kCategories ? p : p - kCategories;
        const std::vector<std::string> ids = cat ? cat->getSId(c) : std::vector<std::string>{};
        const bool split = ids.size() > kSlotsPerPage;
        std::vector<std::string> slots;
        if (p <= kCategories) {
            if (split) {
                // The paging tiles take a slot on both pages. With three ids more than
                // kSlotsPerPage, the first page holds kSlotsPerPage - 1 cards and "next", and the
                // second holds "prev" and the remaining 4 cards.
                slots.assign(ids.begin(), ids.begin() + (kSlotsPerPage - 1));
                slots.push_back("next");
            } else {
                slots = ids;
            }
        } else if (split) {
            slots.push_back("prev");
            slots.insert(slots.end(), ids.begin() + (kSlotsPerPage - 1), ids.end());
        }
        const bool built = p <= kCategories || split;
        size_t total = slots.size();
        // Short pages are filled up with empty tiles; an unused second page keeps a total of 0 and
        // gets none.
        if (built && total < kSlotsPerPage) total = kSlotsPerPage;
        int y = startY;
        for (size_t i = 0; i < total; ++i) {
            // The step is added before the first row as well, so with dif169 at 0 the rows start
            // at 240 + 190 = 430 and the next is at 620.
            if (i % 4 == 0) y = static_cast<int>(y + rowStep);
            const double x = kColumns[i % 4];
            if (i < slots.size()) {
                auto tile = std::make_shared<McMini>(*main, slots[i], McMini::kModeEditor);
                tile->setPosition(x, y);
                page->addChild(tile);
                (p <= kCategories ? firstPages : secondPages).push_back(tile);
            } else {
                auto empty = std::make_shared<McMiniEmpty>();
                empty->setPosition(x, y);
                empty->on(rt::EventType::Click, [this](rt::Event&) {
                    // The information panel takes over while it is open. backPress() brings this
                    // button back when it closes that panel.
                    mcBack->setVisible(false);
                    if (main->info_mc)
                        main->info_mc->show({"emptyMini"}, {.emptyMiniBack = [this] { backPress(); },
                                                            .back = [this] {
                                                                if (visible()) backPress();
                                                            }});
                });
                page->addChild(empty);
            }
        }
    }
    // First pages come before second pages, and this order is also the order of the ids in the
    // saved list.
    tiles_ = std::move(firstPages);
    tiles_.insert(tiles_.end(), secondPages.begin(), secondPages.end());
}

// Each tile releases its own content before the references go. An empty pages_ is what tells
// openDeck() to build again.
void McDeckEdit::destroyLevels() {
    for (auto& t : tiles_) t->unloadMini();
    tiles_.clear();
    for (auto& p : pages_) p->removeFromParent();
    pages_.clear();
}

// Counts from 1; 0 means no page is visible, as before the first showPage().
unsigned McDeckEdit::shownPage() const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->visible()) return static_cast<unsigned>(i + 1);
    return 0;
}

void McDeckEdit::showPage(unsigned tab) {
    if (pages_.empty()) return;
    // A page requested by levelPrevNext() wins over the tab, and with neither given page 1 opens.
    // The request is cleared at the end, so it holds for one call.
    unsigned p = askedPage_ ? askedPage_ : tab ? tab : 1;
    if (p < 1 || p > kPages) p = 1;
    // A second page raises the tab of its category: page kCategories + 2 raises tab 2.
    placeTabs(p > kCategories ? p - kCategories : p);
    mcLoading->show(tabsY() + 100);
    main->sched().unschedule(this, kLoadingOff);
    // The note goes away after a fixed time, whether or not the pictures have arrived.
    main->sched().schedule(this, kLoadingOff, kLoadingNote, [this] { mcLoading->setVisible(false); });
    for (auto& pg : pages_) pg->setVisible(false);
    rt::Clip* shown = pages_[p - 1].get();
    shown->setVisible(true);
    for (auto& t : tiles_) {
        if (t->parent() != shown) continue;
        t->setVisible(false);
        // destroyLevels() may drop the tile before the delay is over, so the timer holds it weakly
        // and does nothing once it is gone.
        std::weak_ptr<McMini> weak = t;
        main->sched().schedule(t.get(), "updateParams", kTilesDelay, [weak] {
            auto tile = weak.lock();
            if (!tile || tile->isUnloading) return;
            tile->updateParams();
            // a paging tile, or one whose picture is already here, shows at once; the others when
            // their picture arrives (a picture that fails leaves the tile hidden)
            if (tile->isPagingTile() || tile->hasPortrait()) tile->setVisible(true);
        });
    }
    askedPage_ = 0;
}

void McDeckEdit::levelPrevNext() {
    const unsigned p = shownPage();
    if (p == 0) return;
    // Swaps between the two halves of a category: page 2 leads to kCategories + 2 and that page
    // leads back to 2.
    askedPage_ = p <= kCategories ? p + kCategories : p - kCategories;
    showPage();
}

// Reads the count from the counter's looks: hidden is 0, frame 1 is one copy, frame 2 or later is
// two. setCopies() writes the same encoding, so the two must change together.
unsigned McDeckEdit::copiesOf(const McMini& tile) {
    if (!tile.mcCounter->visible()) return 0;
    return tile.mcCounter->currentFrame() >= 2 ? 2 : 1;
}

void McDeckEdit::setCopies(McMini& tile, unsigned copies) {
    if (copies == 0) {
        tile.mcCounter->gotoAndStop(1);
        tile.mcCounter->setVisible(false);
    } else {
        tile.mcCounter->gotoAndStop(copies >= 2 ? 2 : 1);
        tile.mcCounter->setVisible(true);
    }
}

// Returns the first match or null. Paging tiles are included, and their ids may occur on several
// pages.
McMini* McDeckEdit::tileOf(const std::string& id) const {
    for (auto& t : tiles_)
        if (t->sId == id) return t.get();
    return nullptr;
}

// Repeats an id once per copy, so one a and two b give "a,b,b", the form openDeck() reads. With
// nothing chosen the result is empty.
std::string McDeckEdit::cardList() const {
    std::string out;
    for (auto& t : tiles_) {
        if (t->isPagingTile()) continue;
        for (unsigned k = copiesOf(*t); k > 0; --k) out += (out.empty() ? "" : ",") + t->sId;
    }
    return out;
}

// Counts copies and not different cards: one a and two b make 3.
void McDeckEdit::countCards(bool isSave) {
    unsigned n = 0;
    for (auto& t : tiles_)
        if (!t->isPagingTile()) n += copiesOf(*t);
    if (isSave && main->so) main->so->setCards(nrDeck, cardList());
    counterCards = n;
    mcTitle->setSubtitle((main->playerLng() == 1 ? "Wybranych kart: " : "Chosen cards: ") + std::to_string(n));
}

void McDeckEdit::hide() { setVisible(false); }

void McDeckEdit::backPress() {
    // While the information panel is open, a press closes that panel and stays in the editor;
    // leaving takes another press.
    if (main->info_mc && main->info_mc->visible()) {
        main->info_mc->hide();
        mcBack->setVisible(true);
        return;
    }
    if (!visible()) return;
    // an opening still under way stops here
    main->sched().unschedule(this, kOpen);
    if (tip_mc) tip_mc->hide();
    // A full-screen ad is requested when the draw from 1 to 2 gives 1, so not on every exit.
    if (main->jux && main->adMob && main->jux->randRange(1, 2) == 1) main->adMob->showFull();
    // 4.-5.
    hide();
    main->sched().unschedule(this, kShowDecks);
    // The pages are destroyed from a timer and not inside the press, after the deck list has been
    // shown. The destructor cancels the timer, since it captures this.
    main->sched().schedule(this, kShowDecks, 0.05, [this] {
        if (main->decks_mc) main->decks_mc->show();
        destroyLevels();
    });
}
