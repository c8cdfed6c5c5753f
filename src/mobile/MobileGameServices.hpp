#pragma once
#include <string>
#include <vector>

class Main;

// Achievements and leaderboard. Inactive on the desktop; the phone variants record unlocks.
class MobileGameServices {
public:
    explicit MobileGameServices(Main& m);
    Main& main;
    bool isSupported = false;
    bool unlockAchievement(const std::string& sId);
    // placeholder until the game services land: a score for the leaderboard `sId` (the default one
    // when empty); true when handed to the service. The phone stand-in keeps them.
    bool submitScore(unsigned score, const std::string& sId = "");
    std::vector<unsigned> scores;
    std::vector<std::string> unlocked;
    // The sign-in and the two views of the device's game services (the phone stand-in counts them).
    void signIn();
    void showAchievements();
    void showLeaderboard();
    unsigned signIns = 0, achievementViews = 0, leaderboardViews = 0;
};
