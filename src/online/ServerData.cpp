/*
 * Fetches the base address of the online service with a form post, repeated after a delay when it
 * fails. The constructor prepares the address and form once and calls `retryConnect`; answers go
 * to `serverDataHandler` and failures to `serverErrorHandler`, which schedules the next attempt.
 * `isLoad` ends the cycle, and `inFlight_` keeps two posts from overlapping.
 */
#include "online/ServerData.hpp"

#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/CryptoCode.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"
#include "online/GameConnect.hpp"
#include "online/ServerText.hpp"
#include "runtime/HttpAddress.hpp"
#include "runtime/HttpClient.hpp"
#include "runtime/Scheduler.hpp"

ServerData::ServerData(Main& m) : main(m) {
    url_ = main.constants ? main.constants->serverDataUrl : std::string();
    auto enc = [this](const std::string& plain) { return main.ccNew ? main.ccNew->encrypt(plain) : plain; };
    const unsigned lng = main.so ? main.so->lng() : main.lng;
    form_ = {{"os", enc(main.os)},
             {"lng", enc(std::to_string(lng))},
             {"appVer", enc(main.appVer)},
             {"forConfirm", enc(main.appXML ? main.appXML->forConfirm() : std::string())}};
    if (url_.empty()) {
        addressProblem = "no server address in the settings";
    } else if (std::string why = rt::HttpAddress::problem(url_); !why.empty()) {
        addressProblem = why;
    }
    if (!addressProblem.empty()) {
        Jux::traceCS("ServerData", refusedAddressText(2, addressProblem));
        return;  // nothing can be asked; the online buttons stay grey
    }
    retryConnect();
}

ServerData::~ServerData() { main.sched().unscheduleTarget(this); }

std::string ServerData::refusedAddressText(unsigned lng, const std::string& why) {
    return (lng == 1 ? "Adres serwera odrzucony: " : "Server address refused: ") + why;
}

void ServerData::retryConnect() {
    if (isLoad || inFlight_) return;
    if (!main.env.http) {
        Jux::traceCS("ServerData", "no HTTP client: the bootstrap is not sent");
        return;
    }
    ++retryCounter;
    inFlight_ = true;
    // An answer may come after this object is gone, so both callbacks test this weak copy before
    // touching a member.
    std::weak_ptr<bool> alive = alive_;
    main.env.http->post(
        url_, form_,
        [this, alive](int status, const std::string& body) {
            if (alive.expired()) return;
            inFlight_ = false;
            // Whole-number division: 200 to 299 give 2, while 304 or 404 counts as a failed
            // attempt.
            if (status / 100 != 2) serverErrorHandler("HTTP status " + std::to_string(status));
            else serverDataHandler(body);
        },
        [this, alive](const std::string& why) {
            if (alive.expired()) return;
            inFlight_ = false;
            serverErrorHandler(why);
        });
}

void ServerData::serverDataHandler(const std::string& body) {
    if (isLoad) return;
    // A body that is no cipher text of ours, or whose base address is missing or unsafe, is not the
    // server's reply (a portal page, a proxy error): it counts as a failed attempt, not as the reply.
    const std::string plain = body.size() <= ServerText::kMaxBootstrap && main.ccNew ? main.ccNew->decrypt(body) : "";
    // The parts are address, delays and info. An info part "fQuit#text" sets `status` to "fQuit",
    // which quits the app below.
    std::vector<std::string> parts = ServerText::split(plain, "||");
    std::string base = parts.empty() ? std::string() : parts[0];
    // Added before the check, so the address checked is exactly the one stored in `serverURL`.
    if (!base.empty() && base.back() != '/') base.push_back('/');
    std::string why = plain.empty() ? "the reply cannot be deciphered" : rt::HttpAddress::problem(base);
    if (!why.empty()) {
        if (!plain.empty()) addressProblem = why;
        Jux::traceCS("ServerData", "bootstrap reply refused:", why);
        serverErrorHandler(why);
        return;
    }
    isLoad = true;
    main.sched().unschedule(this, kRetry);
    serverURL = base;
    if (parts.size() > 1 && main.gameConnect) main.gameConnect->setDelays(parts[1]);
    if (parts.size() > 2) {
        infoMessage = parts[2];
        info_array = ServerText::split(parts[2], "#");
        status = info_array.empty() ? std::string() : info_array[0];
    }
    if (status == "fQuit") main.quit();
}

void ServerData::serverErrorHandler(const std::string& reason) {
    if (isLoad) return;
    Jux::traceCS("ServerData", "bootstrap attempt failed:", reason);
    // `retryCounter` counts posts sent, not failures. At the limit the app quits; on iOS the code
    // goes on after `quit` and schedules another attempt.
    if (retryCounter >= kMaxAttempts) {
        main.quit();
        if (!main.isIOS) return;
    }
    main.sched().unschedule(this, kRetry);
    main.sched().schedule(this, kRetry, CONST::delayRetryConnectToServer, [this] { retryConnect(); });
}
