#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Config;
}

// Text cipher: DES in ECB mode over the text's UTF-8 bytes, PKCS#5 padding, standard Base64 text.
// An instance holds only its 8-byte key; calls keep no state.
class CryptoCode {
public:
    using Key = std::array<unsigned char, 8>;

    // Config keys: the store key text (7 printable ASCII characters), the server key text (the same 7
    // followed by one more) and the rule that completes the store key text to 8 bytes.
    static constexpr const char* kStoreKeySetting = "cipherStoreKey";
    static constexpr const char* kServerKeySetting = "cipherServerKey";
    static constexpr const char* kCompletionSetting = "cipherKeyCompletion";

    // An 8-byte key text is the key as it stands; a shorter one is completed by `completion`.
    explicit CryptoCode(std::string_view keyText, std::string_view completion = "zero");

    std::string encrypt(std::string_view text = {}) const;
    // The plain text, or the empty text when the input cannot be deciphered (not Base64, a length that
    // is no whole number of blocks, a broken padding, or bytes that are not UTF-8).
    std::string decrypt(std::string_view text = {}) const;

    const Key& key() const { return key_; }

    // Completion rules: "zero" appends NUL bytes; "char:X" appends the character X; "repeat" repeats
    // the text from its start. Nullopt for an unknown rule.
    static std::optional<Key> makeKey(std::string_view keyText, std::string_view completion);
    // DES ignores the lowest bit of every key byte.
    static bool sameDesKey(const Key& a, const Key& b);

    // The two ciphers of a client from the settings. Problems (missing or malformed key texts, keys
    // that coincide as DES keys) are described in `problem`; the ciphers are still made.
    struct Pair {
        std::shared_ptr<CryptoCode> store;   // cc
        std::shared_ptr<CryptoCode> server;  // ccNew
        std::string problem;
    };
    static Pair fromConfig(const rt::Config& config);

    // Building blocks, exposed for known-answer tests.
    static std::vector<unsigned char> desEcb(const Key& key, const std::vector<unsigned char>& data, bool encrypt);
    static std::string base64Encode(const std::vector<unsigned char>& bytes);
    static std::optional<std::vector<unsigned char>> base64Decode(std::string_view text);  // strict
    static bool isUtf8(std::string_view s);

private:
    Key key_{};
};
