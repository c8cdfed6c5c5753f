/*
 * Plays the part of an advertising service whose outcomes are set beforehand. The service hands
 * out units and holds them weakly, so whoever asked for a unit owns it. A unit must complete a
 * load before it can show; full-screen kinds use that load up, while a banner stays loaded through
 * hiding and showing. State changes at once or in a timed callback, and handlers run from the
 * scheduler. The service must outlive its units, since they reach the scheduler and stage through
 * it, even while being destroyed.
 */
#include "mobile/sim/SimAdService.hpp"

#include "mobile/sim/SimScreen.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

#include <algorithm>

namespace sim {

namespace {
constexpr double kBannerW = 320, kBannerH = 50;

const char* kindTitle(SimAdUnit::Kind k) {
    switch (k) {
    case SimAdUnit::Kind::Banner: return "Advert page";
    case SimAdUnit::Kind::Interstitial: return "Advert";
    case SimAdUnit::Kind::Rewarded: return "Rewarded video";
    }
    return "Advert";
}
}  // namespace

// ------------------------------------------------------------------ unit

SimAdUnit::SimAdUnit(SimAdService& service, Kind k, std::string id)
    : kind(k), unitId(std::move(id)), service_(service) {}

SimAdUnit::~SimAdUnit() {
    *alive_ = false;
    // The pending events, the refresh and the reward timer capture this unit by raw pointer, so
    // they are dropped with it.
    service_.sched().unscheduleTarget(this);
    if (page_) page_->close();
    if (strip_) strip_->removeFromParent();
}

// Runs fn from the scheduler and not inside the caller, so a handler never runs in the middle of
// load(), show() or tap(). The closure holds the alive token weakly; the token expires with the
// unit, and fn is then skipped.
void SimAdUnit::post(std::function<void()> fn, double delay) {
    std::weak_ptr<bool> alive = alive_;
    service_.sched().schedule(this, "event", delay, [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void SimAdUnit::load() {
    ++loadRequests;
    if (loading_) return;  // the service answers one load at a time
    loading_ = true;
    // The answer is fixed when the load is asked for; changing nextLoad during the delay affects
    // only a later load.
    const Answer a = nextLoad;
    // Nothing clears loading_ after this, so later calls are counted and then ignored.
    if (a == Answer::Withhold) return;  // stays loading
    post([this, a] {
        // Cleared before the handlers run, so that a handler can ask for the next load straight
        // away.
        loading_ = false;
        if (a == Answer::Succeed) {
            finishLoad();
        } else if (on.loadError) {
            on.loadError(kNoFill);
        }
    }, loadDelay);
}

void SimAdUnit::finishLoad() {
    loaded_ = true;
    if (kind == Kind::Banner) {
        // a banner view reloads by itself now and then, each reload reported as a completed load
        std::weak_ptr<bool> alive = alive_;
        // A completed load restarts the wait, so a load asked for by hand does not add a second
        // timer. With the defaults the next load completes 61 s after this one: 60 s of waiting
        // and 1 s of loading.
        service_.sched().unschedule(this, "refresh");
        service_.sched().schedule(this, "refresh", bannerRefresh, [this, alive] {
            if (!alive.expired()) load();
        });
    }
    if (on.loaded) on.loaded();
}

void SimAdUnit::show() {
    ++showRequests;
    if (kind == Kind::Banner) {
        if (!loaded_ || showing_) return;
        showing_ = true;
        drawBanner(true);
        return;
    }
    if (showing_) return;
    // Any answer but Succeed fails the show, Withhold included, and so does a missing stage. Each
    // of these still posts failedToShow.
    const bool ok = loaded_ && nextShow == Answer::Succeed && service_.stage();
    loaded_ = false;  // shown or failed: the advert is used up either way
    if (!ok) {
        post([this] {
            if (on.failedToShow) on.failedToShow();
        });
        return;
    }
    showing_ = true;
    watched_ = false;
    page_ = std::make_shared<SimScreen>();
    page_->setTitle(kindTitle(kind));
    page_->setLines({unitId});
    page_->setHint(kind == Kind::Rewarded ? "Watch to the end for the reward. Tap to close."
                                          : "Tap to close.");
    page_->onTap = [this] { tap(); };
    page_->showOn(*service_.stage());
    post([this] {
        if (on.shown) on.shown();
    });
    if (kind == Kind::Rewarded) {
        std::weak_ptr<bool> alive = alive_;
        service_.sched().schedule(this, "watched", rewardAfter, [this, alive] {
            // While a rewarded video is showing, page_ is set, so this check also protects the
            // setHint call below.
            if (alive.expired() || !showing_) return;
            watched_ = true;
            ++rewardsGranted;
            page_->setHint("Reward granted. Tap to close.");
            if (on.reward) on.reward();
        });
    }
}

void SimAdUnit::hide() {
    if (kind != Kind::Banner || !showing_) return;
    showing_ = false;
    drawBanner(false);
}

void SimAdUnit::tap() {
    // A banner's tap works as a toggle: the first opens the advert page, the next closes it. An
    // open page can be closed even after hide() has removed the strip.
    if (kind == Kind::Banner) {
        if (page_) {  // back from the advert page
            page_->close();
            page_.reset();
            post([this] {
                if (on.closed) on.closed();
            });
        } else if (showing_ && service_.stage()) {
            page_ = std::make_shared<SimScreen>();
            page_->setTitle(kindTitle(kind));
            page_->setLines({unitId});
            page_->setHint("Tap to go back.");
            page_->onTap = [this] { tap(); };
            page_->showOn(*service_.stage());
            post([this] {
                if (on.opened) on.opened();
            });
        }
        return;
    }
    if (showing_) dismiss();
}

void SimAdUnit::dismiss() {
    showing_ = false;
    // Leaving early forfeits the reward: a tap after 4 s of the default 5 cancels the timer, and
    // only the dismissed event follows.
    service_.sched().unschedule(this, "watched");
    if (page_) page_->close();
    page_.reset();
    post([this] {
        if (on.dismissed) on.dismissed();
    });
}

void SimAdUnit::drawBanner(bool visible) {
    rt::Stage* stage = service_.stage();
    if (!visible || !stage) {
        if (strip_) strip_->removeFromParent();
        return;
    }
    // The strip is built once and reused. Its children are found by index later, so the shape must
    // stay first and the label second.
    if (!strip_) {
        strip_ = std::make_shared<rt::Clip>();
        strip_->setName("banner");
        strip_->addChild(std::make_shared<rt::Shape>());
        auto label = rt::TextField::make("label_txt", rt::TextFormat{}.withSize(16).withColor(0xf2f2f2), 260, 22);
        label->setText("Advert  " + unitId);
        strip_->addChild(label);
        strip_->on(rt::EventType::MouseDown, [this](rt::Event& e) {
            e.stopPropagation();
            tap();
        });
    }
    // The place is worked out at each show. For a visible area of 800 by 600 at the origin the
    // strip starts at (240, 550), its square at (248, 558) and its label at (292, 564).
    const rt::Rect a = stage->visibleArea();
    strip_->childAt(1)->setPosition(a.x + (a.w - kBannerW) / 2 + 52, a.y + a.h - kBannerH + 14);
    rt::Graphics& g = static_cast<rt::Shape*>(strip_->childAt(0))->graphics();
    g.clear();
    g.lineStyle(1, 0x5d7a94);
    g.beginFill(0x1c2733);
    g.drawRect(a.x + (a.w - kBannerW) / 2, a.y + a.h - kBannerH, kBannerW, kBannerH);
    g.endFill();
    g.lineStyle(0);
    g.beginFill(0x3b82c4);
    g.drawRect(a.x + (a.w - kBannerW) / 2 + 8, a.y + a.h - kBannerH + 8, 34, 34);
    g.endFill();
    stage->addChild(strip_);
}

// ------------------------------------------------------------------ service

SimAdService::SimAdService(rt::Scheduler& sched, rt::Stage* stage) : sched_(sched), stage_(stage) {}

SimAdService::~SimAdService() { sched_.unscheduleTarget(this); }

// A refused initialisation is silent: the flag stays or becomes false and the callback is not
// called.
void SimAdService::initialise(std::function<void()> onInitialised) {
    if (!available || nextInit == Answer::Withhold) return;
    const bool ok = nextInit == Answer::Succeed;
    sched_.schedule(this, "initialised", initDelay, [this, ok, fn = std::move(onInitialised)] {
        initialised_ = ok;
        if (ok && fn) fn();
    });
}

std::shared_ptr<SimAdUnit> SimAdService::createUnit(SimAdUnit::Kind kind, const std::string& unitId) {
    auto u = std::make_shared<SimAdUnit>(*this, kind, unitId);
    // Entries of destroyed units are cleared out here, so the list does not grow with every unit
    // ever made.
    units_.erase(std::remove_if(units_.begin(), units_.end(), [](const auto& w) { return w.expired(); }),
                 units_.end());
    units_.push_back(u);
    return u;
}

// Searches from the newest entry back. The pointer does not keep the unit alive, so it is good
// only while the unit's owner holds it.
SimAdUnit* SimAdService::unit(SimAdUnit::Kind kind) const {
    for (auto it = units_.rbegin(); it != units_.rend(); ++it)
        if (auto u = it->lock(); u && u->kind == kind) return u.get();
    return nullptr;
}

}  // namespace sim
