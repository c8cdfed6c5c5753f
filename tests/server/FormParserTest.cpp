/*
 * Runs `FormParser::parse` over a table of URL-encoded bodies, one test per row. An accepted body
 * must give exactly the expected fields; a refused one must leave an error text, and its fields
 * are not compared.
 */
#include "FormParser.hpp"

#include <gtest/gtest.h>

namespace {

using kvserver::FormParser;

struct FormCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string body;
    bool ok;
    FormParser::Fields expect;
};

class FormParserCases : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormParserCases, ParsesOrRefuses) {
    const FormCase& c = GetParam();
    FormParser::Fields out;
    std::string error;
    EXPECT_EQ(FormParser::parse(c.body, out, error), c.ok) << error;
    if (c.ok) EXPECT_EQ(out, c.expect);
    else EXPECT_FALSE(error.empty());
}

// In `escapes_and_plus` a bare plus becomes a space while %2B stays a plus, and %3D does not split
// the pair again, which gives "a#b=c d+".
INSTANTIATE_TEST_SUITE_P(
    Bodies, FormParserCases,
    ::testing::Values(
        FormCase{"empty", "", true, {}},
        FormCase{"plain", "a=1&b=two", true, {{"a", "1"}, {"b", "two"}}},
        FormCase{"escapes_and_plus", "t=a%23b%3Dc+d%2B", true, {{"t", "a#b=c d+"}}},
        FormCase{"utf8_value", "n=%C5%BC%C3%B3%C5%82w", true, {{"n", "\xC5\xBC\xC3\xB3\xC5\x82w"}}},
        FormCase{"no_value", "flag", true, {{"flag", ""}}},
        FormCase{"empty_pairs", "&a=1&&b=2&", true, {{"a", "1"}, {"b", "2"}}},
        FormCase{"base64_value", "e=ab%2Fc%2B%3D%3D", true, {{"e", "ab/c+=="}}},
        FormCase{"twice", "a=1&a=2", false, {}},
        FormCase{"bad_escape", "a=%G1", false, {}},
        FormCase{"cut_escape", "a=%4", false, {}},
        FormCase{"bad_key", "a%20b=1", false, {}},
        FormCase{"empty_key", "=1", false, {}},
        FormCase{"not_utf8", "a=%FF%FE", false, {}},
        FormCase{"overlong_utf8", "a=%C0%AF", false, {}},
        FormCase{"surrogate", "a=%ED%A0%80", false, {}},
        FormCase{"long_key", std::string(33, 'k') + "=1", false, {}},
        FormCase{"long_value", "a=" + std::string(8 * 1024 + 1, 'x'), false, {}},
        FormCase{"too_many", [] {
                     // Builds k0=1& to k24=1&: the 25 keys differ and a trailing & is accepted
                     // elsewhere, so the number of fields is what gets refused.
                     std::string b;
                     for (int i = 0; i < 25; ++i) b += "k" + std::to_string(i) + "=1&";
                     return b;
                 }(), false, {}},
        FormCase{"too_big", std::string(16 * 1024 + 1, 'a'), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
