#pragma once
#include "Colour.hpp"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Colours and labels of one card category (1-5 character levels, 6 weapons, 7 special cards).
struct CategoryStyle {
    Colour main{0.5, 0.5, 0.5}, light{0.8, 0.8, 0.8}, dark{0.2, 0.2, 0.2};
    Colour accent{0.9, 0.5, 0.1};  // details drawn on the category's colour
    std::array<std::string, 2> name;  // Polish, English
};

// Optional touches to a character's generated look.
struct LookHint {
    std::optional<bool> shades, glasses, beard, moustache, angry;
    std::optional<int> headwear, hairStyle, mouth;
    std::optional<Colour> hairColour;
    std::string prop;  // a glyph the figure holds
};

struct MegaphoneMessage {
    int number = 0;
    std::array<std::string, 2> text;  // spoken words per language (empty for an effect)
    std::string effect;               // a synthesized sound instead of words
    std::array<std::string, 2> label; // what the cloud of an effect shows, per language
    // The words the message's cloud shows in a language (0 Polish, 1 English).
    const std::string& shown(int lang) const { return effect.empty() ? text[lang] : label[lang]; }
};

// The committed description of every generated asset that is not derived from cards.xml:
// palettes, texts to speak, labels drawn into pictures.
class Manifest {
public:
    bool load(const std::filesystem::path& file);
    const std::string& error() const { return error_; }

    const CategoryStyle& category(int c) const;
    // A text of the "labels" table in language index 0 (Polish) or 1 (English).
    const std::string& label(const std::string& key, int lang) const;
    std::string glyphFor(const std::string& cardId) const;
    // A card's name when the card list has none; empty when the manifest has none either.
    std::string nameFor(const std::string& cardId, int lang) const;
    LookHint lookFor(const std::string& cardId) const;
    // Voice lines for a figure sex ("m", "f", "a", "o") and kind ('s', 'f', 'a', 'e').
    const std::vector<std::string>& voiceLines(int lang, const std::string& sex, char kind) const;

    std::map<int, CategoryStyle> categories;
    std::map<std::string, std::array<std::string, 2>> labels;
    std::map<std::string, std::string> glyphs;
    std::map<std::string, std::array<std::string, 2>> names;
    std::map<std::string, LookHint> looks;
    std::array<std::map<std::string, std::map<char, std::vector<std::string>>>, 2> voices;
    std::vector<MegaphoneMessage> megaphone;
    std::map<std::string, std::string> tutorialCards;

private:
    std::string error_;
};
