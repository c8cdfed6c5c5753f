// Checks the generated asset folder against the card list and the fixed file names: every
// picture and sound the game loads by path is there and decodes as what it claims to be.
#include "runtime/BitmapData.hpp"
#include "tutorial/TutorialScript.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The build has to define KV_ASSET_DIR; the relative paths in the tests are resolved against it.
const fs::path kAssets = KV_ASSET_DIR;

// A missing file gives an empty string and no error, so the callers recognise it by its size.
// Binary mode keeps bytes that look like line ends unchanged on Windows.
std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// PNG stores its numbers with the high byte first: 00 00 01 4A gives 330. The cast to unsigned
// char matters, since a negative char would fill the higher bits with ones. The caller must make
// sure that four bytes are there.
std::uint32_t be32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
// WAV stores the low byte first, so the loop runs from the last byte back: 44 AC 00 00 gives
// 44100.
std::uint32_t le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

struct Png {
    bool ok = false;
    std::uint32_t width = 0, height = 0;
};

// Reads the header only; the pixel data is not decoded. On failure ok stays false and both sizes
// stay 0.
Png readPng(const fs::path& p) {
    const std::string b = readAll(p);
    Png png;
    static const std::string sig("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the 8 of the signature plus the complete IHDR chunk of 25, which must come
    // first. This also covers the reads at 16 and 20 below.
    if (b.size() < 33 || b.compare(0, 8, sig) != 0 || b.compare(12, 4, "IHDR") != 0) return png;
    png.ok = true;
    png.width = be32(b, 16);
    png.height = be32(b, 20);
    return png;
}

struct Wav {
    bool ok = false;
    int rate = 0;
    // Counts 16-bit values over all channels. The tests divide it by the rate to get seconds,
    // which holds for files with one channel.
    std::size_t samples = 0;
    int peak = 0;
};

// A RIFF/WAVE file of 16-bit PCM with its data chunk, and how loud its loudest sample is.
Wav readWav(const fs::path& p) {
    const std::string b = readAll(p);
    Wav w;
    // 44 bytes are the smallest usual layout: 12 for the RIFF header, 24 for the format chunk and
    // 8 for the head of the data chunk.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
    std::size_t pos = 12;
    bool fmt = false;
    // Walks from chunk to chunk instead of assuming fixed places, because other chunks may stand
    // before the data.
    while (pos + 8 <= b.size()) {
        const std::string id = b.substr(pos, 4);
        const std::uint32_t len = le32(b, pos + 4);
        if (id == "fmt ") {
            // Format tag 1 means plain PCM, and the field at offset 22 is the number of bits per
            // sample.
            fmt = le16(b, pos + 8) == 1 && le16(b, pos + 22) == 16;
            w.rate = static_cast<int>(le32(b, pos + 12));
        } else if (id == "data" && fmt && pos + 8 + len <= b.size()) {
            // Reached only when a valid format chunk came earlier and the data lies wholly inside
            // the file. A cut-off file never gets here and is returned with ok false.
            w.samples = len / 2;
            // Samples are widened to int before abs(), because -32768 has no positive counterpart
            // in 16 bits. The bound i + 1 leaves out an odd last byte.
            for (std::size_t i = pos + 8; i + 1 < pos + 8 + len; i += 2)
                w.peak = std::max(w.peak, std::abs(static_cast<int>(static_cast<std::int16_t>(le16(b, i)))));
            w.ok = w.samples > 0 && w.rate > 0;
            return w;
        }
        // Chunks are padded to an even length, and the padding is not counted in len: a chunk of 5
        // bytes takes 8 + 5 + 1 = 14.
        pos += 8 + len + (len & 1);
    }
    return w;
}

struct Card {
    std::string id;
    std::string sex;
    std::array<std::array<int, 4>, 2> counts{};  // [language][kind s, f, a, e]
    // The first letter of the id decides: a to e are characters, while ids in w and z are not.
    bool character() const { return !id.empty() && id[0] >= 'a' && id[0] <= 'e'; }
};

// The order must match the columns of counts and of the attribute table in SetUp(), as one index k
// is used for all three.
constexpr std::array<char, 4> kKinds{'s', 'f', 'a', 'e'};

class GeneratedAssets : public ::testing::Test {
protected:
    // Runs before each test, so each one gets a freshly read card list. A failed ASSERT here keeps
    // the test body from running on an empty list.
    void SetUp() override {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kAssets / "cards.xml").c_str())) << "the asset folder holds no cards.xml";
        const char* attrs[2][4] = {{"sfxS1", "sfxF1", "sfxA1", "sfxE1"}, {"sfxS2", "sfxF2", "sfxA2", "sfxE2"}};
        for (pugi::xml_node n : doc.child("cards").children("card")) {
            Card c;
            c.id = n.attribute("sId").value();
            c.sex = n.attribute("sex").value();
            // An attribute that is absent reads as 0, so no files are expected for it.
            for (int l = 0; l < 2; ++l)
                for (int k = 0; k < 4; ++k) c.counts[l][k] = n.attribute(attrs[l][k]).as_int();
            cards_.push_back(c);
        }
    }
    const std::vector<Card>& cards() const { return cards_; }
    std::vector<Card> cards_;
    // A size of 0 means that any size will do. EXPECT lets the test go on, so one run lists all
    // the bad pictures.
    static void expectPicture(const std::string& rel, std::uint32_t w = 0, std::uint32_t h = 0) {
        Png png = readPng(kAssets / rel);
        EXPECT_TRUE(png.ok) << rel << " is missing or not a PNG";
        if (png.ok && w) {
            EXPECT_EQ(png.width, w) << rel;
        }
        if (png.ok && h) {
            EXPECT_EQ(png.height, h) << rel;
        }
    }
    // The peak must exceed 3000 out of a possible 32768, which catches files that are valid but
    // silent. Pass false for a sound that is meant to be silent.
    static void expectSound(const std::string& rel, bool audible = true) {
        Wav wav = readWav(kAssets / rel);
        EXPECT_TRUE(wav.ok) << rel << " is missing or not 16-bit PCM WAV";
        if (wav.ok && audible) {
            EXPECT_GT(wav.peak, 3000) << rel << " is silent";
        }
    }
};

