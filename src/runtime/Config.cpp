/*
 * Collects settings as text by key and answers lookups from them, with environment variables mixed
 * in at two points. Loading a file lets the environment replace each value before it is stored,
 * while a lookup asks the environment only for a key that has no stored value. Numbers are
 * therefore parsed anew from text at each request.
 */
#include "runtime/Config.hpp"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rt {

namespace {

std::string envName(const std::string& key) {
    std::string n = "KOLVENA_";
    // Both "ui.scale" and "ui-scale" become KOLVENA_UI_SCALE, so such keys share one variable. The
    // unsigned type matters, as isalnum and toupper are undefined for negative values.
    for (unsigned char c : key) n += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    return n;
}

std::optional<std::string> envValue(const std::string& key) {
    const char* v = std::getenv(envName(key).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

}  // namespace

bool Config::loadFile(const std::string& path, std::string* error) {
    auto setError = [error](std::string e) {
        if (error) *error = std::move(e);
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return setError("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();

    // With exceptions turned off, a syntax error comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) return setError(path + ": not valid JSON");
    if (!doc.is_object()) return setError(path + ": expected an object of \"key\": value pairs");

    // Gathered apart from values_, so an unsupported value late in the file leaves the earlier
    // settings untouched.
    std::map<std::string, std::string> read;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string())
            read[key] = value.get<std::string>();
        else if (value.is_boolean())
            read[key] = value.get<bool>() ? "true" : "false";
        else if (value.is_number())
            read[key] = value.dump();
        else
            return setError(path + ": \"" + key + "\" must be a text, a number or true/false");
    }
    // The environment wins over the file; set() afterwards wins over both.
    for (auto& [key, value] : read) {
        if (auto env = envValue(key)) value = *env;
        values_[key] = std::move(value);
    }
    return true;
}

std::optional<std::string> Config::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it != values_.end()) return it->second;
    return envValue(key);
}

std::string Config::getOr(const std::string& key, const std::string& fallback) const {
    return get(key).value_or(fallback);
}

double Config::getNumber(const std::string& key, double fallback) const {
    auto v = get(key);
    if (!v || v->empty()) return fallback;
    double out = 0.0;
    const char* first = v->data();
    const char* last = first + v->size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    // The whole text must be a number: "12.5" gives 12.5, while "12px" stops at the p and gives
    // the fallback.
    if (ec != std::errc() || ptr != last) return fallback;
    return out;
}

} // namespace rt
