#include "mobile/MobileGameServices.hpp"

#include "core/Main.hpp"

MobileGameServices::MobileGameServices(Main& m) : main(m), isSupported(!m.isWin) {}

bool MobileGameServices::unlockAchievement(const std::string& sId) {
    if (!isSupported) return false;
    unlocked.push_back(sId);
    return true;
}

bool MobileGameServices::submitScore(unsigned score, const std::string&) {
    if (!isSupported) return false;
    scores.push_back(score);
    return true;
}

void MobileGameServices::signIn() {
    if (isSupported) ++signIns;
}

void MobileGameServices::showAchievements() {
    if (isSupported) ++achievementViews;
}

void MobileGameServices::showLeaderboard() {
    if (isSupported) ++leaderboardViews;
}
