// The card list as the rules read it, without a client: the shipped list in both languages, the
// notes on what a list leaves out, and an unusable list that keeps the cards read before.
#include "duel/CardCatalogue.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode hands the parser the file's bytes unchanged. A file that cannot be opened gives an
// empty string, so the caller checks for that before parsing.
std::string shippedList() {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/assets/cards.xml", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string cardsXml(const std::string& body) { return "<?xml version=\"1.0\"?>\n<cards>\n" + body + "\n</cards>\n"; }

TEST(CardCatalogue, ShippedListHoldsEveryRuleIdInBothLanguages) {
    const std::string xml = shippedList();
    ASSERT_FALSE(xml.empty());
    CardCatalogue pl, en;
    const CardCatalogue::Reading rp = pl.parse(xml, true), re = en.parse(xml, false);
    ASSERT_TRUE(rp) << rp.error;
    ASSERT_TRUE(re) << re.error;
    EXPECT_EQ(rp.notes, std::vector<std::string>{});
    for (const std::string& id : CardCatalogue::ruleIds()) {
        ASSERT_TRUE(pl.has(id)) << id;
        EXPECT_EQ(pl.find(id)->attack, en.find(id)->attack) << id;
    }
    EXPECT_NE(pl.find("a1")->desc, en.find("a1")->desc);
    EXPECT_EQ(pl.forConfirm(), en.forConfirm());  // the fingerprint is the same in every language
    EXPECT_EQ(pl.idsOf(6).size(), 14u);
    // 0 is the category of an id with an unknown letter, such as q1, and 8 lies one past z's 7;
    // both give an empty list.
    EXPECT_TRUE(pl.idsOf(0).empty());
    EXPECT_TRUE(pl.idsOf(8).empty());
}

TEST(CardCatalogue, NotesInFileOrder) {
    CardCatalogue c;
    // For b2 the note on health comes before the one on points, though the attributes stand the
    // other way round: file order holds between elements, not within a card.
    const auto r = c.parse(cardsXml("<card sId=\"a1\" sex=\"m\" attack=\"1\" health=\"2\"/>\n"
                                    "<note/>\n"
                                    "<card sId=\"b2\" sex=\"m\" points=\"x3\" health=\"\"/>\n"
                                    "<card sId=\"../x\" sex=\"m\"/>\n"
                                    "<card sex=\"m\"/>"),
                           true);
    ASSERT_TRUE(r) << r.error;
    const std::vector<std::string> expected{
        "ignored element <note>",
        "card b2: health is no unsigned number, read as 0:",
        "card b2: points is no unsigned number, read as 0: x3",
        "ignored a card with a malformed id: ../x",
        "ignored a card with a malformed id:",
    };
    ASSERT_GE(r.notes.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(r.notes.begin(), r.notes.begin() + expected.size()), expected);
    // then every rule id the list lacks
    EXPECT_EQ(r.notes.size(), expected.size() + CardCatalogue::ruleIds().size() - 2);
    EXPECT_EQ(r.notes.back(), "the card list lacks card z19");
    // b2 stays a card in spite of its two unreadable numbers, which is why two rule ids, a1 and
    // b2, come off the count of lacking cards above.
    EXPECT_EQ(c.cards().size(), 2u);
    // The fingerprint joins the attribute texts as written, not the numbers read: a1, m, 1, 2,
    // then b2, m, x3. The empty health adds nothing.
    EXPECT_EQ(c.forConfirm(), "a1m12b2mx3");
}

TEST(CardCatalogue, AnUnusableListKeepsTheCardsReadBefore) {
    CardCatalogue c;
    ASSERT_TRUE(c.parse(cardsXml("<card sId=\"a1\" sex=\"m\" health=\"2\"/>"), false));
    // The last text is well-formed XML with the right root, but its id x has no digit, so no card
    // is left.
    struct Case { std::string text, error; } cases[] = {
        {"<cards><card sId=\"a1\"></cards>", "cards.xml is not well-formed XML"},
        {"", "cards.xml is not well-formed XML"},
        {"<deck><card sId=\"b1\"/></deck>", "cards.xml: the root element is <deck>, not <cards>"},
        {cardsXml("<card sId=\"x\"/>"), "cards.xml holds no cards"},
    };
    for (const Case& k : cases) {
        const auto r = c.parse(k.text, false);
        EXPECT_FALSE(r) << k.text;
        // rfind with position 0 matches at the start only, so the message may go on with details
        // after the expected words.
        EXPECT_EQ(r.error.rfind(k.error, 0), 0u) << r.error;
        ASSERT_EQ(c.cards().size(), 1u);
        EXPECT_EQ(c.find("a1")->health, 2u);
        EXPECT_EQ(c.forConfirm(), "a1m2");
    }
}

TEST(CardCatalogue, WellFormedIdsAndCategories) {
    // A lowercase letter followed by one to three digits: q100 passes though q has no category,
    // a1000 has a digit too many.
    for (const char* id : {"a1", "e10", "w14", "z19", "q100"}) EXPECT_TRUE(CardCatalogue::isWellFormedId(id)) << id;
    for (const char* id : {"", "a", "A1", "a1000", "a1b", "1a", "../a1", "prev"})
        EXPECT_FALSE(CardCatalogue::isWellFormedId(id)) << id;
    static_assert(CardCatalogue::category("e9") == 5 && CardCatalogue::category("w1") == 6);
    static_assert(CardCatalogue::category("z1") == 7 && CardCatalogue::category("q1") == 0);
}

}  // namespace
