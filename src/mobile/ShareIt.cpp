/*
 * Hands a text to the device's share sheet and traces how the request ended. The constructor
 * borrows the sheet from the device once, so without a device or an available sheet every share
 * request does nothing.
 */
#include "mobile/ShareIt.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "mobile/sim/SimDevice.hpp"

ShareIt::ShareIt(Main& main) : m(main) {
    sim::SimDevice* d = m.device.get();
    if (d && d->share.available) {
        isSupported = true;
        service_ = &d->share;
    }
}

std::string ShareIt::message(const std::string& sPL, const std::string& sEN) const {
    const bool pl = m.lngOS == 1;  // the device's language, not the player's choice
    if (sPL.empty() && sEN.empty()) {
        // Without constants the link is empty and the prefix is returned alone.
        const std::string link = m.constants ? (m.isIOS ? m.constants->linkAS : m.constants->linkGP) : std::string();
        return (pl ? "Pobierz: " : "Download: ") + link;
    }
    // One given text turns the default off: with only sEN set, a Polish device gets an empty
    // message.
    return pl ? sPL : sEN;
}

void ShareIt::shareText(const std::string& sPL, const std::string& sEN) {
    if (!isSupported) return;
    switch (service_->share(message(sPL, sEN))) {
    case sim::Answer::Succeed: Jux::traceCS("ShareIt", "shared"); break;
    case sim::Answer::Cancel: Jux::traceCS("ShareIt", "share cancelled"); break;
    case sim::Answer::Fail: Jux::traceCS("ShareIt", "share failed"); break;
    case sim::Answer::Withhold: Jux::traceCS("ShareIt", "share sheet closed"); break;
    }
}
