#pragma once
#include "mobile/sim/Answer.hpp"
#include "mobile/sim/SimAdService.hpp"
#include "mobile/sim/SimGameService.hpp"
#include "mobile/sim/SimPushService.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Scheduler;
class Stage;
}  // namespace rt

namespace sim {

// Google Play services of an Android device: present, or missing with a problem the user can
// resolve through the system's dialog, or one the user cannot.
struct SimPlayServices {
    enum class Status { Available, Resolvable, Missing };
    Status status = Status::Available;
    unsigned checks = 0, dialogsShown = 0;
    Status check() {
        ++checks;
        return status;
    }
    void showResolutionDialog() { ++dialogsShown; }
};

// The rating service: the store's in-app review and its rating page.
struct SimRatingService {
    bool available = true;
    bool offersInAppReview = true;
    Answer nextStorePage = Answer::Succeed;
    std::string appId;  // the package name or the store id
    bool autoPrompt = true;
    unsigned launches = 0, reviewRequests = 0, storePageRequests = 0;
    std::function<void()> onReviewShown;  // the review sheet came up (a test may take the app out of front)
    void requestReview() {
        ++reviewRequests;
        if (onReviewShown) onReviewShown();
    }
    // Opens the store's rating page; answers whether it opened.
    bool openStorePage() {
        ++storePageRequests;
        return nextStorePage == Answer::Succeed;
    }
};

// The share sheet: keeps what it was asked to share; its outcome per `nextOutcome`.
struct SimShareSheet {
    bool available = true;
    Answer nextOutcome = Answer::Succeed;
    std::vector<std::string> shared;
    Answer share(const std::string& text) {
        shared.push_back(text);
        return nextOutcome;
    }
};

// The vibrator: keeps each duration it was asked for, in milliseconds.
struct SimVibrator {
    bool available = true;
    std::vector<long> durationsMs;
    void vibrate(long ms) { durationsMs.push_back(ms); }
};

// Every simulated service of one phone. One per client: two clients in one process have two phones.
class SimDevice {
public:
    // `dataDir`: the player's data folder, where the game service keeps its record.
    SimDevice(rt::Scheduler& sched, rt::Stage* stage, const std::string& dataDir, bool isIOS);

    const bool isIOS;
    SimPlayServices playServices;
    SimAdService ads;
    SimPushService push;
    SimGameService games;
    SimRatingService rating;
    SimShareSheet share;
    SimVibrator vibrator;

    static constexpr const char* kGamesFile = "device-games.json";
};

}  // namespace sim
