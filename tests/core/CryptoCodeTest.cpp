/*
 * Checks a DES text cipher from the single block up to the two keys kept in the settings. encrypt
 * pads a text, enciphers it block by block and writes Base64; decrypt goes the same way back and
 * answers with the empty text when the Base64, the block length, the padding or the UTF-8 check
 * fails. Keys are eight bytes, and a seven-character key text is completed by a named rule first.
 * The last tests make sure that the store and server keys stay different.
 */
#include "core/CryptoCode.hpp"
#include "runtime/Config.hpp"

#include <gtest/gtest.h>

namespace {

// Works on one raw block without padding or Base64, so a failure here points at the cipher itself
// and not at the text handling around it.
TEST(CryptoCodeDes, ClassicKnownAnswer) {
    const CryptoCode::Key key{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    const std::vector<unsigned char> plain{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const std::vector<unsigned char> cipher{0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    EXPECT_EQ(CryptoCode::desEcb(key, plain, true), cipher);
    EXPECT_EQ(CryptoCode::desEcb(key, cipher, false), plain);
}

TEST(CryptoCodeText, KnownAnswers) {
    // Reference cipher texts made with an independent DES-ECB/PKCS#5 implementation.
    struct Case { const char* key; const char* rule; const char* plain; const char* cipher; } cases[] = {
        {"12345678", "zero", "", "/rlZt9RkL8s="},
        {"12345678", "zero", "0", "DKHzU/qu4Co="},
        {"12345678", "zero", "exp,0,win,0,lose,0,draw,0", "UIIOAJ6SBzHukNk+OZalhDyhql7iFWFzDKHzU/qu4Co="},
        {"abcdefg", "zero", "exp,120,win,3,lose,2,draw,1", "tDEhtZuNYyeSIxoouacnIt+MUTIkyOEvvbMzFbaR9AQ="},
        {"abcdefg", "zero", "Zażółć gęślą jaźń", "e4RqL1DuC6k0wQa129W98Qrjc5Egec6zOsRiCamKBkg="},
        {"abcdefg", "char:#", "12345678", "iA1I5FiRm9Wl7mrkbh7kbg=="},
    };
    // Key and rule are fixed at construction, so each case builds its own object. The
    // eight-character key needs no completion; abcdefg gets a zero byte or a # as its eighth.
    for (auto c : cases) {
        CryptoCode cc(c.key, c.rule);
        EXPECT_EQ(cc.encrypt(c.plain), c.cipher) << c.key << " / " << c.plain;
        EXPECT_EQ(cc.decrypt(c.cipher), c.plain) << c.key << " / " << c.cipher;
    }
}

TEST(CryptoCodeText, CipherLengths) {
    CryptoCode cc("12345678");
    // Padding adds 1 to 8 bytes, so a full block grows by another one: 8 bytes become 16, and
    // Base64 turns these into 24 characters. The record of 25 bytes is padded to 32 and gives 44.
    struct Case { std::string plain; size_t chars; } cases[] = {
        {"", 12}, {"0", 12}, {"1234567", 12}, {"12345678", 24}, {"exp,0,win,0,lose,0,draw,0", 44},
        {"ą", 12},  // two UTF-8 bytes
        {std::string(16, 'x'), 32},
    };
    for (const auto& c : cases) EXPECT_EQ(cc.encrypt(c.plain).size(), c.chars) << "'" << c.plain << "'";
}

TEST(CryptoCodeText, RoundTripsAndBlocksAreIndependent) {
    CryptoCode cc("Tv9#kLq");
    for (std::string t : std::vector<std::string>{"", "0", "a", "exp,1,win,2,lose,3,draw,4", "Gotowi do boju!", "ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż",
                          "12345678", "line\nbreak", std::string(1000, 'k')}) {
        const std::string e = cc.encrypt(t);
        EXPECT_EQ(cc.decrypt(e), t);
        EXPECT_EQ(cc.encrypt(t), e);  // deterministic
    }
    // ECB: the same first 8 bytes give the same first block (11 Base64 characters hold 8 bytes fully).
    EXPECT_EQ(cc.encrypt("ABCDEFGH-one").substr(0, 10), cc.encrypt("ABCDEFGH-two").substr(0, 10));
}

TEST(CryptoCodeText, UndecipherableInputGivesEmpty) {
    CryptoCode cc("12345678"), other("87654321");
    const std::string good = cc.encrypt("exp,0,win,0,lose,0,draw,0");
    std::string flipped = good;
    // Character 38 of 44 holds bits 228 to 233, which lie in bytes 28 and 29 and so in the last
    // block, where the padding is. Choosing between A and B makes sure the character really
    // changes.
    flipped[good.size() - 6] = flipped[good.size() - 6] == 'A' ? 'B' : 'A';  // damages the last block
    const char* bad[] = {
        "", "abc", "abcd",                // not a whole block
        "/rlZt9RkL8s", "/rlZt9RkL8s==",   // broken groups
        "/rl Zt9RkL8s=", "/rlZt9RkL8s=\n", "/rlZ-t9RkL8=", "=/rlZt9RkL8s",  // not strict Base64
        "AAAAAAAAAAA=",                   // 8 bytes whose padding fails
    };
    for (const char* b : bad) EXPECT_EQ(cc.decrypt(b), "") << "'" << b << "'";
    EXPECT_EQ(cc.decrypt(flipped), "");
    // Under another key the padding check fails (or, rarely, gives arbitrary but valid text).
    const std::string wrong = other.decrypt(good);
    EXPECT_NE(wrong, "exp,0,win,0,lose,0,draw,0");
    // Holds for both outcomes, since the empty text is valid UTF-8 too.
    EXPECT_TRUE(CryptoCode::isUtf8(wrong));
}

TEST(CryptoCodeText, InvalidUtf8IsRejected) {
    // The last four refused cases are an overlong form, a surrogate, a code point above U+10FFFF
    // and a byte that never occurs in UTF-8.
    struct Case { std::string s; bool ok; } cases[] = {
        {"plain", true}, {"zażółć", true}, {"\xF0\x9F\x98\x80", true}, {"\xC3", false}, {"\xC3\x28", false},
        {"\xC0\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CryptoCode::isUtf8(c.s), c.ok);
    // A cipher text of bytes that are no UTF-8 deciphers to the empty text.
    CryptoCode cc("12345678");
    // encrypt takes the bytes as they are; the text is refused only on the way back.
    EXPECT_EQ(cc.decrypt(cc.encrypt("\xC3\x28")), "");
}

TEST(CryptoCodeKeys, CompletionRulesAndParity) {
    EXPECT_EQ(*CryptoCode::makeKey("abcdefg", "zero"), (CryptoCode::Key{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}));
    EXPECT_EQ(*CryptoCode::makeKey("abcdefg", "char:#"), (CryptoCode::Key{'a', 'b', 'c', 'd', 'e', 'f', 'g', '#'}));
    EXPECT_EQ(*CryptoCode::makeKey("abcdefg", "repeat"), (CryptoCode::Key{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'a'}));
    EXPECT_FALSE(CryptoCode::makeKey("abcdefg", "pad").has_value());
    // Keys differing only in the lowest bits are one DES key.
    const CryptoCode::Key a{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, b{'`', 'c', 'b', 'e', 'd', 'g', 'f', 'i'};
    // DES ignores the lowest bit of each key byte. a is 0x61 and the backquote 0x60, so they count
    // as the same, and so do the other seven pairs.
    EXPECT_TRUE(CryptoCode::sameDesKey(a, b));
    EXPECT_EQ(CryptoCode(std::string("abcdefgh")).encrypt("x"), CryptoCode(std::string("`cbedgfi")).encrypt("x"));
    EXPECT_FALSE(CryptoCode::sameDesKey(a, *CryptoCode::makeKey("abcdefg", "zero")));
}

TEST(CryptoCodeKeys, ShippedSettingsGiveTwoDifferentKeys) {
    rt::Config config;
    ASSERT_TRUE(config.loadFile(KV_CONFIG_FILE));
    auto pair = CryptoCode::fromConfig(config);
    EXPECT_EQ(pair.problem, "");
    EXPECT_FALSE(CryptoCode::sameDesKey(pair.store->key(), pair.server->key()));
    const std::string record = "exp,0,win,0,lose,0,draw,0";
    // A record written with the store key must not be readable with the server key.
    EXPECT_EQ(pair.server->decrypt(pair.store->encrypt(record)) == record, false);
    EXPECT_EQ(pair.store->decrypt(pair.store->encrypt(record)), record);
}

TEST(CryptoCodeKeys, BadSettingsAreReported) {
    // The store key needs 7 printable characters and the server key 8, a space is not accepted,
    // and the server key must begin with the store key. The completed store key must still differ
    // from it, which char:i fails to achieve.
    struct Case { const char* store; const char* server; const char* rule; const char* expect; } cases[] = {
        {"abcdef", "abcdefgh", "zero", "7 printable"},
        {"abcdefg", "abcdefg", "zero", "8 printable"},
        {"abcdefg", "xbcdefgh", "zero", "begin with"},
        {"abcdefg", "abcdefgh", "nope", "completion rule"},
        {"abcdefg", "abcdefgh", "char:i", "same DES key"},  // 'i' and 'h' differ only in the parity bit
        {"abc efg", "abc efgh", "zero", "7 printable"},
    };
    for (auto c : cases) {
        rt::Config config;
        config.set(CryptoCode::kStoreKeySetting, c.store);
        config.set(CryptoCode::kServerKeySetting, c.server);
        config.set(CryptoCode::kCompletionSetting, c.rule);
        testing::internal::CaptureStderr();
        auto pair = CryptoCode::fromConfig(config);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(pair.problem.find(c.expect), std::string::npos) << pair.problem;
        EXPECT_NE(log.find("[ CryptoCode ]"), std::string::npos);
        EXPECT_EQ(log.find(c.store), std::string::npos) << "a key text was logged";
        // Both objects exist even when a problem is reported, so reading them does not meet a null
        // pointer.
        ASSERT_TRUE(pair.store && pair.server);
    }
}

} // namespace
