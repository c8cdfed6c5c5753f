// The megaphone: the button and its lock, the voice picker and its pages, and the opponent's
// message cloud by language and megaphone setting, on the virtual clock.
#include "BoardFixture.hpp"

#include "battle/McEnemyVoice.hpp"
#include "battle/McVoice.hpp"
#include "battle/McVoiceCloud.hpp"
#include "battle/MegaphoneTexts.hpp"
#include "core/SO.hpp"
#include "support/TextFiles.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace {

using kvtest::BoardClient;

struct Megaphone : BoardClient {
    explicit Megaphone(unsigned lng = 2) : BoardClient(true, lng) {
        // voice(), picker() and cloud() dereference pointers held by the battle and the main
        // object, so the overlays are added before any of them is used.
        addOverlays();
        voice().show();
        advance(0.5);
    }
    McVoice& voice() { return *game().voice_mc; }
    McVoices& picker() { return *main().voices_mc; }
    McEnemyVoice& cloud() { return *game().enemyVoice_mc; }
    // Presses the cloud of a message by its number; the cloud's page has to be the one showing.
    void tap(unsigned nr) { press(*picker().cloud(nr)); }
};

TEST(Megaphone, SendingLocksTheButtonForThreeSeconds) {
    Megaphone c;
    c.press(*c.voice().mcMegafon);
    // The button and the picker take turns: opening one hides the other, and sending or going back
    // swaps them again.
    EXPECT_FALSE(c.voice().visible());
    ASSERT_TRUE(c.picker().visible());
    c.tap(7);
    EXPECT_EQ(c.sent(), (std::vector<std::string>{"V,7"}));
    EXPECT_FALSE(c.picker().visible());
    EXPECT_TRUE(c.voice().visible());
    EXPECT_TRUE(c.voice().isDisable);
    // Frame 2 is the locked look and frame 1 the free one; both must change together with
    // isDisable.
    EXPECT_EQ(c.voice().mcMegafon->currentFrame(), 2);
    EXPECT_EQ(c.soundLoads("sfx/megaphone/2/v7.sfx"), 1u);
    c.advance(0.5);
    c.press(*c.voice().mcMegafon);  // locked: nothing
    EXPECT_FALSE(c.picker().visible());
    // The lock runs from the sending, not from the refused press: 0.5 + 2.45 = 2.95 s is still
    // locked, 3.05 s is free.
    c.advance(2.45);
    EXPECT_TRUE(c.voice().isDisable);
    c.advance(0.1);
    EXPECT_FALSE(c.voice().isDisable);
    EXPECT_EQ(c.voice().mcMegafon->currentFrame(), 1);
    c.press(*c.voice().mcMegafon);
    EXPECT_TRUE(c.picker().visible());
}

TEST(Megaphone, BackClosesThePickerAndShowsTheButtonUnlocked) {
    Megaphone c;
    c.press(*c.voice().mcMegafon);
    c.picker().backPress();
    EXPECT_FALSE(c.picker().visible());
    EXPECT_TRUE(c.voice().visible());
    // Nothing was sent, so no lock starts and the button can be pressed again at once.
    EXPECT_FALSE(c.voice().isDisable);
    EXPECT_TRUE(c.sent().empty());
}

TEST(Megaphone, PagesSwitchAndThePickerKeepsItsPage) {
    Megaphone c;
    c.press(*c.voice().mcMegafon);
    // Messages up to 18 are on the first page, those from 21 on the second.
    EXPECT_TRUE(c.picker().cloud(18)->visible());
    EXPECT_FALSE(c.picker().cloud(21)->visible());
    c.press(*c.picker().mcSwitch);
    EXPECT_FALSE(c.picker().cloud(1)->visible());
    EXPECT_TRUE(c.picker().cloud(37)->visible());
    c.tap(37);
    EXPECT_EQ(c.sent(), (std::vector<std::string>{"V,37"}));
    // 3.1 s get past the lock, otherwise the next press would not open the picker.
    c.advance(3.1);
    c.press(*c.voice().mcMegafon);
    // The picker opens again on the second page, where it was left, and not on the first.
    EXPECT_TRUE(c.picker().cloud(21)->visible());
    EXPECT_FALSE(c.picker().cloud(2)->visible());
}

