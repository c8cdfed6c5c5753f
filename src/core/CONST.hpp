#pragma once
#include "core/BoardGeometry.hpp"
#include "core/LevelTable.hpp"
#include "duel/DuelSide.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Config;
}
class Jux;

// The game's fixed numbers and shared rule functions. Numbers and tables are compile-time constants;
// links, advert ids and addresses are settings read from the config file into this instance; the
// rules that draw a random number use this client's Jux.
class CONST {
public:
    // Config keys of the settings held here.
    static constexpr const char* kServerAddressKey = "serverAddress";
    static constexpr const char* kServerDataScriptKey = "serverDataScript";
    static constexpr const char* kWebSiteKey = "webSite";

    CONST(const rt::Config* config, Jux& jux);

    // --- game and service numbers
    static constexpr unsigned pointsStart = 0;
    static constexpr unsigned pointsStartQS = 9;
    static constexpr unsigned pointsMax = DuelSide::kPointsMax;
    static constexpr unsigned minCards = 30;
    static constexpr unsigned maxCards = 50;
    static constexpr double roundTime = 60.0;
    static constexpr double voiceEnable = 3.0;
    static constexpr double delayRetryConnectToServer = 2.5;
    static constexpr unsigned ADMOB_FULL_INTEVAL = 30'000;
    static constexpr unsigned ADMOB_REWARD_INTERVAL = 120'000;
    static constexpr const char* ASPECT_RATIO = "P";
    static constexpr bool FCM_SANDBOX = false;
    static constexpr unsigned kMaxLevel = LevelTable::kMaxLevel;

    // --- settings (config file)
    std::string serverAddress;  // base of the game server, ends with "/"
    std::string serverDataUrl;  // the bootstrap script on it
    std::string webSite;        // ranking.html and league.html live here
    std::string APPLE_ID;
    std::string DEFAULT_LEADERBOARD;
    std::string linkFB, linkGP, linkAS, linkYT1, linkYT2;

    // --- card ability lists
    static bool isInstaAttack(std::string_view sId);
    static bool isProvocateur(std::string_view sId);
    static bool isThrowWeapon(std::string_view sId);
    // Instant-kill chance in tenths for a weapon (0 when it has none).
    static unsigned instaKillTenths(std::string_view sId);
    // With isOnlyChance: whether the weapon has a chance at all (no draw); else draws 1..10.
    bool isInstaKill(std::string_view sId, bool isOnlyChance = false) const;

    // A piece may carry a weapon unless it is an animal or other, or one of b9, c8, d7, e5, e9.
    static bool canUseWeapon(std::string_view currentSex, std::string_view sId);
    template <class Piece>
    static bool canUseWeapon(const Piece& mini) { return canUseWeapon(mini.sex, mini.sId); }

    // --- experience levels: {level, experience within the level, span of the level}
    static std::array<uint64_t, 3> expLevel(uint64_t exp) { return LevelTable::expLevel(exp); }

    // --- hand layout: "x", "y" or any other text for the rotation; mirrored along the top edge
    static double cordCard(unsigned allCards, unsigned cardIndex, std::string_view cordType, bool isReverse = false);

    // --- throw odds
    // Hit threshold out of 1001 (draw 0..1000 below it hits) for w2 / w9 at distance 2-5, column 0-2.
    static unsigned throwThreshold(std::string_view sId, unsigned distance, unsigned column);
    static unsigned throwColumn(std::string_view manSID, unsigned failCounter);
    bool throwResult(std::string_view sId, unsigned index1, unsigned index2, std::string_view manSID = {},
                     unsigned failCounter = 0) const;
    static unsigned throwPercent(std::string_view sId, unsigned index1, unsigned index2, std::string_view manSID = {});

    // --- store links and advert ids
    static std::string getStoreOS(const std::string& os) { return os; }
    std::string getAppLink(std::string_view os) const;
    std::string getAdID(std::string_view os, std::string_view adType) const;
    // The config keys that may hold advert unit ids.
    static constexpr std::array<const char*, 6> kAdKeys{"and_banner", "and_full", "and_reward",
                                                         "ios_banner", "ios_full", "ios_reward"};

    // --- board geometry
    static std::vector<unsigned> adjacentFields(unsigned fieldIndex, unsigned steps = 1) {
        return BoardGeometry::adjacentFields(fieldIndex, steps);
    }
    static unsigned fieldsDistance(unsigned a, unsigned b) { return BoardGeometry::fieldsDistance(a, b); }
    // The neighbours in the row above; with two, one draw decides ascending or descending order.
    std::vector<unsigned> backFields(unsigned fieldIndex) const;
    static rt::Point fieldPosition(unsigned i) { return BoardGeometry::fieldPosition(i); }
    static unsigned mirrorField(unsigned i) { return BoardGeometry::mirrorField(i); }
    static unsigned mirrorRow(unsigned firstField) { return BoardGeometry::mirrorRow(firstField); }

private:
    Jux& jux_;
    std::map<std::string, std::string, std::less<>> adIds_;
};
