/*
 * Loads one JSON description into the public tables and answers lookups from them, each lookup
 * having its own fallback so that a missing entry is not an error. load() must run first; until
 * then every query gives its fallback. A parse error, a missing required table or a value of the
 * wrong type ends the load with false and a message in error_, while entries read before that
 * point stay in the tables. Language index 0 is Polish and any other value passed to a query
 * counts as 1, English.
 */
#include "Manifest.hpp"

#include <nlohmann/json.hpp>

#include <fstream>

using nlohmann::json;

namespace {

// Accepts three shapes: ["Tak", "Yes"] by position, {"pl": ..., "en": ...} by key, and a plain
// string, which serves both languages. A missing half stays empty, so ["Tak"] gives {"Tak", ""}; a
// number or null gives two empty strings.
std::array<std::string, 2> pair(const json& j) {
    std::array<std::string, 2> out;
    if (j.is_array()) {
        for (std::size_t i = 0; i < 2 && i < j.size(); ++i) out[i] = j[i].get<std::string>();
    } else if (j.is_object()) {
        out[0] = j.value("pl", "");
        out[1] = j.value("en", "");
    } else if (j.is_string()) {
        out[0] = out[1] = j.get<std::string>();
    }
    return out;
}

// The order is the language index used by voices and pair(), so it must stay Polish, then English.
constexpr const char* kLangKeys[2] = {"pl", "en"};

}  // namespace

bool Manifest::load(const std::filesystem::path& file) {
    std::ifstream f(file);
    if (!f) {
        error_ = "cannot read " + file.string();
        return false;
    }
    json j;
    try {
        j = json::parse(f);
        for (auto& [key, c] : j.at("categories").items()) {
            CategoryStyle s;
            s.main = Colour::parse(c.value("main", ""));
            s.light = Colour::parse(c.value("light", ""));
            s.dark = Colour::parse(c.value("dark", ""));
            s.accent = Colour::parse(c.value("accent", "#F57C00"));
            s.name = pair(c.at("name"));
            // A key that does not start with a number makes stoi throw, which fails the whole
            // load.
            categories[std::stoi(key)] = s;
        }
        for (auto& [key, v] : j.at("labels").items()) labels[key] = pair(v);
        // Optional tables are copied out first: a temporary's items() must not outlive it.
        const json glyphTable = j.value("glyphs", json::object());
        const json lookTable = j.value("looks", json::object());
        const json tutorialCardTable = j.value("tutorialCards", json::object());
        const json nameTable = j.value("names", json::object());
        for (auto& [key, v] : nameTable.items()) names[key] = pair(v);
        for (auto& [key, v] : glyphTable.items()) glyphs[key] = v.get<std::string>();
        for (auto& [key, v] : lookTable.items()) {
            LookHint h;
            // Each field is set only when its key is present, so an optional without a value means
            // "not stated", which differs from an explicit false or 0.
            if (v.contains("shades")) h.shades = v["shades"].get<bool>();
            if (v.contains("glasses")) h.glasses = v["glasses"].get<bool>();
            if (v.contains("beard")) h.beard = v["beard"].get<bool>();
            if (v.contains("moustache")) h.moustache = v["moustache"].get<bool>();
            if (v.contains("angry")) h.angry = v["angry"].get<bool>();
            if (v.contains("headwear")) h.headwear = v["headwear"].get<int>();
            if (v.contains("hair")) h.hairStyle = v["hair"].get<int>();
            if (v.contains("mouth")) h.mouth = v["mouth"].get<int>();
            if (v.contains("hairColour")) h.hairColour = Colour::parse(v["hairColour"].get<std::string>());
            h.prop = v.value("prop", "");
            looks[key] = h;
        }
        const json& vl = j.at("voiceLines");
        for (int l = 0; l < 2; ++l) {
            // Only the first character of a kind is kept as its key, so "s" and "start" would
            // share one slot and the one visited later would replace the other.
            for (auto& [sex, kinds] : vl.at(kLangKeys[l]).items())
                for (auto& [kind, lines] : kinds.items())
                    if (!kind.empty()) voices[l][sex][kind[0]] = lines.get<std::vector<std::string>>();
        }
        // Messages are appended in the order of the JSON keys, which sort as text ("10" comes
        // before "2"), so find one by its number and not by its position. A second load would
        // append them again.
        for (auto& [key, v] : j.at("megaphone").items()) {
            MegaphoneMessage m;
            m.number = std::stoi(key);
            // An object counts as an effect only if it has "effect"; one with just "pl" and "en"
            // is spoken text.
            if (v.is_object() && v.contains("effect")) {
                m.effect = v["effect"].get<std::string>();
                if (v.contains("label")) m.label = pair(v["label"]);
            } else {
                m.text = pair(v);
            }
            megaphone.push_back(m);
        }
        for (auto& [key, v] : tutorialCardTable.items()) tutorialCards[key] = v.get<std::string>();
    } catch (const std::exception& e) {
        error_ = file.string() + ": " + e.what();
        return false;
    }
    return true;
}

const CategoryStyle& Manifest::category(int c) const {
    auto it = categories.find(c);
    if (it != categories.end()) return it->second;
    static const CategoryStyle fallback;
    return fallback;
}

// An unknown key is returned as its own text. The reference is then to the caller's string, so it
// must not be kept longer than that string lives.
const std::string& Manifest::label(const std::string& key, int lang) const {
    auto it = labels.find(key);
    if (it != labels.end()) return it->second[lang == 0 ? 0 : 1];
    return key;
}

std::string Manifest::glyphFor(const std::string& cardId) const {
    auto it = glyphs.find(cardId);
    return it == glyphs.end() ? "star" : it->second;
}

std::string Manifest::nameFor(const std::string& cardId, int lang) const {
    auto it = names.find(cardId);
    return it == names.end() ? std::string() : it->second[lang == 0 ? 0 : 1];
}

LookHint Manifest::lookFor(const std::string& cardId) const {
    auto it = looks.find(cardId);
    return it == looks.end() ? LookHint{} : it->second;
}

// An unknown sex falls back to "m", but a known sex that lacks the kind gives an empty list
// without trying "m".
const std::vector<std::string>& Manifest::voiceLines(int lang, const std::string& sex, char kind) const {
    static const std::vector<std::string> none;
    const auto& bySex = voices[lang == 0 ? 0 : 1];
    auto it = bySex.find(sex);
    if (it == bySex.end()) it = bySex.find("m");
    if (it == bySex.end()) return none;
    auto k = it->second.find(kind);
    return k == it->second.end() ? none : k->second;
}
