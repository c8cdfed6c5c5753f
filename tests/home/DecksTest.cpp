/*
 * Checks which cards a deck may keep, how counts and deck names are worded, and how a scarf draws
 * its look. The first three tests call static functions with plain values and need no client; the
 * others run on a whole client at the home screen. Those put lists, names and colours into the
 * store through so(), run a count or a refresh, and then read the labels, the frames or the list
 * that the count wrote back.
 */
#include "HomeFixture.hpp"

#include "battle/McGame.hpp"
#include "core/AppXML.hpp"
#include "core/DeckName.hpp"
#include "core/McBtn.hpp"
#include "home/McDecks.hpp"
#include "home/McHome.hpp"
#include "home/McSzalik.hpp"
#include "online/ServerFunctions.hpp"

#include <map>

using kvtest::HomeFixture;

namespace {

// The comma goes before every copy but the first, so three copies give "a1,a1,a1" and n = 0 gives
// an empty string.
std::string repeat(const std::string& id, unsigned n) {
    std::string out;
    for (unsigned i = 0; i < n; ++i) out += (i ? "," : "") + id;
    return out;
}

}  // namespace

TEST(DeckSanitiser, Table) {
    // b5 needs level 3, so it goes at level 2 and stays at level 3. z2 and z9 may stand once in a
    // deck, while c8 may repeat.
    const std::map<std::string, unsigned> unlocks = {{"a1", 0}, {"b5", 3}, {"z2", 0}, {"c8", 0}, {"z9", 1}};
    // An id missing from the map counts as unlocked at 0, so no level drops it; this is why q77
    // stays.
    auto unlockOf = [&](const std::string& id) {
        auto it = unlocks.find(id);
        return it == unlocks.end() ? 0u : it->second;
    };
    struct Case {
        const char* name;
        std::string in;
        unsigned level;
        std::string out;
    } cases[] = {
        {"z2 twice keeps the first", "a1,z2,a1,z2", 1, "a1,z2,a1"},
        {"c8 twice keeps both", "c8,c8", 1, "c8,c8"},
        {"a card above the level is dropped", "a1,b5,a1", 2, "a1,a1"},
        {"the same card at its level stays", "a1,b5", 3, "a1,b5"},
        {"each single-copy id on its own", "z9,z2,z9,z2,z9", 1, "z9,z2"},
        {"an unknown id stays", "a1,q77,a1", 1, "a1,q77,a1"},
        {"empty entries go", "a1,,a1,", 1, "a1,a1"},
        {"an empty list stays empty", "", 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(McDecks::sanitise(c.in, c.level, unlockOf), c.out) << c.name;
}

// The last digit decides, 2 to 4 giving "karty", but 12 and 14 take "kart", and so does 112, while
// 122 is "karty" again.
TEST(DeckSanitiser, CountWord) {
    const std::pair<unsigned, const char*> cases[] = {{0, "kart"},   {1, "karta"}, {2, "karty"},  {4, "karty"},
                                                      {5, "kart"},   {12, "kart"}, {14, "kart"},  {22, "karty"},
                                                      {37, "kart"},  {44, "karty"}, {50, "kart"}, {112, "kart"},
                                                      {122, "karty"}};
    for (auto [n, word] : cases) EXPECT_EQ(McDecks::polishCardWord(n), word) << n;
    // The warning replaces the number only below 30 cards and with the last argument true. The
    // middle argument picks the language of the warning; the count itself stays Polish in language
    // 2 as well.
    EXPECT_EQ(McDecks::countText(29, 1, true), "za mało kart");
    EXPECT_EQ(McDecks::countText(29, 2, true), "not enough\ncards");
    EXPECT_EQ(McDecks::countText(29, 2, false), "29 kart");
    EXPECT_EQ(McDecks::countText(30, 2, true), "30 kart");
}

// Unwanted characters are cut out, not replaced by a blank, so a tab or line break closes up the
// words around it. Bytes that are not valid UTF-8 vanish in the same way.
TEST(DeckNames, SeparatorsAndBounds) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Gotowi do boju!", "Gotowi do boju!"},
        {"a#b=c|d,e", "abcde"},
        {"##abcdef##", "abcdef"},
        {"Żółć, ąę", "Żółć ąę"},
        {"tab\there\nnew", "tabherenew"},
        {std::string(60, 'x'), std::string(DeckName::kMaxChars, 'x')},
        {"ok\xff\xfe!", "ok!"},
    };
    for (const auto& c : cases) EXPECT_EQ(DeckName::clean(c.in), c.out) << c.in;
    // cut on whole letters
    std::string polish;
    // Each of these letters takes two bytes in UTF-8, so a limit counted in bytes would keep too
    // few of them or split one.
    for (int i = 0; i < 50; ++i) polish += "ż";
    EXPECT_EQ(DeckName::length(DeckName::clean(polish)), DeckName::kMaxChars);
    EXPECT_EQ(DeckName::clean(polish).size(), 2 * DeckName::kMaxChars);
}