TEST_F(GeneratedAssets, CatalogueHasEveryCardTheRulesName) {
    std::vector<std::string> ids;
    for (const Card& c : cards()) ids.push_back(c.id);
    // Gives the highest number for each letter. Only missing cards fail; extra ones in the
    // catalogue pass. The first entry spells out std::pair to fix the type of the others.
    for (auto [letter, last] : {std::pair{'a', 10}, {'b', 9}, {'c', 10}, {'d', 8}, {'e', 10}, {'w', 14}, {'z', 19}}) {
        for (int n = 1; n <= last; ++n) {
            // d3 is left out of the check, so the list passes with or without it.
            if (letter == 'd' && n == 3) continue;
            const std::string id = std::string(1, letter) + std::to_string(n);
            EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
        }
    }
}

TEST_F(GeneratedAssets, EveryCardHasItsPortraitsAndFullPicture) {
    for (const Card& c : cards()) {
        expectPicture("minis/" + c.id + ".rys", 130, 150);
        // Opponent's portraits exist for characters only; weapons and specials use the plain one.
        if (c.character()) expectPicture("minis/" + c.id + "e.rys", 130, 150);
        expectPicture("bigis/" + c.id + ".rys", 330, 480);
        // The description pictures have a fixed width of 330 and a free height.
        expectPicture("bigis/1/" + c.id + ".rys", 330);
        expectPicture("bigis/2/" + c.id + ".rys", 330);
    }
    // b4 turned man, own and opponent's.
    expectPicture("minis/b4a.rys", 130, 150);
    expectPicture("minis/b4ea.rys", 130, 150);
}