TEST(Megaphone, SettingOffSilencesTheOwnMessageButStillSendsIt) {
    Megaphone c;
    // The setting governs the sound on this device; what the opponent receives does not depend on
    // it.
    c.main().so->setIsMegafon(false);
    c.press(*c.voice().mcMegafon);
    c.tap(3);
    EXPECT_EQ(c.sent(), (std::vector<std::string>{"V,3"}));
    EXPECT_EQ(c.soundLoads("sfx/megaphone/2/v3.sfx"), 0u);
}

TEST(Megaphone, PickerRowsFollowTheScreensAspect) {
    for (double dif : {0.0, 0.19}) {
        SCOPED_TRACE(dif);
        Megaphone c;
        // The rows are placed when the picker opens, so the aspect value has to be set before
        // show.
        c.main().dif169 = dif;
        c.picker().show();
        const double first = c.picker().cloud(1)->y(), second = c.picker().cloud(3)->y();
        // Two clouds share a row, so 1 and 2 stand level and 3 begins the next row. A row step is
        // 190 at dif169 0 and 168 at 0.19, and the second page starts at the same height as the
        // first.
        EXPECT_EQ(c.picker().cloud(2)->y(), first);
        EXPECT_EQ(c.picker().cloud(18)->y(), c.picker().cloud(17)->y());
        EXPECT_EQ(second - first, dif == 0 ? 190 : 168);
        EXPECT_EQ(c.picker().cloud(22)->y(), first);
    }
}

TEST(EnemyVoice, LanguageAndSettingTable) {
    struct Row {
        unsigned lng;
        bool setting;
        unsigned nr;
        int frame;
        bool seen, heard;
    };
    // The frame is the message number for language 1 and the number plus 50 for language 2, so 7
    // becomes 57 and 16 becomes 66. Messages 16 and 17 are heard without a cloud being seen, and
    // with the setting off nothing is seen or heard, though the frame is still set.
    for (const Row& r : {Row{2, true, 7, 57, true, true}, Row{1, true, 7, 7, true, true},
                         Row{2, false, 7, 57, false, false}, Row{2, true, 16, 66, false, true},
                         Row{1, true, 17, 17, false, true}, Row{1, true, 37, 37, true, true}}) {
        SCOPED_TRACE(std::to_string(r.lng) + " " + std::to_string(r.setting) + " " + std::to_string(r.nr));
        Megaphone c(r.lng);
        c.main().so->setIsMegafon(r.setting);
        c.cloud().show(r.nr);
        // The holder turns visible in every row of the table, so whether a message is seen has to
        // be read from the scale of mcCloud after a second.
        EXPECT_TRUE(c.cloud().visible());
        EXPECT_EQ(c.cloud().mcCloud->currentFrame(), r.frame);
        c.advance(1.0);
        EXPECT_EQ(c.cloud().mcCloud->scaleX() > 0.5, r.seen);
        EXPECT_EQ(c.soundLoads("sfx/megaphone/" + std::to_string(r.lng) + "/v" + std::to_string(r.nr) + ".sfx"),
                  r.heard ? 1u : 0u);
        // Showing the opponent's message must not send anything back.
        EXPECT_TRUE(c.sent().empty());
        // 2.35 s after the message both its two seconds and the fade are over.
        c.advance(1.35);
        EXPECT_EQ(c.cloud().alpha(), 0);
    }
}

TEST(EnemyVoice, ANewMessageRestartsTheTwoSecondsAlsoDuringTheFade) {
    Megaphone c;
    c.cloud().show(5);
    c.advance(2.15);  // fading
    EXPECT_LT(c.cloud().alpha(), 1);
    c.cloud().show(6);
    // The new message has to stop the old fade as well as restore alpha. If the fade ran on, the
    // cloud would be gone well before the check 1.9 s later.
    EXPECT_EQ(c.cloud().alpha(), 1);
    c.advance(1.9);
    EXPECT_EQ(c.cloud().alpha(), 1);
    // Message 6 in language 2 is frame 56, so the picture has changed along with the time.
    EXPECT_EQ(c.cloud().mcCloud->currentFrame(), 56);
    c.advance(0.45);
    EXPECT_EQ(c.cloud().alpha(), 0);
}

