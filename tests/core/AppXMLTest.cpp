/*
 * Checks the card catalogue against the shipped list, against ids it does not hold and against odd
 * or broken files. Most tests build a client, open the store and then load the cards, in that
 * order, because the store's language decides which descriptions and voice counts the catalogue
 * answers with. The loading tests construct the catalogue by hand instead: it stays in Loading
 * until the virtual clock moves, then ends as Loaded or Failed, and only a good list lets the
 * start-up chain go past step 4.
 */
#include "ServicesFixture.hpp"

#include <gtest/gtest.h>

#include <set>

using kvtest::Client;

namespace {

// Adds the declaration and the root element the loader insists on, so a case built with it can
// fail only for what its body holds.
std::string cardsXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cards>\n" + body + "\n</cards>\n";
}

// Pins the order as well as the values: getSId answers in file order, not sorted, so a10 comes
// before a2.
TEST(AppXMLShipped, HeadInOrderWithItsValues) {
    Client client;
    client.openStore();
    AppXML& xml = client.loadCards();
    ASSERT_EQ(xml.state(), AppXML::State::Loaded) << xml.error();
    EXPECT_EQ(xml.getSId(1), (std::vector<std::string>{"a1", "a3", "a6", "a5", "a7", "a10", "a2", "a4", "a8", "a9"}));
    // Ids fall into categories 1 to 7, so 0 and 8 are the nearest numbers outside and must give
    // empty lists.
    EXPECT_TRUE(xml.getSId(0).empty());
    EXPECT_TRUE(xml.getSId(8).empty());
    // An assert, because the next line reads index 14 and the loop below the fourteen before it; a
    // shorter list would be read past its end.
    ASSERT_GE(xml.cards().size(), 15u);
    EXPECT_EQ(xml.cards()[14].sId, "b3");
    // sex, unlock, points, attack, health and the Polish voice counts s f a e
    struct Head { const char* id; const char* sex; unsigned unlock, points, attack, health, s, f, a, e; } head[] = {
        {"a1", "m", 0, 0, 0, 2, 1, 1, 0, 1},  {"a3", "m", 0, 1, 1, 2, 1, 1, 0, 1}, {"a6", "m", 0, 1, 1, 3, 1, 1, 0, 1},
        {"a5", "m", 0, 1, 2, 2, 1, 1, 0, 1},  {"a7", "m", 3, 2, 1, 2, 1, 1, 0, 1}, {"a10", "m", 10, 2, 2, 2, 1, 2, 0, 1},
        {"a2", "m", 0, 2, 2, 3, 1, 1, 0, 1},  {"a4", "f", 0, 3, 1, 3, 1, 1, 0, 3}, {"a8", "m", 4, 3, 2, 2, 1, 2, 0, 2},
        {"a9", "a", 5, 3, 2, 2, 1, 1, 0, 1},  {"b2", "m", 0, 3, 2, 3, 1, 1, 0, 1}, {"b4", "o", 0, 3, 0, 4, 1, 0, 1, 1},
        {"b5", "f", 0, 4, 0, 3, 3, 2, 0, 2},  {"b6", "m", 0, 4, 1, 3, 1, 1, 0, 2},
    };
    // The index runs through the table and the catalogue together, so a card out of place already
    // fails on its id.
    for (size_t i = 0; i < std::size(head); ++i) {
        const auto& h = head[i];
        SCOPED_TRACE(h.id);
        EXPECT_EQ(xml.cards()[i].sId, h.id);
        EXPECT_EQ(xml.getCardSex(h.id), h.sex);
        EXPECT_EQ(xml.getCardUnlock(h.id), h.unlock);
        EXPECT_EQ(xml.getCardPoints(h.id), h.points);
        EXPECT_EQ(xml.getCardAttack(h.id), h.attack);
        EXPECT_EQ(xml.getCardHealth(h.id), h.health);
        EXPECT_EQ(xml.getCardSfxS(h.id), h.s);
        EXPECT_EQ(xml.getCardSfxF(h.id), h.f);
        EXPECT_EQ(xml.getCardSfxA(h.id), h.a);
        EXPECT_EQ(xml.getCardSfxE(h.id), h.e);
        // These two are the only cards of the table without a description; the others must have
        // one.
        const bool silent = std::string(h.id) == "a6" || std::string(h.id) == "a5";
        EXPECT_EQ(xml.getCardDesc(h.id).empty(), silent);
    }
    // The confirm text joins id, sex, attack, health, points and unlock without separators: a3
    // with attack 1, health 2, points 1 and unlock 0 gives a3m1210.
    EXPECT_EQ(xml.forConfirm().rfind("a1m0200a3m1210a6m1310", 0), 0u);
}

