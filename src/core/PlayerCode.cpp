/*
 * Checks a text against the code's length and character set, after raising typed letters to
 * capitals.
 */
#include "core/PlayerCode.hpp"

bool PlayerCode::isValid(std::string_view s) {
    if (s.size() != kLength) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// "ab12c9" gives "AB12C9"; "ab 12c" gives "".
std::string PlayerCode::fromTyped(std::string_view typed) {
    std::string code(typed);
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return isValid(code) ? code : std::string();
}
