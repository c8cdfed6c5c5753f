/*
 * Breaks texts at a separator, glues pieces together again and tests a text before display;
 * joining the pieces from split with the same separator gives back the original text.
 */
#include "online/ServerText.hpp"

#include "core/CryptoCode.hpp"

std::vector<std::string> ServerText::split(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    // An empty separator would be found at every start and the loop would never end.
    if (sep.empty()) {
        out.emplace_back(text);
        return out;
    }
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        // After a closing separator start equals the text's length, which substr still accepts:
        // "a," cut at "," gives "a" and "".
        start = at + sep.size();
    }
}

std::string ServerText::join(const std::vector<std::string>& parts, std::string_view sep, size_t from) {
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (i > from) out += sep;
        out += parts[i];
    }
    return out;
}

bool ServerText::isShowable(std::string_view text, size_t maxBytes) {
    if (text.empty() || text.size() > maxBytes || !CryptoCode::isUtf8(text)) return false;
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n') || c == 0x7f) return false;
    return true;
}