TEST(AppXMLShipped, EveryRuleIdWithBothDescriptions) {
    Client plClient("pl"), enClient("en");
    plClient.openStore();
    enClient.openStore();
    AppXML& pl = plClient.loadCards();
    AppXML& en = enClient.loadCards();
    std::set<std::string> ids;
    // insert reports false for an id already in the set, which is how a duplicate shows; the set
    // is counted again at the end.
    for (const auto& c : pl.cards()) EXPECT_TRUE(ids.insert(c.sId).second) << "duplicate " << c.sId;
    for (const std::string& id : AppXML::ruleIds()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(pl.hasCard(id));
        const bool silent = id == "a6" || id == "a5";
        EXPECT_EQ(pl.getCardDesc(id).empty(), silent);
        EXPECT_EQ(en.getCardDesc(id).empty(), silent);
        // The two languages must not share a text. For a5 and a6 both texts are empty, so "x"
        // takes the English side and lets the comparison pass.
        EXPECT_NE(pl.getCardDesc(id), en.getCardDesc(id).empty() ? "x" : en.getCardDesc(id));
        const unsigned cat = AppXML::category(id);
        // Letters a to e give categories 1 to 5. The w and z cards, 6 and 7, are left out because
        // zero health or no voice is allowed for them.
        if (cat <= 5) {
            EXPECT_GT(pl.getCardHealth(id), 0u);  // every character can stand
            // A recording in one of the two languages is enough, so the counts are added before
            // the check.
            EXPECT_GT(pl.getCardSfxS(id) + en.getCardSfxS(id), 0u);
        }
        EXPECT_LE(pl.getCardPoints(id), CONST::pointsMax);
    }
    // Each rule id was found above and the set has no duplicates, so equal counts mean the list
    // holds no card the rules do not know.
    EXPECT_EQ(ids.size(), AppXML::ruleIds().size());
    // The values the rules read mean something.
    EXPECT_GT(pl.getCardAttack("z7"), 0u);   // a sprung trap hurts
    EXPECT_GT(pl.getCardAttack("z14"), 0u);  // so does the drunk driver
    EXPECT_GT(pl.getCardHealth("z5"), 0u);
    // Either value may carry the effect, so only the sum has to be above zero.
    EXPECT_GT(pl.getCardAttack("z6") + pl.getCardHealth("z6"), 0u);
    EXPECT_GT(pl.getCardAttack("z17") + pl.getCardHealth("z17"), 0u);
    EXPECT_GT(pl.getCardAttack("w12"), 0u);  // the shield takes attack away
    EXPECT_GT(pl.getCardHealth("w12"), 0u);
    EXPECT_GT(pl.getCardAttack("w13"), 0u);  // so does the muzzle
    // The sexes the target rules and the single-copy rule of the deck editor build on.
    const std::pair<const char*, const char*> sexes[] = {
        {"a9", "a"}, {"b1", "a"}, {"c1", "a"}, {"b7", "f"}, {"d6", "f"}, {"a4", "f"},
        {"b4", "o"}, {"a2", "m"}, {"a8", "m"}, {"c5", "m"}, {"d8", "m"}};
    for (auto [id, sex] : sexes) EXPECT_EQ(pl.getCardSex(id), sex) << id;
    // Every card of the starter deck is open from the start.
    std::string deck = SO::starterDeck();
    // Walks the comma-separated ids. The last one has no comma behind it, so q is set to the end
    // of the text and p then steps past it, which ends the loop.
    for (size_t p = 0, q; p < deck.size(); p = q + 1) {
        q = deck.find(',', p);
        if (q == std::string::npos) q = deck.size();
        EXPECT_EQ(pl.getCardUnlock(deck.substr(p, q - p)), 0u) << deck.substr(p, q - p);
    }
}

