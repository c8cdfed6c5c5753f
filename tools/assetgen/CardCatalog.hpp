#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

// One card of cards.xml, as far as the artwork and the voices need it.
struct CardInfo {
    std::string id;
    std::string sex;
    int attack = 0;
    int health = 0;
    int points = 0;
    int unlock = 0;
    std::array<std::string, 2> name;   // [0] Polish, [1] English
    std::array<std::string, 2> desc;
    // counts[language 0/1][kind s, f, a, e]
    std::array<std::array<int, 4>, 2> counts{};

    // 1-5 characters (a-e), 6 weapons (w), 7 special cards (z), 0 anything else.
    int category() const;
    bool isCharacter() const { int c = category(); return c >= 1 && c <= 5; }
    // Variants to make for a kind, over both languages (weapon and special sounds have no
    // language folder, so one set serves both).
    int sharedCount(int kind) const;
};

// Reads the card list. A missing or broken file gives an empty catalogue and an error text.
class CardCatalog {
public:
    static constexpr std::array<char, 4> kKinds{'s', 'f', 'a', 'e'};

    bool load(const std::filesystem::path& file);
    const std::vector<CardInfo>& cards() const { return cards_; }
    const CardInfo* find(const std::string& id) const;
    const std::string& error() const { return error_; }

private:
    std::vector<CardInfo> cards_;
    std::string error_;
};
