/*
 * Turns a reply body into a JSON object within fixed limits and reads its fields whatever type the
 * server chose. parse refuses by size, nesting, syntax and top-level type, and gives an object
 * only when all four pass. The readers share find for missing keys and digits for numbers sent as
 * text. number folds every unusable value into 0, while integer keeps it apart as nullopt.
 */
#include "online/ServerReply.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::optional<uint64_t> digits(std::string_view s) {
    // Nineteen digits always fit in 64 bits, so longer texts are refused without parsing.
    if (s.empty() || s.size() > 19) return std::nullopt;
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character that is not a digit, so "12x" yields 12 but ends
    // early and is refused. A sign or a leading space fails too.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}


} // namespace

std::optional<ServerReply> ServerReply::parse(std::string_view body, std::string* why) {
    auto refuse = [why](const char* reason) -> std::optional<ServerReply> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (body.size() > kMaxBody) return refuse("reply too large");
    // a depth callback stops hostile nesting before it costs the parser's stack
    size_t depth = 0;
    bool tooDeep = false;
    nlohmann::json::parser_callback_t cb = [&](int, nlohmann::json::parse_event_t e, nlohmann::json&) {
        if (e == nlohmann::json::parse_event_t::object_start || e == nlohmann::json::parse_event_t::array_start) {
            // The outer object is level 1, so 16 levels pass and the 17th sets the flag.
            if (++depth > kMaxDepth) tooDeep = true;
        } else if (e == nlohmann::json::parse_event_t::object_end || e == nlohmann::json::parse_event_t::array_end) {
            if (depth) --depth;
        }
        return !tooDeep;
    };
    nlohmann::json j = nlohmann::json::parse(body.begin(), body.end(), cb, false);
    // Tested before is_discarded, because the refusing callback also leaves a discarded value and
    // the reason would read "not JSON".
    if (tooDeep) return refuse("reply nested too deeply");
    if (j.is_discarded()) return refuse("not JSON");
    if (!j.is_object()) return refuse("not a JSON object");
    return ServerReply(std::move(j));
}

// The pointer leads into j_ and is valid only as long as this reply is.
const nlohmann::json* ServerReply::find(const std::string& key) const {
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
}

bool ServerReply::has(const std::string& key) const { return find(key) != nullptr; }

bool ServerReply::isText(const std::string& key) const {
    const auto* v = find(key);
    return v && v->is_string();
}

std::string ServerReply::text(const std::string& key) const {
    const auto* v = find(key);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    // is_number_integer is also true for unsigned values, so the unsigned case comes first to keep
    // those above the int64_t range intact.
    if (v->is_number_unsigned()) return std::to_string(v->get<uint64_t>());
    if (v->is_number_integer()) return std::to_string(v->get<int64_t>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // 12.0 gives "12", while 12.5 is written as it is. Below 1e15 a double holds whole numbers
        // exactly.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
        return v->dump();
    }
    return {};
}

unsigned ServerReply::unsignedOf(std::string_view s) {
    auto v = digits(s);
    // "4294967295" is returned, "4294967296" gives 0.
    if (!v || *v > std::numeric_limits<unsigned>::max()) return 0;
    return static_cast<unsigned>(*v);
}

unsigned ServerReply::number(const std::string& key) const {
    const auto* v = find(key);
    if (!v) return 0;
    if (v->is_string()) return unsignedOf(v->get_ref<const std::string&>());
    if (v->is_number_unsigned()) {
        const uint64_t u = v->get<uint64_t>();
        return u > std::numeric_limits<unsigned>::max() ? 0 : static_cast<unsigned>(u);
    }
    if (v->is_number_integer()) {
        const int64_t i = v->get<int64_t>();
        return i < 0 || i > static_cast<int64_t>(std::numeric_limits<unsigned>::max()) ? 0 : static_cast<unsigned>(i);
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Checked before the cast, since converting a double outside the target range is
        // undefined. 3.9 becomes 3, although the text "3.9" reads as 0.
        if (!std::isfinite(d) || d < 0 || d > std::numeric_limits<unsigned>::max()) return 0;
        return static_cast<unsigned>(d);
    }
    return 0;
}

// Wide enough for millisecond stamps, which number() would turn into 0. Negative values are
// accepted from JSON numbers but not from texts.
std::optional<int64_t> ServerReply::integer(const std::string& key) const {
    const auto* v = find(key);
    if (!v) return std::nullopt;
    if (v->is_string()) {
        auto d = digits(v->get_ref<const std::string&>());
        // A text of 19 digits can still exceed the int64_t maximum.
        if (!d || *d > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(*d);
    }
    if (v->is_number_unsigned()) {
        const uint64_t u = v->get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v->is_number_integer()) return v->get<int64_t>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // The limit lies just under 2^53, up to which a double represents every whole number.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
    }
    return std::nullopt;
}
