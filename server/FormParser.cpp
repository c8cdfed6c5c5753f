/*
 * Turns a form body into a map of checked fields in one pass, stopping at the first bad one. The
 * body is cut at "&" and each pair at its first "=" before escapes are undone, so an escaped
 * separator stays inside its value. The key is decoded and checked ahead of the value, which lets
 * later error texts name it. Fields read before a refusal stay in the map, so it counts only when
 * the result is true.
 */
#include "FormParser.hpp"

#include <cstdint>

namespace kvserver {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool decode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the input: "%4" is refused since 0 + 2 >= 2, while "%41"
            // gives 4 * 16 + 1 = 65, "A".
            if (i + 2 >= in.size()) return false;
            const int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return true;
}

bool validKey(std::string_view k) {
    if (k.empty()) return false;
    for (char c : k) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

} // namespace

bool FormParser::isUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Index i + n is the sequence's last byte, so a cut-off one is refused before the loop
        // reads past the end. For E2 82 AC, n is 2 and cp grows from 0x2 to 0x82 to 0x20AC.
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // overlong forms, surrogates and values past U+10FFFF
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

bool FormParser::parse(std::string_view body, Fields& out, std::string& error, const FormLimits& limits) {
    out.clear();
    if (body.size() > limits.maxBody) {
        error = "body too large";
        return false;
    }
    size_t start = 0;
    std::string key, value;
    // An empty body still enters once, finds an empty pair and succeeds with no fields.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) {
            if (end == body.size()) break;
            continue;  // "a=1&&b=2" and a trailing "&" carry nothing
        }
        const size_t eq = pair.find('=');
        const std::string_view rawKey = pair.substr(0, eq);
        // A pair without "=" is a key with an empty value; "a=b=c" gives "b=c".
        const std::string_view rawValue = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        if (!decode(rawKey, key) || !validKey(key) || key.size() > limits.maxKey) {
            error = "malformed field name";
            return false;
        }
        if (!decode(rawValue, value)) {
            error = "malformed escape in field " + key;
            return false;
        }
        if (value.size() > limits.maxValue) {
            error = "field too long: " + key;
            return false;
        }
        if (!isUtf8(value)) {
            error = "field not UTF-8: " + key;
            return false;
        }
        // Compared after decoding, so "a=1&%61=2" counts as a repeat.
        if (out.count(key)) {
            error = "field given twice: " + key;
            return false;
        }
        // Tested before the insert: with the default limit of 24, the 25th field is refused.
        if (out.size() >= limits.maxFields) {
            error = "too many fields";
            return false;
        }
        out.emplace(key, value);
        if (end == body.size()) break;
    }
    return true;
}

} // namespace kvserver
