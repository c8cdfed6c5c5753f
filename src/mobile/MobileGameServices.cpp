/*
 * Connects the game to the device's game service and bridges the time before the player has signed
 * in. The constructor finds the service, gives it the achievement ids and initialises it; the
 * sign-in handlers are attached once that is done. Requests made while signed out wait here:
 * unlocks in a list, and a single show operation in a slot. A successful sign-in empties both.
 */
#include "mobile/MobileGameServices.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "mobile/sim/SimDevice.hpp"

#include <algorithm>

MobileGameServices::MobileGameServices(Main& main) : m(main), alive_(std::make_shared<bool>(true)) {
    sim::SimDevice* d = m.device.get();
    if (!d) {
        Jux::traceCS("MobileGameServices", "game services not supported");
        return;
    }
    if (!m.isIOS) {
        const auto status = d->playServices.check();
        if (status == sim::SimPlayServices::Status::Resolvable) d->playServices.showResolutionDialog();
        else if (status == sim::SimPlayServices::Status::Missing)
            Jux::traceCS("MobileGameServices", "Google Play services missing");
    }
    if (!d->games.available) {
        Jux::traceCS("MobileGameServices", "no game service offered");
        return;
    }
    isSupported = true;
    service_ = &d->games;
    // The service receives only the ids; the in-app keys stay on this side.
    std::vector<std::string> ids;
    for (const auto& [key, id] : achievements_array) ids.emplace_back(id);
    service_->setCatalogue(std::move(ids));
    std::weak_ptr<bool> alive = alive_;
    service_->initialise([this, alive] {
        if (!alive.expired()) onInitialised();
    });
}

MobileGameServices::~MobileGameServices() {
    *alive_ = false;
    // The handlers capture this object while the service belongs to the device, so they are
    // removed here.
    if (service_) service_->on = {};
}

// A linear search of the table. The view returned points into static data and stays valid for the
// whole run.
std::string_view MobileGameServices::achievementId(std::string_view key) {
    for (const auto& [k, id] : achievements_array)
        if (k == key) return id;
    return {};
}

void MobileGameServices::onInitialised() {
    service_->on.signedIn = [this] { onSignedIn(); };
    service_->on.signInFailed = [](bool cancelled) {
        Jux::traceCS("MobileGameServices", cancelled ? "sign-in cancelled" : "sign-in failed");
    };
    service_->on.signedOut = [] { Jux::traceCS("MobileGameServices", "signed out"); };
}

// Testing isSupported first matters, as service_ is null without it.
bool MobileGameServices::isSignedIn() const { return isSupported && service_->isSignedIn(); }

void MobileGameServices::signIn() {
    if (!isSupported || isSignedIn()) return;
    service_->signIn();
}

void MobileGameServices::onSignedIn() {
    // The list is taken out whole before the loop, so an unlock added meanwhile goes into a fresh
    // list and cannot disturb the iteration.
    std::vector<std::string> pending = std::move(pending_);
    pending_.clear();
    for (const std::string& id : pending) service_->unlock(id);
    // the slot is emptied before its operation runs, so an operation that stores itself again
    // is not wiped afterwards
    std::function<void()> f = std::move(afterSignInFunction);
    afterSignInFunction = nullptr;
    if (f) f();
    service_->registerPlayer();
}

void MobileGameServices::showAchievements() {
    if (!isSupported || !service_->offersAchievements) return;
    if (isSignedIn()) {
        service_->showAchievements();
        return;
    }
    // There is one slot, so a later show request replaces an earlier one. When it runs, the player
    // is signed in and the call takes the direct branch above.
    afterSignInFunction = [this] { showAchievements(); };
    signIn();
}

void MobileGameServices::showLeaderboard(const std::string& sId) {
    if (!isSupported || !service_->offersLeaderboards) return;
    if (isSignedIn()) {
        service_->showLeaderboard(leaderboard(sId));
        return;
    }
    // The id is captured by copy, because the caller's string may be gone by the time the sign-in
    // succeeds.
    afterSignInFunction = [this, sId] { showLeaderboard(sId); };
    signIn();
}

// Returns a reference, either to the argument itself or to a lasting string, so the result must
// not outlive sId. The static empty string gives the case without constants something to refer to.
const std::string& MobileGameServices::leaderboard(const std::string& sId) const {
    static const std::string none;
    if (!sId.empty()) return sId;
    return m.constants ? m.constants->DEFAULT_LEADERBOARD : none;
}

bool MobileGameServices::submitScore(uint32_t score, const std::string& sId) {
    if (!isSupported || !service_->offersLeaderboards) return false;
    service_->submitScore(leaderboard(sId), score);
    return true;
}

bool MobileGameServices::unlockAchievement(const std::string& key) {
    if (!isSupported || !service_->offersAchievements) return false;
    const std::string_view id = achievementId(key);
    // An unknown key is refused before the sign-in check, so it never reaches the waiting list.
    if (id.empty()) return false;
    if (!service_->isSignedIn()) {
        // the service drops unlocks of a signed-out player: kept until the next sign-in
        if (std::find(pending_.begin(), pending_.end(), id) == pending_.end()) pending_.emplace_back(id);
        return true;
    }
    service_->unlock(std::string(id));
    return true;
}
