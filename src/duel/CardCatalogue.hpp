#pragma once
#include <string>
#include <string_view>
#include <vector>

// The card list (the packaged "cards.xml") as the rules read it: every card's values by id, in
// file order. Descriptions and voice counts are those of the language it was read in.
class CardCatalogue {
public:
    static constexpr const char* kFile = "cards.xml";

    struct Card {
        std::string sId, sex;
        unsigned attack = 0, health = 0, points = 0, unlock = 0;
        std::string desc;
        unsigned sfxS = 0, sfxF = 0, sfxA = 0, sfxE = 0;
    };

    // What reading a card list found: why it cannot be used ("" when it can), and notes on what
    // was left out or read as 0, in file order.
    struct Reading {
        std::string error;
        std::vector<std::string> notes;
        explicit operator bool() const { return error.empty(); }
    };
    // Reads the list's text in Polish (`polish`) or English. A usable list replaces the cards; an
    // unusable one leaves the catalogue as it was.
    Reading parse(std::string_view xml, bool polish);

    // Card category by the id's first letter: a-e 1-5, w 6, z 7, anything else 0.
    static constexpr unsigned category(std::string_view sId) {
        if (sId.empty()) return 0;
        switch (sId[0]) {
        case 'a': return 1;
        case 'b': return 2;
        case 'c': return 3;
        case 'd': return 4;
        case 'e': return 5;
        case 'w': return 6;
        case 'z': return 7;
        default: return 0;
        }
    }
    // A letter a-z followed by 1-3 digits.
    static constexpr bool isWellFormedId(std::string_view s) {
        if (s.size() < 2 || s.size() > 4 || s[0] < 'a' || s[0] > 'z') return false;
        for (size_t i = 1; i < s.size(); ++i)
            if (s[i] < '0' || s[i] > '9') return false;
        return true;
    }
    // The ids that the rules of the game name.
    static const std::vector<std::string>& ruleIds();

    // The card of an id (the first of a duplicate), or null.
    const Card* find(std::string_view sId) const;
    bool has(std::string_view sId) const { return find(sId) != nullptr; }
    const std::vector<Card>& cards() const { return cards_; }
    // The ids of one category in file order; none for a category outside 1-7.
    std::vector<std::string> idsOf(unsigned category) const;
    // sId, sex, attack, health, points, unlock of every card in file order, as written.
    const std::string& forConfirm() const { return forConfirm_; }

private:
    std::vector<Card> cards_;
    std::string forConfirm_;
};