TEST_F(GeneratedAssets, EveryVoiceVariantTheCatalogueCountsExists) {
    int files = 0;
    for (const Card& c : cards()) {
        for (int k = 0; k < 4; ++k) {
            if (c.character()) {
                for (int l = 0; l < 2; ++l) {
                    for (int v = 1; v <= c.counts[l][k]; ++v) {
                        // For card a1, language 1 and the first variant of kind s, this is
                        // sfx/cards/1/a1s1.
                        const std::string stem = "sfx/cards/" + std::to_string(l + 1) + "/" + c.id + kKinds[k] + std::to_string(v);
                        expectSound(stem + ".sfx");
                        if (c.id == "b5") expectSound(stem + "m.sfx");  // the second voice set
                        ++files;
                    }
                }
            } else {
                // Weapons and specials: one set for both languages, no language folder.
                for (int v = 1; v <= std::max(c.counts[0][k], c.counts[1][k]); ++v) {
                    // One file serves both languages here, so the larger count decides: counts of
                    // 2 and 3 ask for files 1 to 3.
                    expectSound("sfx/cards/" + c.id + kKinds[k] + std::to_string(v) + ".sfx");
                    ++files;
                }
            }
        }
    }
    // If the catalogue's counts were all 0, the loops above would check nothing and pass. This
    // total rules that out; the second set of b5 is not counted in it.
    EXPECT_GT(files, 100);
}

TEST_F(GeneratedAssets, BuiltInSoundsAndMusicExist) {
    for (const char* sym : {"aBtn1", "aBtn2", "aKey1", "aKey2", "aSelect", "aTrash", "aJeb1", "aYourTurn", "aDoAtaku",
                            "aPut", "aNewCard", "aTrap", "aChange", "aChanges", "aLuck", "aFail", "aW2", "aW9",
                            "aWarning", "aNextLevel", "aTimeout", "aHome", "aSearching", "aConnected"})
        expectSound(std::string("sfx/builtin/") + sym + ".sfx");
    expectSound("sfx/builtin/aSilence.sfx", false);
    // Music tracks are loops of some length, not blips.
    for (const char* sym : {"aHome", "aSearching", "aConnected"}) {
        Wav w = readWav(kAssets / (std::string("sfx/builtin/") + sym + ".sfx"));
        // At least 20 seconds, or 882000 samples at 44100 Hz. A missing file gives 0 >= 0 and
        // passes here, so it is the expectSound() loop above that reports it.
        EXPECT_GE(w.samples, static_cast<std::size_t>(w.rate) * 20) << sym;
    }
    expectSound("sfx/win.sfx");
    expectSound("sfx/lose.sfx");
    const std::string note = readAll(kAssets / "sfx/notification.mp3");
    // Must stop the test, since the next lines index the first bytes.
    ASSERT_GE(note.size(), 4u) << "sfx/notification.mp3 is missing";
    // An MP3 begins with an ID3 tag or directly with a frame, whose first 11 bits are set: FF
    // followed by FB matches. The last check also accepts a WAV file under this name.
    const bool mp3 = note.compare(0, 3, "ID3") == 0 ||
                     (static_cast<unsigned char>(note[0]) == 0xFF && (static_cast<unsigned char>(note[1]) & 0xE0) == 0xE0);
    EXPECT_TRUE(mp3 || note.compare(0, 4, "RIFF") == 0);
}

TEST_F(GeneratedAssets, MegaphoneAndTutorialSpeakBothLanguages) {
    for (int l = 1; l <= 2; ++l) {
        for (int n = 1; n <= 37; ++n) {
            if (n == 19 || n == 20) continue;  // the two pages hold 1-18 and 21-37
            expectSound("sfx/megaphone/" + std::to_string(l) + "/v" + std::to_string(n) + ".sfx");
        }
        for (int step = 1; step <= 5; ++step) {
            const std::string rel = "sfx/tutorial/" + std::to_string(l) + "/" + std::to_string(step) + ".sfx";
            expectSound(rel);
            // A step's narration lasts until the step's end time in its language: the pages and
            // the end are timed from its start, and stopping it at the end cuts nothing said.
            Wav w = readWav(kAssets / rel);
            // A file that failed to load may have a rate of 0, so the test ends before the
            // division below.
            ASSERT_TRUE(w.ok) << rel;
            const double seconds = static_cast<double>(w.samples) / w.rate;
            const TutorialStepScript& script = TutorialScript::step(static_cast<unsigned>(step), static_cast<unsigned>(l));
            // For step 1 in Polish the sound must last from 34.95 to 35.05 seconds.
            EXPECT_NEAR(seconds, script.end, 0.05) << rel;
        }
    }
}

