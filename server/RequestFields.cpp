/*
 * Turns the raw strings of a request's form into checked values, refusing with status 400 at the
 * first thing wrong. Each reader fetches its field through raw(), so a missing field is refused
 * alike everywhere, and then applies its own check. The fields and the cipher are held by
 * reference and must outlive the object.
 */
#include "RequestFields.hpp"

#include "core/CryptoCode.hpp"
#include "core/PlayerCode.hpp"

namespace kvserver {

const std::string& RequestFields::raw(const std::string& name) const {
    auto it = fields_.find(name);
    if (it == fields_.end()) throw Refusal(400, "missing field " + name);
    return it->second;
}

std::string RequestFields::text(const std::string& name, size_t maxBytes, size_t minBytes) const {
    const std::string& v = raw(name);
    if (v.size() > maxBytes) throw Refusal(400, "field too long: " + name);
    if (v.size() < minBytes) throw Refusal(400, "field empty: " + name);
    // Unsigned, so that UTF-8 bytes from 0x80 up do not count as negative and fall below 0x20.
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F) throw Refusal(400, "control character in field " + name);
    return v;
}

// Nineteen digits, the default, reach 9999999999999999999 at most, which fits uint64_t, so
// std::stoull in number() cannot overflow.
bool RequestFields::isDecimal(const std::string& s, size_t maxDigits) {
    if (s.empty() || s.size() > maxDigits) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

uint64_t RequestFields::number(const std::string& name, uint64_t min, uint64_t max) const {
    const std::string& v = raw(name);
    if (!isDecimal(v)) throw Refusal(400, "field not a number: " + name);
    const uint64_t n = std::stoull(v);
    if (n < min || n > max) throw Refusal(400, "field out of range: " + name);
    return n;
}

bool RequestFields::flag(const std::string& name) const {
    const std::string& v = raw(name);
    if (v == "1") return true;
    if (v == "0") return false;
    throw Refusal(400, "field not a flag: " + name);
}

std::string RequestFields::oneOf(const std::string& name, std::initializer_list<const char*> allowed) const {
    const std::string& v = raw(name);
    for (const char* a : allowed)
        if (v == a) return v;
    throw Refusal(400, "field has an unknown value: " + name);
}

bool RequestFields::isPlayerCode(const std::string& s) { return PlayerCode::isValid(s); }

std::string RequestFields::playerCode(const std::string& name, bool allowClear) const {
    const std::string& v = raw(name);
    if (isPlayerCode(v) || (allowClear && v == "clear")) return v;
    throw Refusal(400, "field not a player code: " + name);
}

std::string RequestFields::deciphered(const std::string& name, size_t maxBytes) const {
    const std::string& v = raw(name);
    // Base64 of a cipher text: 4/3 of the plain bytes and one padding block at most
    if (v.size() > (maxBytes + 8) * 4 / 3 + 4) throw Refusal(400, "field too long: " + name);
    std::string plain = cipher_.decrypt(v);
    // An empty result counts as a failure, so an enciphered empty text is refused too.
    if (plain.empty()) throw Refusal(400, "field cannot be deciphered: " + name);
    // The check before deciphering is only rough: a limit of 16 lets (16 + 8) * 4 / 3 + 4 = 36
    // characters through.
    if (plain.size() > maxBytes) throw Refusal(400, "field too long: " + name);
    for (unsigned char c : plain)
        if (c < 0x20 || c == 0x7F) throw Refusal(400, "control character in field " + name);
    return plain;
}

} // namespace kvserver
