/*
 * Cleans and shortens names one UTF-8 sequence at a time. clean and bound share one filter and
 * differ in whether separators are dropped and in who sets the limit.
 */
#include "core/DeckName.hpp"

#include <cstring>

namespace {

// Length of the valid UTF-8 sequence starting at s[i], 0 when it is not valid.
size_t sequenceAt(const std::string& s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xC5 >> 5 is 6, so two bytes.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
    if (n == 2 && b < 0xC2) return 0;  // overlong
    return n;
}

std::string filter(const std::string& s, size_t maxChars, bool dropSeparators) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < s.size() && chars < maxChars;) {
        const size_t n = sequenceAt(s, i);
        if (n == 0) {
            // Only the bad byte is skipped, so valid text right after it is kept.
            ++i;
            continue;
        }
        const auto b = static_cast<unsigned char>(s[i]);
        const bool control = n == 1 && (b < 0x20 || b == 0x7F);
        const bool separator = n == 1 && dropSeparators && std::strchr(DeckName::kSeparators, s[i]);
        if (!control && !separator) {
            out.append(s, i, n);
            // Dropped characters do not use up the limit: "a#b" cleaned to two characters would
            // give "ab".
            ++chars;
        }
        i += n;
    }
    return out;
}

}  // namespace

std::string DeckName::clean(const std::string& s) { return filter(s, kMaxChars, true); }

std::string DeckName::bound(const std::string& s, size_t maxChars) { return filter(s, maxChars, false); }

size_t DeckName::length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c >> 6) != 0x2) ++n;
    return n;
}
