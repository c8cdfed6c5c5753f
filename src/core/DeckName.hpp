#pragma once
#include <string>

// The rules of a deck name as it is stored and carried in scarf looks. A name never holds the
// characters that the turn actions and the server's formats use as separators ("#", "=", "|", ",")
// nor control characters, and it is bounded in length.
struct DeckName {
    static constexpr size_t kMaxChars = 40;  // code points; wider than the scarf editor's field allows
    static constexpr const char* kSeparators = "#=|,";

    // The name without separators and control characters, cut to kMaxChars code points (never
    // inside a UTF-8 sequence); invalid UTF-8 bytes are dropped.
    static std::string clean(const std::string& s);
    // Only the length bound and the byte checks (a received name keeps its ",").
    static std::string bound(const std::string& s, size_t maxChars = kMaxChars);
    // Number of UTF-8 code points.
    static size_t length(const std::string& s);
};
