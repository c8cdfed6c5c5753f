#pragma once
#include "mobile/sim/Answer.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Scheduler;
class Clip;
class Stage;
}  // namespace rt

namespace sim {

class SimAdService;
class SimScreen;

// One advert unit of the simulated advertising service: a banner, an interstitial or a rewarded
// video. Every event reaches its handler through the scheduler, as a device service's events reach
// the frame loop. Interstitials and rewarded videos show as a full-screen page that the player
// dismisses with a tap; a rewarded video grants its reward once it has been on screen for
// `rewardAfter` seconds. A banner is a strip at the bottom centre; a tap opens its advert page,
// a tap on that page closes it again. A banner reloads by itself `bannerRefresh` s after each load.
class SimAdUnit {
public:
    enum class Kind { Banner, Interstitial, Rewarded };
    struct Handlers {
        std::function<void()> loaded;
        std::function<void(int code)> loadError;
        std::function<void()> shown;
        std::function<void()> failedToShow;
        std::function<void()> dismissed;
        std::function<void()> reward;
        std::function<void()> opened;  // banner: its advert page opened
        std::function<void()> closed;  // banner: back from its advert page
    };
    static constexpr int kNoFill = 3;  // the error code of a failed load

    SimAdUnit(SimAdService& service, Kind kind, std::string unitId);
    ~SimAdUnit();
    SimAdUnit(const SimAdUnit&) = delete;
    SimAdUnit& operator=(const SimAdUnit&) = delete;

    const Kind kind;
    const std::string unitId;
    Handlers on;

    // Steering: how the next load and the next show answer; the delays of the events.
    Answer nextLoad = Answer::Succeed;
    Answer nextShow = Answer::Succeed;
    double loadDelay = 1.0;
    double rewardAfter = 5.0;
    double bannerRefresh = 60.0;

    void load();
    // Interstitial and rewarded video: shows the page if loaded (else the failed-to-show event).
    // Banner: shows the strip; it needs a completed load.
    void show();
    void hide();  // banner only
    void tap();   // the player's tap on what this unit shows

    bool isLoaded() const { return loaded_; }
    bool isShowing() const { return showing_; }
    bool isLoading() const { return loading_; }
    unsigned loadRequests = 0, showRequests = 0, rewardsGranted = 0;
    SimScreen* page() const { return page_.get(); }  // the page on screen, or null

private:
    void post(std::function<void()> fn, double delay = 0.0);
    void finishLoad();
    void dismiss();
    void drawBanner(bool on);
    SimAdService& service_;
    bool loaded_ = false, showing_ = false, loading_ = false, watched_ = false;
    std::shared_ptr<SimScreen> page_;
    std::shared_ptr<rt::Clip> strip_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The simulated advertising service of a phone: whether it exists, which kinds it offers, its
// initialisation and the units made through it.
class SimAdService {
public:
    SimAdService(rt::Scheduler& sched, rt::Stage* stage);
    ~SimAdService();

    bool available = true;
    bool offersInterstitials = true;
    bool offersRewarded = true;
    Answer nextInit = Answer::Succeed;  // Withhold: the initialised event never comes
    double initDelay = 0.5;

    void initialise(std::function<void()> onInitialised);
    bool isInitialised() const { return initialised_; }
    std::shared_ptr<SimAdUnit> createUnit(SimAdUnit::Kind kind, const std::string& unitId);
    // The newest live unit of a kind (for tests and the demo), or null.
    SimAdUnit* unit(SimAdUnit::Kind kind) const;

    rt::Scheduler& sched() const { return sched_; }
    rt::Stage* stage() const { return stage_; }

private:
    rt::Scheduler& sched_;
    rt::Stage* stage_;
    bool initialised_ = false;
    std::vector<std::weak_ptr<SimAdUnit>> units_;
};

}  // namespace sim
