#pragma once
#include "mobile/sim/Answer.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rt {
class Scheduler;
class Stage;
}  // namespace rt

namespace sim {

class SimScreen;

// The simulated game service of a phone (its name says which: "Play Games" or "Game Center"):
// sign-in, achievements and leaderboards. The unlocked achievements and the best score of each
// leaderboard are kept in a file (the device's own record), and the service's screens are a list
// drawn on the stage, closed by a tap. Events reach their handlers through the scheduler.
class SimGameService {
public:
    struct Handlers {
        std::function<void()> signedIn;
        std::function<void(bool cancelled)> signInFailed;
        std::function<void()> signedOut;
    };

    // `storeFile`: where the record is kept (empty: in memory only).
    SimGameService(rt::Scheduler& sched, rt::Stage* stage, std::string storeFile);
    ~SimGameService();

    std::string name = "Play Games";
    bool available = true;
    bool offersAchievements = true;
    bool offersLeaderboards = true;
    Answer nextInit = Answer::Succeed;
    Answer nextSignIn = Answer::Succeed;
    double answerDelay = 0.5;
    Handlers on;

    // The achievements the app's console configuration lists, in order (the list screen shows
    // each, unlocked or not).
    void setCatalogue(std::vector<std::string> achievementIds);

    void initialise(std::function<void()> onInitialised);
    bool isInitialised() const { return initialised_; }
    void signIn();  // shows the sign-in flow (one at a time); answers per `nextSignIn`
    void signOut();
    void setSignedIn(bool v) { signedIn_ = v; }  // a player the device remembers
    bool isSignedIn() const { return signedIn_; }
    void registerPlayer() { ++registrations; }

    // Unlocks and submits count only for a signed-in player (the service drops the others); each
    // answers whether it was taken.
    bool unlock(const std::string& achievementId);
    bool submitScore(const std::string& leaderboardId, uint64_t score);

    void showAchievements();
    void showLeaderboard(const std::string& leaderboardId);
    SimScreen* screen() const { return screen_.get(); }  // the list on screen, or null

    bool isUnlocked(const std::string& achievementId) const { return unlocked_.count(achievementId) > 0; }
    const std::set<std::string>& unlocked() const { return unlocked_; }
    uint64_t bestScore(const std::string& leaderboardId) const;

    unsigned signInRequests = 0, registrations = 0;
    std::vector<std::string> unlockRequests;  // every id asked to unlock, taken or not
    std::vector<std::pair<std::string, uint64_t>> submits;
    std::vector<std::string> screensShown;    // "achievements" or "leaderboard:<id>"

private:
    void post(std::function<void()> fn, double delay);
    void load();
    void save() const;
    void openScreen(const std::string& title, std::vector<std::string> lines);
    rt::Scheduler& sched_;
    rt::Stage* stage_;
    std::string storeFile_;
    bool initialised_ = false, signedIn_ = false, signingIn_ = false;
    std::vector<std::string> catalogue_;
    std::set<std::string> unlocked_;
    std::map<std::string, uint64_t> scores_;
    std::shared_ptr<SimScreen> screen_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sim
