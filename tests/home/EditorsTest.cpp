/*
 * Drives the deck editor and the scarf editor through presses on a virtual clock, with a few
 * direct calls, and checks both the screen and the store. Each open() goes through the deck list
 * as a player would, and then lets time pass so that the editor is ready. Stored lists, colours
 * and levels have to be set before open(), because the editor takes them over as it opens.
 * Afterwards tiles, counters and frames are read from the editor, and saved lists, names and
 * colours from so().
 */
#include "HomeFixture.hpp"

#include "core/AppXML.hpp"
#include "core/McBtn.hpp"
#include "core/McTitle.hpp"
#include "core/McInfo.hpp"
#include "home/McDeckEdit.hpp"
#include "home/McDecks.hpp"
#include "home/McHome.hpp"
#include "home/McKeys.hpp"
#include "home/McSzalik.hpp"
#include "home/McSzalikEdit.hpp"
#include "mobile/AdsAdMob.hpp"
#include "online/ServerFunctions.hpp"
#include "pieces/McDesc.hpp"
#include "pieces/McMini.hpp"
#include "runtime/Stage.hpp"
#include "tutorial/McTip.hpp"

using kvtest::HomeFixture;

namespace {

class DeckEditor : public HomeFixture {
protected:
    McDeckEdit& ed() { return *main().deckEdit_mc; }
    void open(unsigned deck) {
        main().home_mc->hide();
        main().decks_mc->show();
        client.press(*main().decks_mc->mcEdit[deck]);
        // The pages are built a moment after the editor is shown, so a tile looked up straight
        // after the press would not be there yet.
        client.advance(0.5);
    }
    // Tapping a tile of the shown page as a player would (0.25 s apart, beyond the tap gap).
    void tapTile(const std::string& id) {
        McMini* t = ed().tileOf(id);
        ASSERT_NE(t, nullptr) << id;
        const rt::Point p = client.centreOf(*t);
        // Down and up fall on the same moment of the clock, which makes this a tap; held for 0.25
        // s, the same press would open the description.
        client.stage.pointerDown(p.x, p.y);
        client.stage.pointerUp(p.x, p.y);
        client.advance(0.25);
    }
    // Reads the tile, not the store, and the two can differ until a tap saves the list. The id
    // must have a tile, as the pointer is not checked.
    unsigned copies(const std::string& id) { return McDeckEdit::copiesOf(*ed().tileOf(id)); }
    void showCategoryOf(const std::string& id) {
        // Categories count from 1 and tabs from 0. A long category has two pages, so a tile that
        // is not on the shown page is on the other one, and a tap before turning the page would
        // miss it.
        const unsigned c = AppXML::category(id);
        client.press(*ed().mcLevel[c - 1]);
        client.advance(0.2);
        if (ed().tileOf(id)->parent() != ed().page(ed().shownPage())) {
            ed().levelPrevNext();
            client.advance(0.2);
        }
    }
    // An unlocked card that may stand twice / only once (a female one), in the shipped catalogue.
    std::string card(bool single) {
        // Takes only cards that a level 1 player may choose, so a tap on the result is never
        // refused for its level. An empty result means that categories 1 to 5 hold no such card.
        for (unsigned c = 1; c <= 5; ++c)
            for (const auto& id : main().appXML->getSId(c)) {
                if (main().appXML->getCardUnlock(id) > 1) continue;
                const bool f = main().appXML->getCardSex(id) == "f";
                if (f == single) return id;
            }
        return {};
    }
};

}  // namespace

