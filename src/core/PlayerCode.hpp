#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The player code the game server issues: six characters, each a capital letter A-Z or a digit
// 0-9. The game and the server take a code by this one rule.
class PlayerCode {
public:
    static constexpr size_t kLength = 6;

    static bool isValid(std::string_view s);
    // A code as the player typed it on the keyboard, which starts in lower case: its letters are
    // taken as capitals. Answers the code, or "" when the text is none.
    static std::string fromTyped(std::string_view typed);
};
