#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace rt {
class FileLoader;
}

// The words of the megaphone's messages in both languages, read once from the packaged
// "megaphone.json" ({"7": ["Polish", "English"], ...}). Until the file is read, or when it cannot
// be used, every message has no words: its cloud shows none, its recording still plays.
class MegaphoneTexts {
public:
    static constexpr const char* kFile = "megaphone.json";
    static constexpr size_t kMaxText = 120;  // bytes of one message's words

    MegaphoneTexts() = default;
    // Starts reading the file through the packaged-file loader (none: nothing is read).
    explicit MegaphoneTexts(rt::FileLoader* files);

    // Takes the file's text; false (logged, nothing kept) when it is no usable table of messages.
    bool parse(std::string_view json);
    // The words of message nr in a language (1 Polish, else English); empty when unknown.
    std::string text(unsigned nr, unsigned lng) const;
    bool loaded() const { return !texts_.empty(); }

private:
    std::map<unsigned, std::array<std::string, 2>> texts_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
