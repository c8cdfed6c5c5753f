#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Main;
namespace sim {
class SimGameService;
}

// The device's game services (Play Games on Android, Game Center on iOS, none on the desktop):
// sign-in, the achievements screen, the leaderboard of the total experience and the sixteen
// achievements named by in-app keys. It never signs in by itself; the show operations sign in
// first when needed and run once the sign-in succeeds.
class MobileGameServices {
public:
    explicit MobileGameServices(Main& main);
    ~MobileGameServices();
    MobileGameServices(const MobileGameServices&) = delete;
    MobileGameServices& operator=(const MobileGameServices&) = delete;

    Main& m;
    bool isSupported = false;
    // The one show operation waiting for the next successful sign-in.
    std::function<void()> afterSignInFunction;

    // In-app key -> game-services id, in the consoles' order.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> achievements_array{{
        {"pierwszaKrew", "kv_ach_01_pierwsza_krew"},
        {"waleczneSerce", "kv_ach_02_waleczne_serce"},
        {"sokoleOko", "kv_ach_03_sokole_oko"},
        {"furia", "kv_ach_04_furia"},
        {"panika", "kv_ach_05_panika"},
        {"kasanowa", "kv_ach_06_kasanowa"},
        {"okazZdrowia", "kv_ach_07_okaz_zdrowia"},
        {"nieMaLipy", "kv_ach_08_nie_ma_lipy"},
        {"nozownik", "kv_ach_09_nozownik"},
        {"zonaMnieBije", "kv_ach_10_zona_mnie_bije"},
        {"boZupaBylaZaSlona", "kv_ach_11_bo_zupa_byla_za_slona"},
        {"zdarteGardlo", "kv_ach_12_zdarte_gardlo"},
        {"korupcja", "kv_ach_13_korupcja"},
        {"pogaduchy", "kv_ach_14_pogaduchy"},
        {"zwawySiersciuch", "kv_ach_15_zwawy_siersciuch"},
        {"odDeskiDoDeski", "kv_ach_16_od_deski_do_deski"},
    }};
    // The id of a key, empty for a key outside the table.
    static std::string_view achievementId(std::string_view key);

    void signIn();
    void showAchievements();
    // `sId` empty: the default leaderboard.
    void showLeaderboard(const std::string& sId = {});
    // True when handed to the service.
    bool submitScore(uint32_t score, const std::string& sId = {});
    // True when handed to the service; false where there is no service and for an unknown key.
    // Unlocks made while no player is signed in are kept and handed over at the next sign-in.
    bool unlockAchievement(const std::string& key);
    bool isSignedIn() const;

    const std::vector<std::string>& pendingUnlocks() const { return pending_; }

private:
    void onInitialised();
    void onSignedIn();
    void openAchievements();
    void openLeaderboard(const std::string& sId);
    const std::string& leaderboard(const std::string& sId) const;
    sim::SimGameService* service_ = nullptr;
    std::vector<std::string> pending_;  // ids unlocked while signed out
    std::shared_ptr<bool> alive_;
};