// The stored language wins over the one the client was built with. After setLng(2) a3 has two s
// voices and b5 one; the plain Polish client gets one and three.
TEST(AppXMLShipped, VoiceCountsFollowTheStoreLanguage) {
    Client client("pl");
    client.openStore().setLng(2);  // the player chose English on an earlier run
    AppXML& xml = client.loadCards();
    EXPECT_EQ(xml.getCardSfxS("a3"), 2u);
    EXPECT_EQ(xml.getCardSfxF("a6"), 2u);
    EXPECT_EQ(xml.getCardSfxS("b5"), 1u);
    Client pl("pl");
    pl.openStore();
    EXPECT_EQ(pl.loadCards().getCardSfxS("a3"), 1u);
    // loadCards left the catalogue in main, so this reads the same one without loading again.
    EXPECT_EQ(pl.main->appXML->getCardSfxS("b5"), 3u);
}

TEST(AppXMLLookups, UnknownIdsAndPagingTiles) {
    Client client;
    client.openStore();
    AppXML& xml = client.loadCards();
    // The paging tiles are looked up like cards, and a11 has a known letter but no card. All of
    // them must get neutral answers: sex a, zeros and empty text.
    for (const char* id : {"prev", "next", "", "q1", "a11"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(xml.getCardSex(id), "a");
        EXPECT_EQ(xml.getCardAttack(id), 0u);
        EXPECT_EQ(xml.getCardHealth(id), 0u);
        EXPECT_EQ(xml.getCardPoints(id), 0u);
        EXPECT_EQ(xml.getCardUnlock(id), 0u);
        EXPECT_EQ(xml.getCardDesc(id), "");
        // The counts are unsigned, so a sum of 0 shows in one check that all four are 0.
        EXPECT_EQ(xml.getCardSfxS(id) + xml.getCardSfxF(id) + xml.getCardSfxA(id) + xml.getCardSfxE(id), 0u);
        EXPECT_FALSE(xml.hasCard(id));
    }
    // The letter decides: a to e give 1 to 5, w gives 6 and z gives 7. Other text, the empty one
    // included, gives 0.
    struct Cat { const char* id; unsigned c; } cats[] = {{"a1", 1}, {"b9", 2}, {"c10", 3}, {"d4", 4}, {"e10", 5},
                                                         {"w14", 6}, {"z19", 7}, {"prev", 0}, {"", 0}, {"x1", 0}};
    for (auto c : cats) EXPECT_EQ(AppXML::category(c.id), c.c) << c.id;
}

TEST(AppXMLParsing, ValuesDescriptionsAndOddEntries) {
    Client client("en");
    client.openStore();
    // The capture has to start before the load, since the complaints checked below are written
    // while the list is read.
    testing::internal::CaptureStderr();
    AppXML& xml = client.loadCards(cardsXml(
        "  <card sId=\"a1\" sex=\"m\" unlock=\"0\" points=\"0\" attack=\"0\" health=\"2\" desc1=\"raz&#10;dwa\" "
        "desc2=\"one&#10;two\" sfxS2=\"3\"/>\n"
        "  <note text=\"not a card\"/>\n"
        "\n"
        "  <card health=\"5\" attack=\"4\" sId=\"b2\" sex=\"m\" points=\"x3\" unlock=\"-1\" sfxF2=\"99999999999\"/>\n"
        "  <!-- a comment -->\n"
        "  <card sId=\"a1\" sex=\"f\" attack=\"9\" health=\"9\"/>\n"
        "  <card sId=\"../../x\" sex=\"m\" attack=\"1\" health=\"1\"/>\n"
        "  <card sId=\"z7\" sex=\"o\" attack=\"2\"><extra/></card>\n"));
    const std::string log = testing::internal::GetCapturedStderr();
    // Odd entries do not fail the list: the note and the malformed id are dropped with a message
    // and the rest is kept.
    ASSERT_EQ(xml.state(), AppXML::State::Loaded);
    EXPECT_EQ(xml.getCardDesc("a1"), "one\ntwo");
    EXPECT_EQ(xml.getCardSfxS("a1"), 3u);
    EXPECT_EQ(xml.getCardAttack("b2"), 4u);  // attribute order does not matter
    EXPECT_EQ(xml.getCardPoints("b2"), 0u);  // numbers that do not parse read as 0
    EXPECT_EQ(xml.getCardUnlock("b2"), 0u);
    EXPECT_EQ(xml.getCardSfxF("b2"), 0u);
    EXPECT_EQ(xml.getCardSex("a1"), "m");    // the first of a duplicate id answers
    // A duplicate stays in the category list although the lookups answer from the first entry
    // only.
    EXPECT_EQ(xml.getSId(1), (std::vector<std::string>{"a1", "a1"}));
    EXPECT_EQ(xml.getCardAttack("z7"), 2u);
    EXPECT_EQ(xml.getCardHealth("z7"), 0u);  // a missing attribute reads as 0
    EXPECT_FALSE(xml.hasCard("../../x"));
    // The confirm text keeps the attributes as written: x3 and -1 appear although the lookups read
    // them as 0, the second a1 is included, and z7 stops after its attack because the rest is
    // missing.
    EXPECT_EQ(xml.forConfirm(), "a1m0200b2m45x3-1a1f99z7o2");
    EXPECT_NE(log.find("[ AppXML ] ignored element <note>"), std::string::npos) << log;
    EXPECT_NE(log.find("points is no unsigned number"), std::string::npos);
    EXPECT_NE(log.find("malformed id"), std::string::npos);
}

TEST(AppXMLLoading, ArrivesLaterAndContinuesOnlyStep4) {
    Client client;
    client.openStore();
    client.files.provideText(AppXML::kFile, kvtest::shippedCardsXml());
    // The loaded catalogue continues the chain only from step 4, so the step is set before the
    // catalogue is made.
    client.main->initStep = 4;
    client.main->appXML = std::make_shared<AppXML>(*client.main);
    EXPECT_EQ(client.main->appXML->state(), AppXML::State::Loading);  // nothing inside the constructor
    EXPECT_EQ(client.main->appXML->forConfirm(), "");
    client.clock.advance(0.01);
    EXPECT_EQ(client.main->appXML->state(), AppXML::State::Loaded);
    // At least 5, not exactly 5, because further steps may run within the same advance.
    EXPECT_GE(client.main->initStep, 5u);  // the chain went on
}

TEST(AppXMLLoading, BadFilesAreReportedNotHung) {
    // The binary case passes its length of 10, since a plain C string would end at the first of
    // its two zero bytes.
    struct Case { const char* name; std::optional<std::string> text; const char* reason; } cases[] = {
        {"missing", std::nullopt, "cannot be read"},
        {"not XML", std::string("<cards><card sId=\"a1\"></cards>"), "not well-formed"},
        {"empty", std::string(""), "not well-formed"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not well-formed"},
        {"wrong root", std::string("<?xml version=\"1.0\"?>\n<deck><card sId=\"a1\"/></deck>"), "root element"},
        {"no cards", cardsXml("<note/>"), "holds no cards"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Client client;
        client.openStore();
        client.main->initStep = 4;
        if (c.text) client.files.provideText(AppXML::kFile, *c.text);
        testing::internal::CaptureStderr();
        auto xml = std::make_shared<AppXML>(*client.main);
        std::vector<std::string> reported;
        // The handler has to be in place before fail and advance, as the failure is delivered only
        // after construction.
        xml->onFailed = [&](const std::string& r) { reported.push_back(r); };
        client.main->appXML = xml;
        if (!c.text) client.files.fail(AppXML::kFile, "no such file");
        client.clock.advance(0.01);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(xml->state(), AppXML::State::Failed);
        // One failure gives exactly one report; the assert also guards the reads of reported[0]
        // below.
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find(c.reason), std::string::npos) << reported[0];
        EXPECT_NE(log.find("[ AppXML ] " + reported[0]), std::string::npos) << log;
        EXPECT_EQ(client.main->initStep, 4u);  // no step 5 on a bad list
        // A failed catalogue can still be asked and answers as for an unknown id.
        EXPECT_EQ(xml->getCardSex("a1"), "a");
    }
    EXPECT_NE(AppXML::failureMessage(1).find("kart"), std::string::npos);
    EXPECT_NE(AppXML::failureMessage(2).find("card list"), std::string::npos);
}

} // namespace
