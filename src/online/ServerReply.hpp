#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One JSON reply of the game server, read leniently: keys may come as texts or numbers, and a value
// that is missing or of another kind reads as the empty text or 0. Nothing here throws.
class ServerReply {
public:
    static constexpr size_t kMaxBody = 256 * 1024;  // larger bodies are refused unread
    static constexpr size_t kMaxDepth = 16;         // deeper nesting is refused

    // The body as a JSON object; nullopt (with the reason in `why`) for anything else.
    static std::optional<ServerReply> parse(std::string_view body, std::string* why = nullptr);

    bool has(const std::string& key) const;
    // A text as it stands, a number in decimal (integers without a fraction), else "".
    std::string text(const std::string& key) const;
    // An unsigned number from a JSON number or a text of decimal digits; missing, negative,
    // fractional text, non-numeric or above 2^32 - 1 reads as 0. A JSON number with a fraction is cut.
    unsigned number(const std::string& key) const;
    // A whole number from a JSON integer, an integral JSON real or a text of digits; else nullopt.
    std::optional<int64_t> integer(const std::string& key) const;
    // True only for the JSON text "true" (a JSON true is not the text).
    bool isTextTrue(const std::string& key) const { return isText(key) && text(key) == "true"; }
    bool isText(const std::string& key) const;

    const nlohmann::json& json() const { return j_; }

    // The unsigned reading of a text alone (as `number` reads texts).
    static unsigned unsignedOf(std::string_view s);

private:
    explicit ServerReply(nlohmann::json j) : j_(std::move(j)) {}
    const nlohmann::json* find(const std::string& key) const;
    nlohmann::json j_;
};