TEST(EnemyVoice, NumbersThatAreNoMessageAreRefused) {
    Megaphone c;
    // Valid numbers are 1 to 18 and 21 to 37. 19, 20 and 38 lie right at the gaps, and 51 is a
    // number that exists as the frame of message 1 in language 2 but not as a message.
    for (unsigned nr : {0u, 19u, 20u, 38u, 51u, 1000u}) {
        c.cloud().show(nr);
        EXPECT_FALSE(c.cloud().visible()) << nr;
    }
    c.advance(1);
    // No sound of the megaphone may have been touched either, whatever its language or number.
    const auto& e = c.b.client.sound.events();
    EXPECT_EQ(std::count_if(e.begin(), e.end(), [](auto& q) { return q.path.find("megaphone") != std::string::npos; }),
              0);
    // The text has to be the plain number and nothing else: "07" is refused although its value
    // would be 7, so each message has one spelling.
    struct Text { const char* text; std::optional<unsigned> nr; };
    for (const Text& t : {Text{"7", 7u}, Text{"37", 37u}, Text{"18", 18u}, Text{"07", std::nullopt},
                          Text{"19", std::nullopt}, Text{"", std::nullopt}, Text{"7a", std::nullopt},
                          Text{"-1", std::nullopt}, Text{"100", std::nullopt}, Text{"../1", std::nullopt}})
        EXPECT_EQ(McVoiceCloud::parseMessage(t.text), t.nr) << t.text;
}

TEST(Megaphone, TheBattleEndWithThePickerOpenClosesItAndTheButtonStaysHidden) {
    Megaphone c;
    c.press(*c.voice().mcMegafon);
    ASSERT_TRUE(c.picker().visible());
    // Closing the picker normally brings the button back. At the battle's end it must not, because
    // the button would then stand on a finished battle.
    c.game().gameOver();
    EXPECT_FALSE(c.picker().visible());
    EXPECT_FALSE(c.voice().visible());
}

// The words of every message in both languages, as the game's content gives them: the spoken text,
// or for a sound effect the words of its cloud.
std::map<unsigned, std::array<std::string, 2>> manifestWords() {
    // at() and parse throw on a missing key or broken JSON, so a damaged manifest fails the test
    // instead of shrinking the table.
    const auto m = nlohmann::json::parse(kvtest::readText(std::string(KV_SOURCE_DIR) + "/assets/manifest.json"));
    std::map<unsigned, std::array<std::string, 2>> out;
    for (const auto& [key, v] : m.at("megaphone").items()) {
        // An entry is either the pair of texts itself or an object that holds the pair under
        // "label".
        const auto& words = v.is_object() ? v.at("label") : v;
        out[static_cast<unsigned>(std::stoul(key))] = {words.at(0).get<std::string>(), words.at(1).get<std::string>()};
    }
    return out;
}

// The words lie inside the cloud's outline: the corners of their block within the inner ellipse,
// the block centred on the cloud, the letters not below the smallest size.
void expectInsideTheCloud(const McVoiceCloud& cloud) {
    const rt::TextField& t = *cloud.label_txt;
    // Half the block's width and height are taken as fractions of the ellipse's half axes; its
    // corners are inside when the squares add up to 1 at most. 0.6 and 0.8 just fit, 0.8 and 0.8
    // give 1.28 and stick out.
    const double hw = t.textWidth() / 2 / McVoiceCloud::kInnerHalfW, hh = t.textHeight() / 2 / McVoiceCloud::kInnerHalfH;
    EXPECT_LE(hw * hw + hh * hh, 1.0) << t.text() << ": " << t.textWidth() << " x " << t.textHeight();
    // The cloud's own origin is its centre, so the middle of the text box has to lie near 0 on
    // both axes.
    EXPECT_NEAR(t.x() + t.boxWidth() / 2, 0, 1) << t.text();
    EXPECT_NEAR(t.y() + t.boxHeight() / 2, 0, 1.5) << t.text();
    EXPECT_GE(t.format().size, McVoiceCloud::kMinTextSize) << t.text();
    // no word is broken over two lines
    EXPECT_LE(t.numLines(), 1 + std::count(t.text().begin(), t.text().end(), ' ')) << t.text();
}

