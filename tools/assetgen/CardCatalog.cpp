/*
 * Reads the card XML into a list of CardInfo and looks cards up by id. load replaces the whole
 * list and fills in missing names, so later readers need no fallback of their own. The category is
 * not stored but worked out from the id on request.
 */
#include "CardCatalog.hpp"

#include "duel/CardCatalogue.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>

namespace {

// A missing attribute reads as empty text and gives 0, as do negative, overflowing and non-numeric
// values. Parsing stops at the first non-digit, so "12x" gives 12.
int readInt(const pugi::xml_node& n, const char* attr) {
    const char* text = n.attribute(attr).value();
    int v = 0;
    const char* end = text + std::char_traits<char>::length(text);
    auto [p, ec] = std::from_chars(text, end, v);
    return (ec == std::errc() && v >= 0) ? v : 0;
}

// The first of the candidate attributes that the element carries.
std::string readText(const pugi::xml_node& n, std::initializer_list<const char*> attrs) {
    for (const char* a : attrs) {
        pugi::xml_attribute at = n.attribute(a);
        if (at && *at.value()) return at.value();
    }
    return {};
}

}  // namespace

// the game's own rule, so the pictures' colours follow the categories the rules read
int CardInfo::category() const { return static_cast<int>(CardCatalogue::category(id)); }

// Takes the larger count, not the sum: 3 and 5 give 5. kind must be 0 to 3.
int CardInfo::sharedCount(int kind) const { return std::max(counts[0][kind], counts[1][kind]); }

bool CardCatalog::load(const std::filesystem::path& file) {
    // Cleared before parsing, so a failed load leaves no cards from an earlier one.
    cards_.clear();
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_file(file.c_str());
    if (!res) {
        error_ = file.string() + ": " + res.description();
        return false;
    }
    for (pugi::xml_node n : doc.child("cards").children("card")) {
        CardInfo c;
        c.id = n.attribute("sId").value();
        // Cards without an id are left out; repeated ids are kept, and find returns the first.
        if (c.id.empty()) continue;
        c.sex = n.attribute("sex").value();
        c.attack = readInt(n, "attack");
        c.health = readInt(n, "health");
        c.points = readInt(n, "points");
        c.unlock = readInt(n, "unlock");
        c.name[0] = readText(n, {"name1", "namePl", "sName1", "title1"});
        c.name[1] = readText(n, {"name2", "nameEn", "sName2", "title2"});
        c.desc[0] = n.attribute("desc1").value();
        c.desc[1] = n.attribute("desc2").value();
        // Rows are the languages; columns follow the order of kKinds: s, f, a, e.
        static constexpr const char* kAttr[2][4] = {{"sfxS1", "sfxF1", "sfxA1", "sfxE1"},
                                                    {"sfxS2", "sfxF2", "sfxA2", "sfxE2"}};
        for (int l = 0; l < 2; ++l)
            for (int k = 0; k < 4; ++k) c.counts[l][k] = readInt(n, kAttr[l][k]);
        // The order matters: the second name falls back to the first, which by then is at least
        // the id.
        if (c.name[0].empty()) c.name[0] = c.id;
        if (c.name[1].empty()) c.name[1] = c.name[0];
        cards_.push_back(std::move(c));
    }
    error_.clear();
    return true;
}

// The pointer leads into cards_, so it is valid only until the next load; an unknown id gives
// nullptr.
const CardInfo* CardCatalog::find(const std::string& id) const {
    auto it = std::find_if(cards_.begin(), cards_.end(), [&](const CardInfo& c) { return c.id == id; });
    return it == cards_.end() ? nullptr : &*it;
}
