/*
 * Fills the settings from the config, places the cards of a hand from fixed pose tables and
 * answers the rule questions about weapons, throws and fields. Fixed rules are static and are
 * passed on to the duel classes, while isInstaKill, throwResult and backFields need an instance
 * because they draw from its Jux. They draw only on the paths that need chance, so an added or
 * dropped draw shifts the results of later ones. The Jux is held by reference and must outlive
 * this object.
 */
#include "core/CONST.hpp"

#include "core/Jux.hpp"
#include "duel/CardBehaviours.hpp"
#include "duel/DuelRules.hpp"
#include "duel/ThrowOdds.hpp"
#include "runtime/Config.hpp"

#include <algorithm>
#include <cmath>

namespace {

struct CardPose {
    double x, y, r;
};

// Hand layout by card count (1..7), slot 0 leftmost.
constexpr CardPose kHand1[] = {{384, 1068, 0}};
constexpr CardPose kHand2[] = {{284, 1068, 0}, {484, 1068, 0}};
constexpr CardPose kHand3[] = {{184, 1068, 0}, {384, 1068, 0}, {584, 1068, 0}};
// From four cards on the hand becomes a fan, with the outer cards lower and tilted. Each row is
// symmetric about x 384, with opposite tilts: here 174 + 594 = 768 and -10 faces 10.
constexpr CardPose kHand4[] = {{174, 1088, -10}, {314, 1068, -5}, {454, 1068, 5}, {594, 1088, 10}};
constexpr CardPose kHand5[] = {{144, 1098, -10}, {264, 1078, -5}, {384, 1068, 0}, {504, 1078, 5}, {624, 1098, 10}};
constexpr CardPose kHand6[] = {{144, 1098, -10}, {234, 1078, -5}, {334, 1068, -2.5},
                               {434, 1068, 2.5}, {534, 1078, 5},  {624, 1098, 10}};
constexpr CardPose kHand7[] = {{114, 1104, -10}, {204, 1084, -5}, {294, 1074, -2.5}, {384, 1068, 0},
                               {474, 1074, 2.5}, {564, 1084, 5},  {654, 1104, 10}};

std::string setting(const rt::Config* c, const char* key) {
    return c ? c->getOr(key, "") : std::string();
}

} // namespace

CONST::CONST(const rt::Config* config, Jux& jux) : jux_(jux) {
    serverAddress = setting(config, kServerAddressKey);
    // The script name is appended directly below, so the address has to end with a slash.
    if (!serverAddress.empty() && serverAddress.back() != '/') serverAddress.push_back('/');
    std::string script = setting(config, kServerDataScriptKey);
    if (script.empty()) script = "serverData.php";
    // Without an address the URL stays empty instead of becoming a bare script name.
    serverDataUrl = serverAddress.empty() ? std::string() : serverAddress + script;
    webSite = setting(config, kWebSiteKey);
    APPLE_ID = setting(config, "appleId");
    DEFAULT_LEADERBOARD = setting(config, "defaultLeaderboard");
    linkFB = setting(config, "linkFB");
    linkGP = setting(config, "linkGP");
    linkAS = setting(config, "linkAS");
    linkYT1 = setting(config, "linkYT1");
    linkYT2 = setting(config, "linkYT2");
    // The "ad_" prefix exists only in the config: "ad_and_banner" is stored as "and_banner", the
    // form that getAdID builds.
    for (const char* k : kAdKeys) adIds_[k] = setting(config, (std::string("ad_") + k).c_str());
}

bool CONST::isInstaAttack(std::string_view id) { return CardBehaviours::row(id).instantAttacker; }
bool CONST::isProvocateur(std::string_view id) { return DuelRules::isProvocateur(id); }
bool CONST::isThrowWeapon(std::string_view id) { return DuelRules::isThrowWeapon(id); }

unsigned CONST::instaKillTenths(std::string_view id) { return CardBehaviours::row(id).instaKillTenths; }

bool CONST::isInstaKill(std::string_view id, bool isOnlyChance) const {
    const unsigned chance = instaKillTenths(id);
    // Both early answers come before the draw and use no random number.
    if (chance == 0) return false;
    if (isOnlyChance) return true;
    // With 3 tenths the draws 1, 2 and 3 kill, which is 3 cases out of 10.
    return static_cast<unsigned>(jux_.randRange(1, 10)) <= chance;
}

bool CONST::canUseWeapon(std::string_view sex, std::string_view id) { return DuelRules::canUseWeapon(sex, id); }

double CONST::cordCard(unsigned allCards, unsigned cardIndex, std::string_view cordType, bool isReverse) {
    static constexpr const CardPose* kRows[] = {kHand1, kHand2, kHand3, kHand4, kHand5, kHand6, kHand7};
    const bool wantY = cordType == "y";
    const bool wantX = cordType == "x";
    // This test must precede the table access, because allCards - 1 wraps around for zero cards.
    // The reversed y of 1024 is the mirror image of 0.
    if (allCards < 1 || allCards > 7 || cardIndex >= allCards) {
        if (wantY) return isReverse ? 1024.0 : 0.0;
        return 0.0;
    }
    const CardPose& p = kRows[allCards - 1][cardIndex];
    if (wantX) return p.x;
    // Mirroring changes y and rotation but not x: 1068 becomes -44, a tilt of -10 becomes 10, and
    // slot 0 stays leftmost.
    if (wantY) return isReverse ? 1024.0 - p.y : p.y;
    return isReverse ? -p.r : p.r;
}

unsigned CONST::throwColumn(std::string_view manSID, unsigned failCounter) {
    return ThrowOdds::column(manSID, failCounter);
}

unsigned CONST::throwThreshold(std::string_view id, unsigned distance, unsigned column) {
    return ThrowOdds::threshold(id, distance, column);
}

bool CONST::throwResult(std::string_view id, unsigned index1, unsigned index2, std::string_view manSID,
                        unsigned failCounter) const {
    if (CardBehaviours::row(id).thrown != ThrowKind::Odds) return true;  // no draw
    const unsigned d = fieldsDistance(index1, index2);
    // The odds cover distances 2 to 5; a throw at another distance hits without a draw.
    if (d < 2 || d > 5) return true;
    const unsigned n = throwThreshold(id, d, throwColumn(manSID, failCounter));
    // The comparison is strict: a threshold of 250 hits on draws 0 to 249, and a threshold of 0
    // never hits.
    return static_cast<unsigned>(jux_.randRange(0, 1000)) < n;
}

unsigned CONST::throwPercent(std::string_view id, unsigned index1, unsigned index2, std::string_view manSID) {
    return ThrowOdds::percent(id, index1, index2, manSID);
}

std::string CONST::getAppLink(std::string_view os) const {
    // Any system other than "ios" gets linkGP, unknown names included.
    return os == "ios" ? linkAS : linkGP;
}

std::string CONST::getAdID(std::string_view os, std::string_view adType) const {
    if (os == "win") return {};
    std::string key(os);
    key.append("_").append(adType);
    auto it = adIds_.find(key);
    return it == adIds_.end() ? std::string() : it->second;
}

std::vector<unsigned> CONST::backFields(unsigned fieldIndex) const {
    std::vector<unsigned> out = BoardGeometry::backFieldsAscending(fieldIndex);
    // The draw is made only when there are two neighbours to order; a 1 swaps them into descending
    // order.
    if (out.size() == 2 && jux_.randRange(0, 1) == 1) std::swap(out[0], out[1]);
    return out;
}