TEST(MegaphoneTexts, EveryMessageShowsItsWordsInTheViewersLanguageInPickerAndCloud) {
    const auto words = manifestWords();
    // 18 messages on the first page and 17 on the second make 35.
    ASSERT_EQ(words.size(), 35u);
    for (unsigned lng : {1u, 2u}) {
        SCOPED_TRACE(lng);
        Megaphone c(lng);
        c.press(*c.voice().mcMegafon);
        ASSERT_TRUE(c.picker().visible());
        for (const auto& [nr, pair] : words) {
            SCOPED_TRACE(nr);
            // The pair holds language 1 first and language 2 second.
            const std::string& want = pair[lng == 1 ? 0 : 1];
            ASSERT_FALSE(want.empty());
            const McVoiceCloud& picked = *c.picker().cloud(nr);
            EXPECT_EQ(picked.label_txt->text(), want);
            // Clouds on the page not showing are measured as well, so the words of both pages must
            // be laid out when the picker opens.
            expectInsideTheCloud(picked);
            c.cloud().show(nr);
            EXPECT_EQ(c.cloud().mcCloud->label_txt->text(), want);
            expectInsideTheCloud(*c.cloud().mcCloud);
        }
    }
}

// Words that arrive after the picker was built show at its next opening; a file that cannot be used
// leaves every cloud without words, and the message is still sent and heard.
TEST(MegaphoneTexts, LateOrUnusableWords) {
    Megaphone c;
    // The test keeps its own pointer to the object given to main, so what it parses later reaches
    // the game without being set again.
    auto late = std::make_shared<MegaphoneTexts>();
    c.main().megaphoneTexts = late;
    c.picker().show();
    EXPECT_EQ(c.picker().cloud(7)->label_txt->text(), "");
    c.picker().hide();
    // The words arrive while the picker is closed; its next show reads them into clouds that were
    // built without any.
    ASSERT_TRUE(late->parse(R"({"7": ["Szybciej, proszę!", "Hurry up, please!"]})"));
    c.picker().show();
    EXPECT_EQ(c.picker().cloud(7)->label_txt->text(), "Hurry up, please!");
    // A message missing from an otherwise good file has an empty cloud, and the others keep their
    // words.
    EXPECT_EQ(c.picker().cloud(8)->label_txt->text(), "");

    const struct {
        const char* what;
        std::string json;
    } unusable[] = {
        {"not JSON", "{\"7\": "},
        {"not an object", R"([["a", "b"]])"},
        {"no message number", R"({"19": ["a", "b"]})"},
        {"a number with a leading zero", R"({"07": ["a", "b"]})"},
        {"one text", R"({"7": ["a"]})"},
        {"no texts", R"({"7": "a"})"},
        {"too long", std::string(R"({"7": [")") + std::string(200, 'x') + R"(", "b"]})"},
    };
    // Each bad file is tried twice: a new object must stay unloaded, and one that already has
    // words must keep them. Parsing therefore may not change the stored words before the whole
    // file is accepted.
    for (const auto& u : unusable) {
        MegaphoneTexts t;
        EXPECT_FALSE(t.parse(u.json)) << u.what;
        EXPECT_FALSE(t.loaded()) << u.what;
        EXPECT_FALSE(late->parse(u.json)) << u.what;
        EXPECT_EQ(late->text(7, 2), "Hurry up, please!") << "an unusable file keeps what was read: " << u.what;
    }

    // An object that never read a file stands for a game without words: the cloud is shown empty
    // and its sound is still loaded.
    c.main().megaphoneTexts = std::make_shared<MegaphoneTexts>();
    c.cloud().show(5);
    EXPECT_EQ(c.cloud().mcCloud->label_txt->text(), "");
    EXPECT_EQ(c.soundLoads("sfx/megaphone/2/v5.sfx"), 1u);
}

}  // namespace