class DeckList : public HomeFixture {};

// The expected label is built from the stored starter list, so that list may change as long as it
// keeps at least 30 cards.
TEST_F(DeckList, NewStoreCounts) {
    main().decks_mc->show();
    McDecks& d = *main().decks_mc;
    EXPECT_TRUE(d.visible());
    const unsigned starter = McDecks::countOf(so().getCards(0));
    EXPECT_GE(starter, 30u);
    EXPECT_EQ(d.mcDeck[0]->count_txt->text(), std::to_string(starter) + " " + McDecks::polishCardWord(starter));
    EXPECT_EQ(d.mcDeck[1]->count_txt->text(), "0 kart");
    EXPECT_EQ(d.mcDeck[2]->count_txt->text(), "0 kart");
    EXPECT_EQ(d.mcDeck[0]->name_txt->text(), so().getName(0));
    EXPECT_FALSE(d.countCards(1));
    EXPECT_TRUE(d.countCards(0));
    // Without an index one playable deck is enough: this is true although deck 1 has just failed.
    EXPECT_TRUE(d.countCards());
    // the buttons go with their scarves
    EXPECT_EQ(d.mcEdit[1]->y(), d.mcDeck[1]->y() + 46);
    EXPECT_EQ(d.mcSzalik[2]->y(), d.mcDeck[2]->y() + 146);
}

// The limit lies between 29 and 30, and every copy counts, so thirty times the same card is
// playable.
TEST_F(DeckList, PlayableRuleOneDeckAtATime) {
    so().setCards(0, "");
    so().setCards(1, repeat("a1", 29));
    so().setCards(2, repeat("a1", 30));
    const std::string entry3 = so().getCards(3);
    McDecks& d = *main().decks_mc;
    EXPECT_FALSE(d.countCards(0));
    EXPECT_FALSE(d.countCards(1));
    EXPECT_TRUE(d.countCards(2));
    EXPECT_TRUE(d.countCards());
    // unknown ids count towards the 30
    so().setCards(1, repeat("a1", 29) + ",x9");
    EXPECT_TRUE(d.countCards(1));
    EXPECT_EQ(so().getCards(3), entry3);
    EXPECT_EQ(so().getCards(0), "");
}

// countCards() also writes the cleaned list back, so a locked card leaves the stored deck and not
// just the count.
TEST_F(DeckList, LockedCardsAreDroppedAtLevelOne) {
    // pick a card that unlocks above level 1
    std::string locked;
    // The card is searched for in the catalogue, so changed unlock levels do not break the test.
    // The inner break leaves one category only; the test for an empty id ends the outer loop.
    for (unsigned c = 1; c <= 7 && locked.empty(); ++c)
        for (const auto& id : main().appXML->getSId(c))
            if (main().appXML->getCardUnlock(id) > 1) {
                locked = id;
                break;
            }
    ASSERT_FALSE(locked.empty());
    so().setCards(1, "a1," + locked + ",a1");
    main().decks_mc->countCards(1);
    EXPECT_EQ(so().getCards(1), "a1,a1");
}

// One count also updates the scarf on the visible battle screen, which shows the warning in place
// of "29 kart".
TEST_F(DeckList, BattleDeckChoiceCounts) {
    so().setCards(1, repeat("a1", 29));
    main().game_mc->setVisible(true);
    main().decks_mc->countCards(1);
    auto* scarf = main().game_mc->child<McSzalik>("mcDeck1");
    ASSERT_NE(scarf, nullptr);
    EXPECT_EQ(scarf->count_txt->text(), "za mało kart");
    main().game_mc->setVisible(false);
}

