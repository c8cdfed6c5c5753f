/*
 * Asks the player to rate the app, by an in-app review where offered and otherwise through the
 * store page. After requesting a review it waits a moment, and if the app is still in front it
 * opens the store instead.
 */
#include "mobile/RateBox.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "mobile/sim/SimDevice.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/UrlOpener.hpp"

RateBox::RateBox(Main& main) : m(main) {
    sim::SimDevice* d = m.device.get();
    if (!d || !d->rating.available) {
        Jux::traceCS("RateBox", "rating service not supported");
        return;
    }
    isSupported = true;
    service_ = &d->rating;
    if (m.os == "and") service_->appId = kAndroidPackage;
    else if (m.os == "ios" && m.constants) service_->appId = m.constants->APPLE_ID;
    service_->autoPrompt = false;
    ++service_->launches;
}

RateBox::~RateBox() {
    if (m.env.sched) m.sched().unscheduleTarget(this);
}

void RateBox::rate(bool openURL) {
    if (!isSupported || openURL) {
        // The service's own store page is tried first; the web link is the fallback.
        if (service_ && service_->openStorePage()) return;
        openStoreLink();
        return;
    }
    if (service_->offersInAppReview) {
        // Cancelling the earlier check makes a repeated call restart the delay.
        m.sched().unschedule(this, kCheckRateBox);
        m.sched().schedule(this, kCheckRateBox, kCheckDelay, [this] { checkRateBox(); });
        service_->requestReview();
        return;
    }
    // With openURL set the first branch returns, so this recursion is one level deep.
    rate(true);
}

void RateBox::checkRateBox() {
    if (m.isActive) rate(true);
}

void RateBox::openStoreLink() {
    const std::string url = m.constants ? m.constants->getAppLink(m.os) : std::string();
    if (!rt::UrlOpener::isWebAddress(url)) {
        Jux::traceCS("RateBox", "the store link is no web address");
        return;
    }
    if (m.env.openUrl) m.env.openUrl(url);
}