TEST_F(DeckEditor, PagesByCategory) {
    open(0);
    ASSERT_TRUE(ed().hasPages());
    const AppXML& cat = *main().appXML;
    // Category c owns pages c and c + 7, so the seven categories fill pages 1 to 14.
    for (unsigned c = 1; c <= 7; ++c) {
        const auto ids = cat.getSId(c);
        rt::Clip* first = ed().page(c);
        rt::Clip* second = ed().page(c + 7);
        const size_t slotsFirst = first->numChildren();
        EXPECT_EQ(slotsFirst, 12u) << c;
        if (ids.size() <= 12) {
            EXPECT_EQ(second->numChildren(), 0u) << c;
            // tileOf() may find the "next" tile of a longer category, so the check asks only that
            // it does not stand on this page.
            EXPECT_EQ(ed().tileOf("next") == nullptr || ed().tileOf("next")->parent() != first, true);
        } else {
            // 11 cards and a next tile; a prev tile, the rest and empty slots up to 12
            EXPECT_EQ(dynamic_cast<McMini*>(first->childAt(11))->sId, "next") << c;
            EXPECT_EQ(dynamic_cast<McMini*>(second->childAt(0))->sId, "prev") << c;
            // ids[11] is the twelfth card, the first one pushed off the first page by the "next"
            // tile.
            EXPECT_EQ(dynamic_cast<McMini*>(second->childAt(1))->sId, ids[11]) << c;
            // With 13 cards, "prev" and the last 2 take 3 places and empty slots fill up to 12.
            // With 25 cards the page would hold 25 - 11 + 1 = 15 children and no empty slot.
            EXPECT_EQ(second->numChildren(), std::max<size_t>(12, ids.size() - 11 + 1)) << c;
        }
    }
    // the columns and the first row
    auto* t = dynamic_cast<McMini*>(ed().page(1)->childAt(1));
    EXPECT_EQ(t->x(), 298);
    // on this 3:4 screen (dif169 just under 0.19) the rows start at 190 and follow by 150 + 20
    EXPECT_EQ(t->y(), 190 + 170);
    // Child 4 sits one row below child 1, at 530 against 360.
    EXPECT_EQ(dynamic_cast<McMini*>(ed().page(1)->childAt(4))->y(), 190 + 2 * 170);
    // paging
    EXPECT_EQ(ed().shownPage(), 1u);
    // The seventh category has more than 12 cards in the shipped catalogue, so it can be paged: 7
    // + 7 = 14.
    client.press(*ed().mcLevel[6]);
    client.advance(0.2);
    EXPECT_EQ(ed().shownPage(), 7u);
    tapTile("next");
    EXPECT_EQ(ed().shownPage(), 14u);
    EXPECT_LT(ed().mcLevel[6]->y(), ed().mcLevel[0]->y());  // the category's tab stays raised
    tapTile("prev");
    EXPECT_EQ(ed().shownPage(), 7u);
}

// A tap adds a copy and, after the last one allowed, goes back to none: 0, 1, 2, 0 for one card
// and 0, 1, 0 for the other.
TEST_F(DeckEditor, CopiesCycleWithinTheLimit) {
    const std::string twice = card(false), once = card(true);
    ASSERT_FALSE(twice.empty());
    ASSERT_FALSE(once.empty());
    so().setCards(1, "");
    open(1);
    showCategoryOf(twice);
    tapTile(twice);
    EXPECT_EQ(copies(twice), 1u);
    tapTile(twice);
    EXPECT_EQ(copies(twice), 2u);
    // Each tap saves the list at once, so the store is right while the editor is still open.
    EXPECT_EQ(so().getCards(1), twice + "," + twice);
    tapTile(twice);
    EXPECT_EQ(copies(twice), 0u);
    EXPECT_EQ(so().getCards(1), "");
    showCategoryOf(once);
    tapTile(once);
    tapTile(once);
    EXPECT_EQ(copies(once), 0u);

    // at the limit: 49 + one copy -> two; at 50 the same tap removes; a new card is refused
    struct Case {
        unsigned chosen;
        unsigned before, after;
        bool toast;
    } cases[] = {{49, 1, 2, false}, {50, 1, 0, false}, {50, 0, 0, true}, {49, 0, 1, false}};
    for (const auto& c : cases) {
        // Tile and counter are set by hand, so no deck of 50 cards has to be built; the counter
        // need not match the tiles here.
        McDeckEdit::setCopies(*ed().tileOf(twice), c.before);
        ed().counterCards = c.chosen;
        // Without this the last case, which expects no toast, would still find the text of the
        // refusal before it.
        main().toast_mc->label_txt->setText("");
        ed().tileOf(twice)->cardClickHandler(false);
        EXPECT_EQ(copies(twice), c.after) << c.chosen << "/" << c.before;
        EXPECT_EQ(toastText() == "Nie możesz wybrać więcej kart.", c.toast) << c.chosen << "/" << c.before;
        client.advance(3.5);
    }
}

