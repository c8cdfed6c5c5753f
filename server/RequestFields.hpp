#pragma once
// Typed, checked reading of one request: its form fields, and the address it came from. Every
// reader throws Refusal when the field is missing or out of its form.
#include "FormParser.hpp"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

class CryptoCode;

namespace kvserver {

struct Refusal : std::runtime_error {
    Refusal(int httpStatus, const std::string& why) : std::runtime_error(why), status(httpStatus) {}
    int status;
};

class RequestFields {
public:
    RequestFields(const FormParser::Fields& fields, const CryptoCode& cipher, std::string_view clientAddress = {})
        : fields_(fields), cipher_(cipher), clientAddress_(clientAddress) {}

    const std::string& clientAddress() const { return clientAddress_; }

    bool has(const std::string& name) const { return fields_.count(name) != 0; }
    // Printable text (no control characters) of at most `maxBytes` bytes; empty allowed when `minBytes` is 0.
    std::string text(const std::string& name, size_t maxBytes, size_t minBytes = 0) const;
    // Decimal digits only, within [min, max].
    uint64_t number(const std::string& name, uint64_t min, uint64_t max) const;
    bool flag(const std::string& name) const;  // "1" or "0"
    std::string oneOf(const std::string& name, std::initializer_list<const char*> allowed) const;
    // A six-character player code; `allowClear` also takes "clear", the code of a player without one.
    std::string playerCode(const std::string& name, bool allowClear = false) const;
    // The deciphered text of an enciphered field; refused when it cannot be deciphered or is empty.
    std::string deciphered(const std::string& name, size_t maxBytes) const;

    static bool isPlayerCode(const std::string& s);
    static bool isDecimal(const std::string& s, size_t maxDigits = 19);

private:
    const std::string& raw(const std::string& name) const;
    const FormParser::Fields& fields_;
    const CryptoCode& cipher_;
    std::string clientAddress_;
};

} // namespace kvserver
