#include "core/AppXML.hpp"

#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"
#include "runtime/FileLoader.hpp"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <set>

namespace {

constexpr const char* kTag = "AppXML";

// Reads an unsigned number; a missing attribute is 0, text that is no unsigned number is 0 and logged.
unsigned number(const pugi::xml_node& card, const char* attr, const std::string& id) {
    pugi::xml_attribute a = card.attribute(attr);
    if (!a) return 0;
    std::string_view s = a.value();
    unsigned v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        Jux::traceCS(kTag, "card " + id + ": " + attr + " is no unsigned number, read as 0:", s);
        return 0;
    }
    return v;
}

} // namespace

AppXML::AppXML(Main& m) : main_(m), alive_(std::make_shared<bool>(true)) {
    if (!main_.env.files) {
        fail("no packaged-file loader");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    main_.env.files->load(
        kFile,
        [this, alive](const std::vector<unsigned char>& bytes) {
            if (alive.expired()) return;
            if (processXML(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) &&
                main_.initStep == 4)
                main_.nextInit();
        },
        [this, alive](const std::string& reason) {
            if (alive.expired()) return;
            fail(std::string(kFile) + " cannot be read: " + reason);
        });
}

AppXML::~AppXML() = default;

void AppXML::fail(const std::string& reason) {
    state_ = State::Failed;
    error_ = reason;
    Jux::traceCS(kTag, reason);
    if (onFailed) onFailed(reason);
}

std::string AppXML::failureMessage(unsigned lng) {
    if (lng == 1) return "Nie udało się wczytać listy kart.\nZainstaluj grę ponownie.";
    return "The card list could not be read.\nPlease reinstall the game.";
}

bool AppXML::processXML(std::string_view xml) {
    if (state_ == State::Loaded) return true;
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration,
                                                 pugi::encoding_utf8);
    if (!res) {
        fail(std::string(kFile) + " is not well-formed XML (" + res.description() + " at byte " +
             std::to_string(res.offset) + ")");
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "cards") != 0) {
        fail(std::string(kFile) + ": the root element is <" + root.name() + ">, not <cards>");
        return false;
    }
    const unsigned lng = main_.so ? main_.so->lng() : main_.lngOS;
    const bool pl = lng == 1;
    std::vector<Card> cards;
    std::string fingerprint;
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        if (std::strcmp(n.name(), "card") != 0) {
            Jux::traceCS(kTag, "ignored element", std::string("<") + n.name() + ">");
            continue;
        }
        Card c;
        c.sId = n.attribute("sId").value();
        if (!isWellFormedId(c.sId)) {
            Jux::traceCS(kTag, "ignored a card with a malformed id:", c.sId);
            continue;
        }
        c.sex = n.attribute("sex").value();
        for (const char* a : {"sId", "sex", "attack", "health", "points", "unlock"}) fingerprint += n.attribute(a).value();
        c.attack = number(n, "attack", c.sId);
        c.health = number(n, "health", c.sId);
        c.points = number(n, "points", c.sId);
        c.unlock = number(n, "unlock", c.sId);
        c.desc = n.attribute(pl ? "desc1" : "desc2").value();
        c.sfxS = number(n, pl ? "sfxS1" : "sfxS2", c.sId);
        c.sfxF = number(n, pl ? "sfxF1" : "sfxF2", c.sId);
        c.sfxA = number(n, pl ? "sfxA1" : "sfxA2", c.sId);
        c.sfxE = number(n, pl ? "sfxE1" : "sfxE2", c.sId);
        cards.push_back(std::move(c));
    }
    if (cards.empty()) {
        fail(std::string(kFile) + " holds no cards");
        return false;
    }
    std::set<std::string, std::less<>> ids;
    for (const Card& c : cards) ids.insert(c.sId);
    for (const std::string& id : ruleIds())
        if (!ids.count(id)) Jux::traceCS(kTag, "the card list lacks card", id);
    cards_ = std::move(cards);
    forConfirm_ = std::move(fingerprint);
    state_ = State::Loaded;
    return true;
}

unsigned AppXML::category(std::string_view sId) {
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

bool AppXML::isWellFormedId(std::string_view s) {
    if (s.size() < 2 || s.size() > 4 || s[0] < 'a' || s[0] > 'z') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

const std::vector<std::string>& AppXML::ruleIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        auto range = [&](char l, int from, int to) {
            for (int i = from; i <= to; ++i) v.push_back(std::string(1, l) + std::to_string(i));
        };
        range('a', 1, 10);
        range('b', 1, 9);
        range('c', 1, 10);
        range('d', 1, 2);
        range('d', 4, 8);
        range('e', 1, 10);
        range('w', 1, 14);
        range('z', 1, 19);
        return v;
    }();
    return ids;
}

std::vector<std::string> AppXML::getSId(unsigned l) const {
    std::vector<std::string> out;
    if (l < 1 || l > 7) return out;
    for (const Card& c : cards_)
        if (category(c.sId) == l) out.push_back(c.sId);
    return out;
}

const AppXML::Card* AppXML::find(std::string_view sId) const {
    for (const Card& c : cards_)
        if (c.sId == sId) return &c;
    return nullptr;
}

std::string AppXML::getCardSex(std::string_view id) const {
    const Card* c = find(id);
    return c ? c->sex : std::string("a");
}
unsigned AppXML::getCardAttack(std::string_view id) const { const Card* c = find(id); return c ? c->attack : 0; }
unsigned AppXML::getCardHealth(std::string_view id) const { const Card* c = find(id); return c ? c->health : 0; }
unsigned AppXML::getCardPoints(std::string_view id) const { const Card* c = find(id); return c ? c->points : 0; }
unsigned AppXML::getCardUnlock(std::string_view id) const { const Card* c = find(id); return c ? c->unlock : 0; }
std::string AppXML::getCardDesc(std::string_view id) const { const Card* c = find(id); return c ? c->desc : std::string(); }
unsigned AppXML::getCardSfxS(std::string_view id) const { const Card* c = find(id); return c ? c->sfxS : 0; }
unsigned AppXML::getCardSfxF(std::string_view id) const { const Card* c = find(id); return c ? c->sfxF : 0; }
unsigned AppXML::getCardSfxA(std::string_view id) const { const Card* c = find(id); return c ? c->sfxA : 0; }
unsigned AppXML::getCardSfxE(std::string_view id) const { const Card* c = find(id); return c ? c->sfxE : 0; }
