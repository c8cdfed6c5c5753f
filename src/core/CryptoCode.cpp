/*
 * Turns text into padded DES blocks written as Base64 and back, and builds a client's two ciphers
 * from the settings. encrypt pads, enciphers and encodes; decrypt undoes these steps in reverse
 * and gives up with the empty text at the first layer that does not hold. The key is fixed at
 * construction by makeKey. fromConfig checks the key texts and collects what is wrong with them,
 * but makes both ciphers in any case.
 */
#include "core/CryptoCode.hpp"

#include "core/Jux.hpp"
#include "runtime/Config.hpp"

#include <nettle/base64.h>
#include <nettle/des.h>

CryptoCode::CryptoCode(std::string_view keyText, std::string_view completion) {
    if (auto k = makeKey(keyText, completion)) {
        key_ = *k;
    } else {
        Jux::traceCS("CryptoCode", "unknown key completion rule, completing with zero bytes");
        // The dereference relies on makeKey having an answer for "zero" whatever the text is.
        key_ = *makeKey(keyText, "zero");
    }
}

std::optional<CryptoCode::Key> CryptoCode::makeKey(std::string_view text, std::string_view completion) {
    Key k{};
    // Bytes after the eighth are ignored. With eight or more the completion rule is not looked at,
    // so an unknown rule shows up only for a shorter text.
    const size_t n = std::min<size_t>(text.size(), 8);
    for (size_t i = 0; i < n; ++i) k[i] = static_cast<unsigned char>(text[i]);
    if (n == 8) return k;
    if (completion == "zero") return k;  // already zero-filled
    // "char:" has five characters, so a length of 6 means exactly one fill character, found at
    // index 5.
    if (completion.size() == 6 && completion.substr(0, 5) == "char:") {
        for (size_t i = n; i < 8; ++i) k[i] = static_cast<unsigned char>(completion[5]);
        return k;
    }
    if (completion == "repeat") {
        // An empty text has nothing to repeat, and i % n below would divide by zero.
        if (n == 0) return k;
        // The copy reads the bytes already placed: "abc" becomes "abcabcab".
        for (size_t i = n; i < 8; ++i) k[i] = k[i % n];
        return k;
    }
    return std::nullopt;
}

bool CryptoCode::sameDesKey(const Key& a, const Key& b) {
    for (size_t i = 0; i < 8; ++i)
        if ((a[i] & 0xFE) != (b[i] & 0xFE)) return false;
    return true;
}

std::vector<unsigned char> CryptoCode::desEcb(const Key& key, const std::vector<unsigned char>& data, bool enc) {
    std::vector<unsigned char> out(data.size());
    // Only whole blocks can be processed; another length answers an empty vector.
    if (data.size() % DES_BLOCK_SIZE != 0) return {};
    des_ctx ctx;
    des_set_key(&ctx, key.data());  // a weak key is still usable; it only reports 0
    if (enc)
        des_encrypt(&ctx, data.size(), out.data(), data.data());
    else
        des_decrypt(&ctx, data.size(), out.data(), data.data());
    return out;
}

std::string CryptoCode::base64Encode(const std::vector<unsigned char>& bytes) {
    // The macro gives the exact padded length, 12 characters for 8 bytes, and base64_encode_raw
    // writes no terminating NUL.
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(reinterpret_cast<char*>(out.data()), bytes.size(), bytes.data());
    return out;
}

