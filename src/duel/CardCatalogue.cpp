/*
 * Turns the text of the card list into a vector of cards and answers lookups by scanning it. parse
 * works on local variables and stores them in its last steps, so a failure on the way leaves the
 * earlier cards and fingerprint in force. Problems with a single card or value become notes and
 * reading goes on, while a problem with the whole list becomes the error that makes the Reading
 * false.
 */
#include "duel/CardCatalogue.hpp"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <set>

namespace {

// A note of two parts, as a log line joins them: the second after a space, when there is one.
std::string note(std::string text, std::string_view detail) {
    if (!detail.empty()) text.append(" ").append(detail);
    return text;
}

// Reads an unsigned number; a missing attribute is 0, text that is no unsigned number is 0 and noted.
unsigned number(const pugi::xml_node& card, const char* attr, const std::string& id, std::vector<std::string>& notes) {
    // The whole text must be digits that fit an unsigned. "12" gives 12, while "7a" stops before
    // the end, "-3" and " 7" do not start with a digit, and a number too large reports an error;
    // all of these are noted and read as 0.
    pugi::xml_attribute a = card.attribute(attr);
    if (!a) return 0;
    std::string_view s = a.value();
    unsigned v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        notes.push_back(note("card " + id + ": " + attr + " is no unsigned number, read as 0:", s));
        return 0;
    }
    return v;
}

} // namespace

CardCatalogue::Reading CardCatalogue::parse(std::string_view xml, bool pl) {
    Reading out;
    pugi::xml_document doc;
    // The buffer is copied by pugixml, so the view needs no terminating zero. The declaration is
    // kept as a node of its own, which document_element passes over.
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration,
                                                 pugi::encoding_utf8);
    if (!res) {
        out.error = std::string(kFile) + " is not well-formed XML (" + res.description() + " at byte " +
                    std::to_string(res.offset) + ")";
        return out;
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "cards") != 0) {
        out.error = std::string(kFile) + ": the root element is <" + root.name() + ">, not <cards>";
        return out;
    }
    std::vector<Card> cards;
    std::string fingerprint;
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        if (std::strcmp(n.name(), "card") != 0) {
            out.notes.push_back(note("ignored element", std::string("<") + n.name() + ">"));
            continue;
        }
        Card c;
        c.sId = n.attribute("sId").value();
        if (!isWellFormedId(c.sId)) {
            out.notes.push_back(note("ignored a card with a malformed id:", c.sId));
            continue;
        }
        c.sex = n.attribute("sex").value();
        // Takes the raw text, not the parsed numbers: an attack of "05" adds "05" though the card
        // gets 5. It runs after the id check, so rejected cards add nothing, and it leaves out the
        // description and voice counts, so both languages give the same string.
        for (const char* a : {"sId", "sex", "attack", "health", "points", "unlock"}) fingerprint += n.attribute(a).value();
        c.attack = number(n, "attack", c.sId, out.notes);
        c.health = number(n, "health", c.sId, out.notes);
        c.points = number(n, "points", c.sId, out.notes);
        c.unlock = number(n, "unlock", c.sId, out.notes);
        c.desc = n.attribute(pl ? "desc1" : "desc2").value();
        c.sfxS = number(n, pl ? "sfxS1" : "sfxS2", c.sId, out.notes);
        c.sfxF = number(n, pl ? "sfxF1" : "sfxF2", c.sId, out.notes);
        c.sfxA = number(n, pl ? "sfxA1" : "sfxA2", c.sId, out.notes);
        c.sfxE = number(n, pl ? "sfxE1" : "sfxE2", c.sId, out.notes);
        cards.push_back(std::move(c));
    }
    if (cards.empty()) {
        out.error = std::string(kFile) + " holds no cards";
        return out;
    }
    std::set<std::string, std::less<>> ids;
    for (const Card& c : cards) ids.insert(c.sId);
    // A missing rule card is only noted; the list is still used, so find can return null even for
    // an id from ruleIds.
    for (const std::string& id : ruleIds())
        if (!ids.count(id)) out.notes.push_back(note("the card list lacks card", id));
    // Replacing the vector invalidates pointers that find gave out earlier.
    cards_ = std::move(cards);
    forConfirm_ = std::move(fingerprint);
    return out;
}

const std::vector<std::string>& CardCatalogue::ruleIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        auto range = [&](char l, int from, int to) {
            for (int i = from; i <= to; ++i) v.push_back(std::string(1, l) + std::to_string(i));
        };
        range('a', 1, 10);
        range('b', 1, 9);
        range('c', 1, 10);
        range('d', 1, 2);
        // Both ends of a range are included, and "d3" is left out by splitting the d ids in two.
        range('d', 4, 8);
        range('e', 1, 10);
        range('w', 1, 14);
        range('z', 1, 19);
        return v;
    }();
    return ids;
}

std::vector<std::string> CardCatalogue::idsOf(unsigned l) const {
    std::vector<std::string> out;
    // Category 0 has to be refused here: an id such as "f1" is well-formed and has category 0, so
    // the loop would otherwise list it.
    if (l < 1 || l > 7) return out;
    for (const Card& c : cards_)
        if (category(c.sId) == l) out.push_back(c.sId);
    return out;
}

const CardCatalogue::Card* CardCatalogue::find(std::string_view sId) const {
    for (const Card& c : cards_)
        if (c.sId == sId) return &c;
    return nullptr;
}
