/*
 * Keeps one advert unit for each kind the device offers and decides when it may appear. The
 * constructor starts the service, whose answer creates the units, attaches their handlers and
 * requests the first loads. Each full-screen kind then cycles through load, show, end and load
 * again, with failed loads retried through the scheduler. The show calls park the caller's
 * continuation in a field, which the unit's handlers empty when the advert ends. The banner
 * follows a stored wish instead, so a request made before loading is met later.
 */
#include "mobile/AdsAdMob.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "mobile/sim/SimDevice.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Scheduler.hpp"

#include <algorithm>
#include <cmath>

using Kind = sim::SimAdUnit::Kind;

namespace {
// After a failed load the kind tries again this much later (the service answers "no fill" for a
// while; without a retry the kind would stay dead for the rest of the run).
constexpr double kReloadAfterError = 60.0;
}  // namespace

AdsAdMob::AdsAdMob(Main& main) : m(main) {
    sim::SimDevice* d = m.device.get();
    _isSupported = d && d->ads.available;
    if (!_isSupported) {
        Jux::traceCS("AdsAdMob", "NOT supported!");
        return;
    }
    if (!m.isIOS) {  // Google Play services exist only on Android
        const auto status = d->playServices.check();
        if (status == sim::SimPlayServices::Status::Resolvable) d->playServices.showResolutionDialog();
        else if (status == sim::SimPlayServices::Status::Missing) Jux::traceCS("AdsAdMob", "Google Play services missing");
    }
    // The service may answer after this object is gone. The weak pointer expires with the object,
    // so a late answer is ignored instead of using a dangling this.
    std::weak_ptr<bool> alive = alive_;
    d->ads.initialise([this, alive] {
        if (!alive.expired()) onInitialised();
    });
}

AdsAdMob::~AdsAdMob() {
    *alive_ = false;
    // The delayed reloads are registered under this object, so they have to go with it.
    if (m.env.sched) m.sched().unscheduleTarget(this);
}

int64_t AdsAdMob::nowMs() const {
    // The clock counts seconds: 12.3456 becomes 12346 ms.
    const int64_t t = m.env.clock ? std::llround(m.env.clock->now() * 1000.0) : 0;
    return std::max<int64_t>(1, t);  // 0 stays "never"
}

// A zero stamp passes at once. Otherwise the full gap is needed: with last 10000 and gap 30000,
// 39999 is refused and 40000 passes.
bool AdsAdMob::passed(int64_t last, int64_t now, int64_t gap) { return last == 0 || now - last >= gap; }

void AdsAdMob::onInitialised() {
    setUpBanner();
    setUpFull();
    setUpRewarded();
}

// ------------------------------------------------------------------ banner

void AdsAdMob::setUpBanner() {
    adBanner = m.device->ads.createUnit(Kind::Banner, m.constants ? m.constants->getAdID(m.os, "banner") : "");
    adBanner->on.loaded = [this] {
        _isBannerLoaded = true;
        // Meets a wish made while the banner was still loading.
        if (showBannerAfterInitialised) showBanner();
    };
    adBanner->on.loadError = [](int code) { Jux::traceCS("AdsAdMob", "banner load error", std::to_string(code)); };
    adBanner->on.opened = [] { Jux::traceCS("AdsAdMob", "banner opened"); };
    adBanner->on.closed = [this] { showBanner(); };
    // Load comes after the handlers are attached, so that even an immediate answer finds them.
    adBanner->load();
}

void AdsAdMob::showBanner() {
    // The wish is noted before the checks, so a call refused for want of a loaded banner still
    // counts when loading ends.
    showBannerAfterInitialised = true;
    if (!_isSupported || _isBannerVisible || !m.isActive || !_isBannerLoaded || !adBanner) return;
    adBanner->show();
    _isBannerVisible = true;
}

void AdsAdMob::hideBanner() {
    // Dropping the wish first keeps a banner that is still loading from appearing once it arrives.
    showBannerAfterInitialised = false;
    if (!_isSupported || !_isBannerVisible) return;
    if (adBanner) adBanner->hide();
    _isBannerVisible = false;
}

// ------------------------------------------------------------------ interstitial