std::optional<std::vector<unsigned char>> CryptoCode::base64Decode(std::string_view text) {
    // Standard alphabet, whole groups of 4, "=" only as the last one or two characters.
    if (text.size() % 4 != 0) return std::nullopt;
    // The text is checked here first because nettle's decoder skips white space, which this strict
    // form must refuse.
    size_t pad = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                           c == '/';
        if (c == '=') {
            ++pad;
            // Padding may stand only in the last two places. The branch below refuses a letter
            // after it, so "AB=C" fails.
            if (i + 2 < text.size()) return std::nullopt;
        } else if (!alpha || pad > 0) {
            return std::nullopt;
        }
    }
    if (pad > 2) return std::nullopt;
    // The macro gives an upper bound, so the buffer is cut afterwards to the length that the
    // decoder reports in len.
    std::vector<unsigned char> out(BASE64_DECODE_LENGTH(text.size()) + 1);
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    size_t len = out.size();
    if (!base64_decode_update(&ctx, &len, out.data(), text.size(), text.data())) return std::nullopt;
    if (!base64_decode_final(&ctx)) return std::nullopt;
    out.resize(len);
    return out;
}

bool CryptoCode::isUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the last continuation byte; a sequence cut off by the end of
        // the text is refused before the loop reads past it.
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 0x29 =
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

std::string CryptoCode::encrypt(std::string_view text) const {
    std::vector<unsigned char> data(text.begin(), text.end());
    const size_t n = 8 - data.size() % 8;  // 1..8: a whole block is added to an exact multiple
    // Every padding byte holds the padding length, which decrypt reads from the last byte. A
    // 5-byte text gets three bytes of 3, and an empty text becomes one block of eight 8s.
    data.insert(data.end(), n, static_cast<unsigned char>(n));
    return base64Encode(desEcb(key_, data, true));
}

std::string CryptoCode::decrypt(std::string_view text) const {
    auto bytes = base64Decode(text);
    // Ruling out empty input here is what allows plain.back() below.
    if (!bytes || bytes->empty() || bytes->size() % 8 != 0) return {};
    std::vector<unsigned char> plain = desEcb(key_, *bytes, false);
    const unsigned n = plain.back();
    // The range is checked before the loop, since a larger n could exceed plain.size() and wrap
    // the start index.
    if (n < 1 || n > 8) return {};
    for (size_t i = plain.size() - n; i < plain.size(); ++i)
        if (plain[i] != n) return {};
    std::string out(plain.begin(), plain.end() - n);
    // Wrong input can end in valid padding by chance; this check also drops results that are not
    // text. A caller cannot tell a failure from an enciphered empty text, as both give the empty
    // string.
    if (!isUtf8(out)) return {};
    return out;
}

namespace {
bool printableAscii(std::string_view s) {
    for (char c : s)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}
} // namespace

CryptoCode::Pair CryptoCode::fromConfig(const rt::Config& config) {
    Pair p;
    const std::string storeText = config.getOr(kStoreKeySetting, "");
    const std::string serverText = config.getOr(kServerKeySetting, "");
    const std::string rule = config.getOr(kCompletionSetting, "zero");
    std::string problem;
    if (storeText.size() != 7 || !printableAscii(storeText))
        problem += "the store key text must be 7 printable ASCII characters; ";
    if (serverText.size() != 8 || !printableAscii(serverText))
        problem += "the server key text must be 8 printable ASCII characters; ";
    else if (serverText.compare(0, storeText.size(), storeText) != 0 || storeText.empty())
        problem += "the server key text must begin with the store key text; ";
    // The key made here is thrown away; the call only tests whether the rule is known.
    if (!makeKey(storeText, rule)) problem += "unknown key completion rule; ";
    p.store = std::make_shared<CryptoCode>(storeText, rule);
    p.server = std::make_shared<CryptoCode>(serverText, rule);
    // Different texts can still coincide: completing with "char:b" matches a server text ending in
    // "c", because 0x62 and 0x63 differ only in the lowest bit.
    if (sameDesKey(p.store->key(), p.server->key())) problem += "the two keys are the same DES key; ";
    if (!problem.empty()) {
        // Each message ends with "; ", so the last two characters are cut off.
        problem.resize(problem.size() - 2);
        p.problem = problem;
        Jux::traceCS("CryptoCode", "cipher settings:", p.problem);
    }
    return p;
}