// Six ids go in and three cards stay: one of the two single copies, two of the three others, and
// nothing for zz99, which has no tile.
TEST_F(DeckEditor, LoadingKeepsWhatTheTilesAllow) {
    const std::string twice = card(false), once = card(true);
    so().setCards(2, once + "," + once + "," + twice + "," + twice + "," + twice + ",zz99");
    open(2);
    EXPECT_EQ(copies(once), 1u);
    EXPECT_EQ(copies(twice), 2u);
    EXPECT_EQ(ed().counterCards, 3u);
    EXPECT_EQ(ed().mcTitle->st_txt->text(), "Wybranych kart: 3");
    // the stored list changes only with the next tap
    EXPECT_EQ(so().getCards(2), once + "," + once + "," + twice + "," + twice + "," + twice + ",zz99");
    showCategoryOf(twice);
    // This tap takes the card from two copies to none, and the list is now written from the tiles,
    // so the surplus copies and zz99 go as well.
    tapTile(twice);
    EXPECT_EQ(so().getCards(2), ed().cardList());
}

// A tap on a locked tile only names the level it needs; neither the tile nor the stored deck
// changes.
TEST_F(DeckEditor, LockedTileShowsItsLevel) {
    std::string locked;
    for (unsigned c = 1; c <= 7 && locked.empty(); ++c)
        for (const auto& id : main().appXML->getSId(c))
            if (main().appXML->getCardUnlock(id) > 1) {
                locked = id;
                break;
            }
    ASSERT_FALSE(locked.empty());
    so().setCards(1, "");
    open(1);
    showCategoryOf(locked);
    tapTile(locked);
    EXPECT_EQ(copies(locked), 0u);
    EXPECT_EQ(toastText(), "Karta dostępna od " + std::to_string(main().appXML->getCardUnlock(locked)) +
                               " poziomu doświadczenia.");
    EXPECT_EQ(so().getCards(1), "");
}

TEST_F(DeckEditor, HoldShowsTheDescriptionOnly) {
    const std::string twice = card(false);
    so().setCards(1, "");
    open(1);
    showCategoryOf(twice);
    McMini* t = ed().tileOf(twice);
    const rt::Point p = client.centreOf(*t);
    client.stage.pointerDown(p.x, p.y);
    // Long enough to turn the press into a hold. The release that follows must not count as a tap,
    // or looking at a card would also add it.
    client.advance(0.25);
    EXPECT_TRUE(main().desc_mc->visible());
    client.stage.pointerUp(p.x, p.y);
    client.advance(0.05);
    EXPECT_FALSE(main().desc_mc->visible());
    EXPECT_EQ(copies(twice), 0u);
}

TEST_F(DeckEditor, EmptySlotDialogKeepsTheEditorOpen) {
    open(0);
    client.press(*ed().mcLevel[1]);
    client.advance(0.2);
    rt::Clip* page = ed().page(2);
    // Empty slots follow the cards, so the last child is one as long as category 2 does not fill
    // its page; with a full page the cast gives null.
    auto* empty = dynamic_cast<McMiniEmpty*>(page->childAt(page->numChildren() - 1));
    ASSERT_NE(empty, nullptr);
    // Tries both ways out, the client's back press and the editor's own. Either must close the
    // dialog alone and bring back the editor's back button.
    for (int exit = 0; exit < 2; ++exit) {
        client.press(*empty);
        client.advance(0.5);
        EXPECT_TRUE(main().info_mc->visible());
        EXPECT_FALSE(ed().mcBack->visible());
        if (exit == 0) main().backPress();
        else ed().backPress();
        client.advance(0.5);
        EXPECT_FALSE(main().info_mc->visible());
        EXPECT_TRUE(ed().visible());
        EXPECT_TRUE(ed().mcBack->visible());
    }
}

TEST_F(DeckEditor, LeavingFreesThePagesAndBackBeforeOpening) {
    open(0);
    ASSERT_TRUE(ed().hasPages());
    client.press(*ed().mcBack);
    client.advance(0.1);
    EXPECT_FALSE(ed().visible());
    EXPECT_FALSE(ed().hasPages());
    EXPECT_TRUE(main().decks_mc->visible());
    // a back press within the opening's 0.05 s builds nothing afterwards
    ed().show(1);
    ed().backPress();
    // Gives a delayed build time to run: if the back press had not called it off, pages would now
    // appear under a closed editor.
    client.advance(0.5);
    EXPECT_FALSE(ed().hasPages());
    EXPECT_TRUE(main().decks_mc->visible());
}

// ---------------------------------------------------------------- scarf editor