// The first exit comes before isCheckedID is set and sends nothing; the second sends one request.
TEST_F(DeckList, BackSendsLooksOnceChecked) {
    McDecks& d = *main().decks_mc;
    d.show();
    d.backPress();
    EXPECT_EQ(requests("saveDecks"), 0u);
    EXPECT_TRUE(main().home_mc->visible());
    d.show();
    main().sf->isCheckedID = true;
    client.press(*d.mcBack);
    EXPECT_EQ(requests("saveDecks"), 1u);
    EXPECT_FALSE(d.visible());
}

TEST_F(DeckList, StoredNamesKeepNoSeparator) {
    so().setName(1, "A#1=|b,c");
    EXPECT_EQ(so().getName(1), "A1bc");
    EXPECT_EQ(McSzalik::lookText(so(), 1), "12,1,1,12,A1bc");
}

class ScarfLook : public HomeFixture {};

// Colours 0 and 1 both mean no stripe. A top stripe alone moves the name down by 9, a bottom one
// moves it up by 9, and with both it stays in the middle.
TEST_F(ScarfLook, StripesPlaceTheName) {
    McSzalik s;
    struct Case {
        unsigned top, bottom;
        double dy;
        int mask;
    } cases[] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {3, 1, 9, 2}, {1, 4, -9, 3}, {5, 6, 0, 4}};
    // One scarf serves all cases, so an offset that added up from one refresh to the next would
    // show here.
    for (const auto& c : cases) {
        so().setColor2(2, c.top);
        so().setColor3(2, c.bottom);
        s.refresh(main(), 2);
        EXPECT_EQ(s.name_txt->y(), s.baseY + c.dy) << c.top << "/" << c.bottom;
        EXPECT_EQ(s.maskA->currentFrame(), c.mask) << c.top << "/" << c.bottom;
    }
}

TEST_F(ScarfLook, ReadsReceivedLooks) {
    McSzalik s;
    s.refresh(main(), 0, true);
    EXPECT_TRUE(s.mcTrample->visible());
    // Only the first four commas separate values, so the comma inside the name survives.
    s.setLook(McSzalik::splitLook("6,2,3,7,Nasi, najlepsi"), false);
    EXPECT_FALSE(s.mcTrample->visible());
    EXPECT_EQ(s.name_txt->text(), "Nasi, najlepsi");
    EXPECT_EQ(s.mcU->currentFrame(), 2);
    EXPECT_EQ(s.mcD->currentFrame(), 3);
    EXPECT_EQ(s.mcR->currentFrame(), 7);
    // With true the stripes change places: the values 2 and 3 are drawn as 3 on top and 2 below.
    s.setLook(McSzalik::splitLook("6,2,3,7,X"), true);
    EXPECT_EQ(s.mcU->currentFrame(), 3);
    EXPECT_EQ(s.mcD->currentFrame(), 2);
    // garbage from the other device draws as frame 1, a short look has no name
    s.setLook(McSzalik::splitLook("999,-4,abc,3x"), false);
    EXPECT_EQ(s.mcA->currentFrame(), 1);
    EXPECT_EQ(s.mcU->currentFrame(), 1);
    EXPECT_EQ(s.mcD->currentFrame(), 1);
    EXPECT_EQ(s.mcL->currentFrame(), 1);
    EXPECT_EQ(s.name_txt->text(), "");
    s.setLook(McSzalik::splitLook("1,1,1,1," + std::string(200, 'n')), false);
    EXPECT_EQ(s.name_txt->text().size(), DeckName::kMaxChars);
}

TEST_F(ScarfLook, TutorialScarfInEnglish) {
    so().setLng(2);
    McSzalik s;
    s.refresh(main(), McSzalik::kTutorialDeck);
    EXPECT_EQ(s.name_txt->text(), "WPROWADZENIE");
    EXPECT_EQ(s.mcL->currentFrame(), 2);
    EXPECT_EQ(s.mcR->currentFrame(), 6);
    EXPECT_EQ(s.mcA->currentFrame(), 6);
}

// Colour 2 is stored as 0 but written as 1, so "no stripe" has a single form in the text. The
// fourth value is 6 although only colour 1 was set to it.
TEST_F(ScarfLook, LookTextRoundTrip) {
    so().setColor1(0, 6);
    so().setColor2(0, 0);
    EXPECT_EQ(McSzalik::lookText(so(), 0), "6,1,1,6," + so().getName(0));
    McSzalik s;
    s.setLook(McSzalik::lookOf(so(), 0));
    EXPECT_EQ(s.name_txt->text(), so().getName(0));
}