TEST_F(GeneratedAssets, ScreenPicturesExist) {
    // A w or h of 0 leaves that side unchecked. With perLanguage set, the name gets a 1 or 2 at
    // its end, so "girls" asks for girls1.rys and girls2.rys.
    struct Pic {
        const char* name;
        bool perLanguage;
        std::uint32_t w, h;
    };
    const Pic pics[] = {
        {"bg", false, 768, 1364},  {"bg-game", false, 768, 1364}, {"sky", false, 768, 0},
        {"city", false, 768, 0},   {"ground", false, 768, 0},     {"girls", true, 768, 0},
        {"1-left", false, 324, 0}, {"1-right", false, 322, 0},    {"2-left", false, 304, 0},
        {"2-right", false, 301, 0}, {"3-left", false, 276, 0},    {"3-right", false, 358, 0},
        {"attack", true, 0, 0},    {"rwin", true, 0, 0},          {"rloss", true, 0, 0},
        {"rdraw", true, 0, 0},     {"roziruva", false, 0, 0},     {"rozuri", false, 0, 0},
        {"chmurka", false, 0, 0},  {"karta-postac", true, 0, 0},  {"karta-bron", true, 0, 0},
        {"karta-dodatek", true, 0, 0}, {"finger", false, 0, 0},   {"half-my", false, 768, 0},
        {"half-enemy", false, 768, 0}, {"frames-blue", false, 0, 0}, {"frame-red", false, 0, 0},
        {"frame-red-full", false, 0, 0}, {"game-result", true, 0, 0}};
    for (const Pic& p : pics) {
        if (p.perLanguage) {
            for (const char* l : {"1", "2"}) expectPicture(std::string("content/") + p.name + l + ".rys", p.w, p.h);
        } else {
            expectPicture(std::string("content/") + p.name + ".rys", p.w, p.h);
        }
    }
}

// The intro's fan groups stand at the sides of the screen with their tops and sides in view (their
// bottoms lie below it): no fan may reach the picture's edge there, or it ends in a straight cut.
TEST_F(GeneratedAssets, IntroFanGroupsStayInsideTheirPictures) {
    for (const char* name : {"1-left", "2-left", "3-left", "1-right", "2-right", "3-right"}) {
        SCOPED_TRACE(name);
        const std::string bytes = readAll(kAssets / "content" / (std::string(name) + ".rys"));
        // Decodes the complete picture, unlike readPng(), because the test looks at single pixels.
        const auto pic = rt::BitmapData::decode(rt::Bytes(bytes.begin(), bytes.end()));
        ASSERT_TRUE(pic);
        int painted = 0;
        // The top 8 bits of a pixel are its alpha, so even a faint trace counts as painted. The
        // corners are counted twice, which does not matter when the sum must be 0.
        for (int x = 0; x < pic->width(); ++x) painted += (pic->pixel(x, 0) >> 24) != 0;
        for (int y = 0; y < pic->height(); ++y)
            for (int x : {0, pic->width() - 1}) painted += (pic->pixel(x, y) >> 24) != 0;
        EXPECT_EQ(painted, 0) << "painted pixels on the top row and the side columns";
        // and the group is there: something is painted in the middle
        EXPECT_NE(pic->pixel(pic->width() / 2, pic->height() * 3 / 4) >> 24, 0u);
    }
}

}  // namespace