namespace {

class ScarfEditor : public HomeFixture {
protected:
    McSzalikEdit& ed() { return *main().avatarEdit_mc; }
    void open(unsigned deck) {
        main().home_mc->hide();
        main().decks_mc->show();
        // The scarf itself is the button for this editor, while mcEdit opens the cards of the same
        // deck.
        client.press(*main().decks_mc->mcSzalik[deck]);
        client.advance(0.1);
    }
};

}  // namespace

// At level 3 the fringe is free, at 6 the bottom stripe too, and at 9 also the top one. Opening
// the editor resets what is locked: a stripe goes to 1, and the fringe takes the main colour.
TEST_F(ScarfEditor, LocksByLevel) {
    struct Case {
        unsigned level;
        bool top, bottom, fringe;  // locked
    } cases[] = {{1, true, true, true}, {3, true, true, false}, {6, true, false, false}, {9, false, false, false}};
    for (const auto& c : cases) {
        setLevel(c.level);
        // The colours are stored anew in each round because opening overwrites the locked ones: at
        // level 1 the values 5, 4, 3, 2 become 5, 1, 1, 5.
        so().setColor1(1, 5);
        so().setColor2(1, 4);
        so().setColor3(1, 3);
        so().setColor4(1, 2);
        open(1);
        EXPECT_EQ(ed().level(), c.level);
        EXPECT_EQ(ed().isLocked(2), c.top) << c.level;
        EXPECT_EQ(ed().isLocked(3), c.bottom) << c.level;
        EXPECT_EQ(ed().isLocked(4), c.fringe) << c.level;
        EXPECT_EQ(so().getColor2(1), c.top ? 1u : 4u) << c.level;
        EXPECT_EQ(so().getColor3(1), c.bottom ? 1u : 3u) << c.level;
        EXPECT_EQ(so().getColor4(1), c.fringe ? 5u : 2u) << c.level;
        // The arrows are indexed from 0 and the rows from 1, so index 1 is row 2, the top stripe.
        // A locked row carries a colour adjustment, a free one has none.
        EXPECT_EQ(ed().mcPrevColor[1]->mcBg->colorAdjust().has_value(), c.top) << c.level;
        // a locked row refuses with its level
        if (c.top) {
            client.advance(3.5);
            client.press(*ed().mcNextColor[1]);
            EXPECT_EQ(toastText(), "Musisz posiadać 9 poziom doświadczenia.");
            EXPECT_EQ(so().getColor2(1), 1u);
        }
        // the main colour drags the fringe below level 3
        client.press(*ed().mcNextColor[0]);
        EXPECT_EQ(so().getColor1(1), 6u);
        // A locked fringe goes from 5 to 6 with the main colour; a free one keeps its own 2.
        EXPECT_EQ(so().getColor4(1), c.fringe ? 6u : 2u) << c.level;
        EXPECT_EQ(ed().mcDeck->mcR->currentFrame(), ed().mcDeck->mcL->currentFrame());
        // Leaves the editor so that the next round opens it afresh and applies the locks of its
        // level.
        ed().backPress();
        client.advance(0.1);
    }
}

TEST_F(ScarfEditor, ColoursWrapAround) {
    // Every row is free at level 9; below it the presses on the top stripe would be refused.
    setLevel(9);
    so().setColor2(0, 1);
    open(0);
    // The last colour is taken from the clip's frame count, so the test holds if colours are
    // added. One step back from 1 lands there, and one step forward returns to 1.
    const int last = ed().mcDeck->mcU->totalFrames();
    client.press(*ed().mcPrevColor[1]);
    EXPECT_EQ(so().getColor2(0), static_cast<unsigned>(last));
    EXPECT_EQ(ed().mcDeck->maskA->currentFrame(), 2);  // a top stripe shows
    client.press(*ed().mcNextColor[1]);
    EXPECT_EQ(so().getColor2(0), 1u);
    EXPECT_EQ(ed().mcDeck->maskA->currentFrame(), 1);
    client.press(*ed().mcNextColor[3]);
    EXPECT_EQ(ed().mcDeck->mcR->currentFrame(), ed().mcDeck->mcL->currentFrame());
}