void AdsAdMob::setUpFull() {
    if (!m.device->ads.offersInterstitials) return;
    _isFullSupported = true;
    adFull = m.device->ads.createUnit(Kind::Interstitial, m.constants ? m.constants->getAdID(m.os, "full") : "");
    adFull->on.loaded = [] { Jux::traceCS("AdsAdMob", "interstitial loaded"); };
    adFull->on.loadError = [this](int code) {
        Jux::traceCS("AdsAdMob", "interstitial load error", std::to_string(code));
        std::weak_ptr<bool> alive = alive_;
        m.sched().schedule(this, "reloadFull", kReloadAfterError, [this, alive] {
            if (!alive.expired()) loadFull();
        });
    };
    adFull->on.shown = [] { Jux::traceCS("AdsAdMob", "interstitial shown"); };
    adFull->on.failedToShow = [this] {
        Jux::traceCS("AdsAdMob", "interstitial failed to show");
        // The caller handed over control when showFull returned true, so its continuation must run
        // even though nothing was seen. lastFullView stays untouched: an advert that never
        // appeared starts no new gap.
        runAfterCloseFull();
        loadFull();  // the failed advert is used up; the next screen change may get a fresh one
    };
    adFull->on.dismissed = [this] {
        runAfterCloseFull();
        // The gap counts from the end of the advert, not from its start.
        lastFullView = nowMs();
        loadFull();
    };
    loadFull();
}

void AdsAdMob::loadFull() {
    // Several paths ask for a load, among them the retry timer and the end of an advert. These
    // checks make a surplus request do nothing.
    if (adFull && !adFull->isLoading() && !adFull->isLoaded() && !adFull->isShowing()) adFull->load();
}

void AdsAdMob::runAfterCloseFull() {
    // cleared before it runs: a showFull inside it cannot have its own continuation wiped
    std::function<void()> f = std::move(afterCloseFull);
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly.
    afterCloseFull = nullptr;
    if (f) f();
}

bool AdsAdMob::showFull(std::function<void()> afterClose) {
    if (!_isFullSupported || !adFull) return false;
    if (!passed(lastFullView, nowMs(), CONST::ADMOB_FULL_INTEVAL)) return false;
    if (!adFull->isLoaded() || adFull->isShowing()) return false;
    // Stored only after every refusal, so a refused call cannot replace a waiting continuation,
    // and before show, so a handler firing inside show already finds it.
    afterCloseFull = std::move(afterClose);
    adFull->show();
    return true;
}

// ------------------------------------------------------------------ rewarded video

void AdsAdMob::setUpRewarded() {
    if (!m.device->ads.offersRewarded) return;
    _isRewardedSupported = true;
    adRewarded = m.device->ads.createUnit(Kind::Rewarded, m.constants ? m.constants->getAdID(m.os, "reward") : "");
    adRewarded->on.loaded = [] { Jux::traceCS("AdsAdMob", "rewarded video loaded"); };
    adRewarded->on.loadError = [this](int code) {
        Jux::traceCS("AdsAdMob", "rewarded video load error", std::to_string(code));
        std::weak_ptr<bool> alive = alive_;
        m.sched().schedule(this, "reloadRewarded", kReloadAfterError, [this, alive] {
            if (!alive.expired()) loadRewarded();
        });
    };
    adRewarded->on.reward = [this] {
        // The slot is emptied before the call, so the reward is paid once even if the handler
        // fires again, and the dismissal that follows finds nothing to drop.
        std::function<void()> f = std::move(afterCloseRewarded);
        afterCloseRewarded = nullptr;
        if (f) f();
        lastRewardedView = nowMs();
        // While the video is still on screen loadRewarded does nothing, and the dismissed handler
        // then starts the load.
        loadRewarded();
    };
    adRewarded->on.dismissed = [this] {
        afterCloseRewarded = nullptr;  // closed before its reward: that reward never comes
        loadRewarded();
    };
    adRewarded->on.failedToShow = [this] {
        Jux::traceCS("AdsAdMob", "rewarded video failed to show");
        // Unlike the interstitial's, this continuation is the reward itself, so it is dropped
        // without being run.
        afterCloseRewarded = nullptr;
        loadRewarded();  // the Watch button offers only a video that has loaded afresh
    };
    loadRewarded();
}

void AdsAdMob::loadRewarded() {
    if (adRewarded && !adRewarded->isLoading() && !adRewarded->isLoaded() && !adRewarded->isShowing())
        adRewarded->load();
}

bool AdsAdMob::isReadyReward() const {
    return _isRewardedSupported && adRewarded && passed(lastRewardedView, nowMs(), CONST::ADMOB_REWARD_INTERVAL) &&
           adRewarded->isLoaded() && !adRewarded->isShowing();
}

bool AdsAdMob::showReward(std::function<void()> afterClose) {
    // Sharing the test with isReadyReward keeps the offer and the start in agreement.
    if (!isReadyReward()) return false;
    afterCloseRewarded = std::move(afterClose);
    adRewarded->show();
    return true;
}
