#pragma once
// Strict reader of an application/x-www-form-urlencoded body.
#include <map>
#include <string>
#include <string_view>

namespace kvserver {

struct FormLimits {
    size_t maxBody = 16 * 1024;
    size_t maxFields = 24;
    size_t maxKey = 32;
    size_t maxValue = 8 * 1024;  // decoded bytes
};

class FormParser {
public:
    using Fields = std::map<std::string, std::string, std::less<>>;

    // Fills `out` and returns true, or returns false with the reason in `error`. Refused: a body
    // over the limits, a key that is empty or not [A-Za-z0-9_], a key given twice, a broken "%"
    // escape, and a value that is not UTF-8. "+" is a space.
    static bool parse(std::string_view body, Fields& out, std::string& error, const FormLimits& limits = {});
    static bool isUtf8(std::string_view s);
};

} // namespace kvserver