TEST_F(ScarfEditor, NameThroughTheKeyboard) {
    open(2);
    McKeys& keys = *main().keys_mc;
    client.press(*ed().mcNameEdit);
    client.advance(0.4);
    ASSERT_TRUE(keys.isOpen());
    // The keyboard edits the scarf's own text field, so setting that field's text stands in for
    // typing.
    EXPECT_EQ(keys.field(), ed().mcDeck->name_txt.get());
    ed().mcDeck->name_txt->setText("  Moja# ekipa  ");
    // the back key closes only the keyboard, the next leaves the editor
    main().backPress();
    EXPECT_FALSE(keys.isOpen());
    EXPECT_TRUE(ed().visible());
    main().backPress();
    client.advance(0.1);
    EXPECT_FALSE(ed().visible());
    EXPECT_TRUE(main().decks_mc->visible());
    // The "#" and the blanks at both ends are gone, while the blank between the words stays.
    EXPECT_EQ(so().getName(2), "Moja ekipa");
    // leaving with the keyboard open trims the name too
    open(2);
    client.press(*ed().mcNameEdit);
    client.advance(0.4);
    ed().mcDeck->name_txt->setText(" Zieloni ");
    client.press(*ed().mcBack);
    EXPECT_EQ(so().getName(2), "Zieloni");
}

// Exactly ten characters, "##", six letters or digits and "##", ask for a restore instead of
// naming the deck. "##ABCDEF## " has eleven, but ten once trimmed.
TEST_F(ScarfEditor, RestoreCode) {
    struct Case {
        std::string typed;
        std::string code;  // "" when the text is kept as a name
    } cases[] = {
        {"##abc123##", "ABC123"},    // the keyboard types lower case: the server's codes are capitals
        {"##aBc12D##", "ABC12D"},
        {"##ABCDEF## ", "ABCDEF"},   // blanks at the ends go first
        {"##abc12##", ""},           // nine characters
        {"##abc1234##", ""},         // eleven
        {"##abc123", ""},            // "##" at one end only
        {"##ab,c12##", ""},          // not a player code
        {"##ab_c12##", ""},
    };
    for (const auto& c : cases) {
        so().setName(0, "Stara");
        // Requests add up over the cases, so each case compares with the count just before it: the
        // first three add one each, the other five none.
        const size_t before = requests("restoreData");
        open(0);
        ed().mcDeck->name_txt->setText(c.typed);
        ed().backPress();
        EXPECT_EQ(requests("restoreData"), before + (c.code.empty() ? 0 : 1)) << c.typed;
        if (!c.code.empty()) EXPECT_EQ(lastField("restoreData", "sId"), c.code);
        if (!c.code.empty()) {
            EXPECT_EQ(so().getName(0), "Stara") << "the name waits for the server's data";
            EXPECT_EQ(ed().mcDeck->name_txt->text(), "przywracanie...");
            EXPECT_EQ(toastText(), "Przywracanie danych... Nie dotykaj!");
        } else {
            // A text that is no code becomes an ordinary name, so its separators must not reach
            // the store.
            EXPECT_EQ(so().getName(0).find_first_of("#=|,"), std::string::npos) << c.typed;
        }
        client.advance(3.5);
    }
}

TEST_F(DeckEditor, CoachMarkUntilAcknowledged) {
    open(0);
    ASSERT_NE(ed().tip_mc, nullptr);
    EXPECT_FALSE(ed().tip_mc->isShown());
    // leaving within 3 s: never shown, and back at the next opening
    client.press(*ed().mcBack);
    client.advance(3.5);
    EXPECT_FALSE(so().isTip("przytrzymaj"));
    client.press(*main().decks_mc->mcEdit[0]);
    // The 3 s start again with this opening, so 3.6 s are enough for the mark to show.
    client.advance(3.6);
    ASSERT_TRUE(ed().tip_mc->isShown());
    EXPECT_EQ(ed().tip_mc->parent(), &ed());
    EXPECT_EQ(ed().tip_mc->label_txt->text(), "Przytrzymaj palcem na miniaturce,\naby zobaczyć opis karty.");
    EXPECT_FALSE(ed().tip_mc->mcArrow->visible());
    client.advance(1.1);  // OK takes its label
    client.press(*ed().tip_mc->mcBtnOk);
    EXPECT_FALSE(ed().tip_mc->isShown());
    EXPECT_TRUE(so().isTip("przytrzymaj"));
    // once stored, no later coach mark of that key shows; the key is stored once
    ed().backPress();
    client.advance(0.2);
    client.press(*main().decks_mc->mcEdit[0]);
    client.advance(4);
    EXPECT_FALSE(ed().tip_mc->isShown());
    // Acknowledging a key that is already stored must not append it again.
    ed().tip_mc->hide(true);
    EXPECT_EQ(so().tipsOk(), "przytrzymaj");
}
