/*
 * Keeps a player's achievements and best scores, answers sign-in requests and draws the lists. The
 * record is read once at construction and written again whenever an unlock or a better score
 * changes it. Sign-in state is not part of the record, so each new service starts signed out.
 * Unlocks and scores are refused until sign-in has completed, which takes a scheduler delay after
 * the request unless the signed-in state is set directly.
 */
#include "mobile/sim/SimGameService.hpp"

#include "mobile/sim/SimScreen.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Stage.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sim {

SimGameService::SimGameService(rt::Scheduler& sched, rt::Stage* stage, std::string storeFile)
    : sched_(sched), stage_(stage), storeFile_(std::move(storeFile)) {
    load();
}

SimGameService::~SimGameService() {
    *alive_ = false;
    // Waiting events capture this service by raw pointer, so they are dropped before its members
    // go.
    sched_.unscheduleTarget(this);
    if (screen_) screen_->close();
}

void SimGameService::post(std::function<void()> fn, double delay) {
    // The token is held weakly: it expires with the service, and a late event then does nothing.
    std::weak_ptr<bool> alive = alive_;
    sched_.schedule(this, "event", delay, [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void SimGameService::setCatalogue(std::vector<std::string> ids) { catalogue_ = std::move(ids); }

void SimGameService::initialise(std::function<void()> onInitialised) {
    if (!available || nextInit == Answer::Withhold) return;
    const bool ok = nextInit == Answer::Succeed;
    post([this, ok, fn = std::move(onInitialised)] {
        initialised_ = ok;
        if (ok && fn) fn();
    }, answerDelay);
}

void SimGameService::signIn() {
    ++signInRequests;
    if (signingIn_) return;  // one sign-in flow at a time
    const Answer a = nextSignIn;
    // Returns before signingIn_ is set, so an unanswered request does not block the next one.
    if (a == Answer::Withhold) return;
    signingIn_ = true;
    post([this, a] {
        // Cleared before the handlers run, so that signInFailed can start another attempt at once.
        signingIn_ = false;
        if (a == Answer::Succeed) {
            signedIn_ = true;
            if (on.signedIn) on.signedIn();
        } else if (on.signInFailed) {
            on.signInFailed(a == Answer::Cancel);
        }
    }, answerDelay);
}

void SimGameService::signOut() {
    if (!signedIn_) return;
    // Takes effect at once while the event comes later, so an unlock made in between is already
    // refused.
    signedIn_ = false;
    post([this] {
        if (on.signedOut) on.signedOut();
    }, 0.0);
}

bool SimGameService::unlock(const std::string& id) {
    unlockRequests.push_back(id);
    if (!signedIn_ || id.empty()) return false;
    // Only a new id is written to the file; unlocking it again still answers true.
    if (unlocked_.insert(id).second) save();
    return true;
}

bool SimGameService::submitScore(const std::string& leaderboardId, uint64_t score) {
    submits.emplace_back(leaderboardId, score);
    if (!signedIn_ || leaderboardId.empty()) return false;
    // A first submit creates the entry at 0. Scores of 500, 300 and 700 in turn save twice and
    // leave 700; all three are answered true.
    uint64_t& best = scores_[leaderboardId];
    if (score > best) {  // a leaderboard keeps the best score
        best = score;
        save();
    }
    return true;
}

uint64_t SimGameService::bestScore(const std::string& leaderboardId) const {
    auto it = scores_.find(leaderboardId);
    return it == scores_.end() ? 0 : it->second;
}

void SimGameService::showAchievements() {
    screensShown.push_back("achievements");
    std::vector<std::string> lines;
    for (const std::string& id : catalogue_) lines.push_back((isUnlocked(id) ? "[x] " : "[  ] ") + id);
    for (const std::string& id : unlocked_)  // unlocked ones the catalogue does not list
        if (std::find(catalogue_.begin(), catalogue_.end(), id) == catalogue_.end()) lines.push_back("[x] " + id);
    // The larger count is the total, so ids outside the catalogue cannot push the first number
    // past the second: two unlocked with an empty catalogue read 2/2.
    openScreen(name + " - Achievements " + std::to_string(unlocked_.size()) + "/" +
                   std::to_string(std::max(catalogue_.size(), unlocked_.size())),
               std::move(lines));
}

void SimGameService::showLeaderboard(const std::string& leaderboardId) {
    screensShown.push_back("leaderboard:" + leaderboardId);
    openScreen(name + " - Leaderboard", {leaderboardId, "Your best: " + std::to_string(bestScore(leaderboardId))});
}

void SimGameService::openScreen(const std::string& title, std::vector<std::string> lines) {
    // Without a stage nothing is drawn, though the caller has already noted the request in
    // screensShown.
    if (!stage_) return;
    if (screen_) screen_->close();
    screen_ = std::make_shared<SimScreen>();
    screen_->setName("gameServiceScreen");
    screen_->setTitle(title);
    screen_->setLines(std::move(lines));
    screen_->setHint("Tap to close.");
    screen_->onTap = [this] {
        screen_->close();
        screen_.reset();
    };
    screen_->showOn(*stage_);
}

void SimGameService::load() {
    if (storeFile_.empty()) return;
    std::ifstream in(storeFile_, std::ios::binary);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value, which the object check below
    // turns away.
    const nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!j.is_object()) return;  // a damaged record reads as empty (the next save replaces it)
    if (auto a = j.find("achievements"); a != j.end() && a->is_array())
        for (const auto& v : *a)
            if (v.is_string()) unlocked_.insert(v.get<std::string>());
    if (auto s = j.find("scores"); s != j.end() && s->is_object())
        for (auto it = s->begin(); it != s->end(); ++it)
            if (it->is_number_unsigned()) scores_[it.key()] = it->get<uint64_t>();
}

void SimGameService::save() const {
    if (storeFile_.empty()) return;
    nlohmann::json j;
    j["achievements"] = nlohmann::json::array();
    for (const std::string& id : unlocked_) j["achievements"].push_back(id);
    j["scores"] = nlohmann::json::object();
    for (const auto& [id, v] : scores_) j["scores"][id] = v;
    // written beside and renamed over, so a crash leaves the old record or the new one
    const std::string tmp = storeFile_ + ".tmp";
    {
        // The inner block closes the stream before the rename, since Windows may refuse to rename
        // an open file. If opening or writing fails, the function returns with the old record
        // untouched.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << j.dump();
        if (!out.flush()) return;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, storeFile_, ec);
    // A failed rename keeps the old record and removes the temporary file.
    if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace sim
