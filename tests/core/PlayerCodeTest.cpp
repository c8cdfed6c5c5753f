// The player code: the server's rule, and a code typed on the keyboard, which starts in lower case.
#include "core/PlayerCode.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(PlayerCode, SixCapitalsOrDigitsAndTypedLettersCountAsCapitals) {
    struct Case {
        std::string text;
        bool valid;
        std::string typed;  // what fromTyped makes of it
    } cases[] = {
        {"QW12ER", true, "QW12ER"},
        {"ZZZZZZ", true, "ZZZZZZ"},
        {"000000", true, "000000"},
        {"qw12er", false, "QW12ER"},
        {"Qw12eR", false, "QW12ER"},
        {"QW12E", false, ""},
        {"QW12ERT", false, ""},
        {"", false, ""},
        {"clear", false, ""},
        {"QW-2ER", false, ""},
        {"QW 2ER", false, ""},
        {"QW'1;x", false, ""},
        {"\xc5\xbb" "W12E", false, ""},  // a Polish capital is no code letter
        {std::string("QW\0" "2ER", 6), false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerCode::isValid(c.text), c.valid) << c.text;
        EXPECT_EQ(PlayerCode::fromTyped(c.text), c.typed) << c.text;
    }
}
