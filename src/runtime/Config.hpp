#pragma once
#include <map>
#include <optional>
#include <string>

namespace rt {

// Settings read once from a JSON file of flat "key": value pairs; an environment variable
// KOLVENA_<KEY> (key upper-cased, non-alphanumerics as '_') overrides a file value and stands in
// for a key the file lacks; a value given with set() (a command-line option) wins over both.
class Config {
public:
    Config() = default;
    // Returns false (and keeps what it had) when the file cannot be read or parsed; `error` says why.
    bool loadFile(const std::string& path, std::string* error = nullptr);
    void set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    std::optional<std::string> get(const std::string& key) const;
    std::string getOr(const std::string& key, const std::string& fallback) const;
    double getNumber(const std::string& key, double fallback) const;

private:
    std::map<std::string, std::string> values_;
};

} // namespace rt
