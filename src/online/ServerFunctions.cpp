/*
 * Posts named operations to the game server and routes their replies. Every request goes through
 * requestLoader, which stamps it in controlNr and counts it in traffic_. A 2xx body goes to
 * resultHandler, which acts only if the echoed token and stamp match the stored ones. The two
 * polls also raise countReceive there, so a poll without an accepted reply holds back the next one
 * until resetCounter runs.
 */
#include "online/ServerFunctions.hpp"

#include "core/CryptoCode.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "online/BattleLink.hpp"
#include "online/GameConnect.hpp"
#include "online/McGameResult.hpp"
#include "online/ServerData.hpp"
#include "online/ServerReply.hpp"
#include "runtime/Clock.hpp"
#include "runtime/HttpClient.hpp"
#include "runtime/Scheduler.hpp"

#include <cmath>

ServerFunctions::ServerFunctions(Main& m) : main(m) {}

// Scheduled tasks capture `this`, so they must be gone before the object is.
ServerFunctions::~ServerFunctions() { main.sched().unscheduleTarget(this); }

int64_t ServerFunctions::setControlNr(const std::string& name) {
    const int64_t stamp = main.jux ? static_cast<int64_t>(std::floor(main.jux->getCurrentTime()))
                                   : main.env.clock->wallMillis();
    controlNr[name] = stamp;
    return stamp;
}

void ServerFunctions::resetCounter() {
    countSend = 0;
    countReceive = 0;
}

std::string ServerFunctions::enc(const std::string& plain) const {
    return main.ccNew ? main.ccNew->encrypt(plain) : std::string();
}

std::string ServerFunctions::sId() const { return main.so ? main.so->sId() : std::string(); }

// The stamp is stored before the address check, so even an unsent request makes an earlier reply
// of the same name outdated.
void ServerFunctions::requestLoader(const std::string& name, Fields fields) {
    fields.emplace_back("controlNr", std::to_string(setControlNr(name)));
    const std::string base = main.sd ? main.sd->serverURL : std::string();
    if (base.empty() || !main.env.http) {
        // no server to ask yet: the request is lost as a failed one would be
        Jux::traceCS("ServerFunctions", name, "not sent: no server address");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // Counted before the post, so a callback that ran at once would still not put settled ahead of
    // sent.
    ++traffic_[name].sent;
    main.env.http->post(
        base + name + ".php", fields,
        [this, alive, name](int httpStatus, const std::string& body) {
            // The callbacks hold a raw `this`, so this test has to come before any member is
            // touched.
            if (alive.expired()) return;
            ++traffic_[name].settled;
            // Integer division keeps the hundreds: 204 gives 2 and is accepted, 302 gives 3 and
            // counts as a failure.
            if (httpStatus / 100 != 2) serverErrorHandler(name, "HTTP status " + std::to_string(httpStatus));
            else resultHandler(body);
        },
        [this, alive, name](const std::string& why) {
            if (alive.expired()) return;
            ++traffic_[name].settled;
            serverErrorHandler(name, why);
        });
}

unsigned ServerFunctions::sentCount(const std::string& name) const {
    auto i = traffic_.find(name);
    return i == traffic_.end() ? 0 : i->second.sent;
}

bool ServerFunctions::isOnItsWay(const std::string& name) const {
    auto i = traffic_.find(name);
    return i != traffic_.end() && i->second.sent > i->second.settled;
}

void ServerFunctions::serverErrorHandler(const std::string& name, const std::string& reason) {
    Jux::traceCS("ServerFunctions", name + " failed:", reason);
}

// With countSend 1 and countReceive 0 the poll is refused and a reset is scheduled for 3 s later.
// Once both are 0 a later call passes. A refused poll is not queued, so the caller has to ask
// again.
bool ServerFunctions::pollMayGo() {
    if (countSend != countReceive) {
        main.sched().schedule(this, kResetCounter, kPollReset, [this] { resetCounter(); });
        return false;
    }
    main.sched().unschedule(this, kResetCounter);
    return true;
}

void ServerFunctions::resultHandler(const std::string& body) {
    std::string why;
    auto reply = ServerReply::parse(body, &why);
    if (!reply) {
        Jux::traceCS("ServerFunctions", "reply dropped:", why + " (" + std::to_string(body.size()) + " bytes)");
        return;
    }
    const std::string token = reply->text("token");
    // text() also renders numbers, so isText is needed to refuse a numeric token.
    if (token.empty() || !reply->isText("token")) {
        Jux::traceCS("ServerFunctions", "reply dropped:", "no token");
        return;
    }
    auto stamp = controlNr.find(token);
    const auto answered = reply->integer("controlNr");
    // If rematchAsk was stamped 1000 and then 3000, a reply carrying 1000 is dropped even though
    // it is well formed.
    if (stamp == controlNr.end() || !answered || *answered != stamp->second) {
        Jux::traceCS("ServerFunctions", "reply dropped:", token + " does not answer its latest request");
        return;
    }
    // An accepted reply of any operation proves the link works and takes back the trouble mark set
    // by checkActions.
    if (main.battle) main.battle->connectionTrouble(false);

    GameConnect* gc = main.gameConnect.get();
    if (token == "getCheckSID") {
        checkSIDReply(*reply);
    } else if (token == "saveDecks") {
        if (main.so) main.so->setSentDecks(true);
    } else if (token == "getAccountInfo") {
        AccountInfo a{reply->text("playerName"), reply->text("playerAvatar"), reply->number("playerWin"),
                      reply->number("playerLose"), reply->number("playerDraw")};
        if (onAccountInfo) onAccountInfo(a);
    } else if (token == "sendGCMDeviceID") {
        if (main.so) main.so->setIsResourcesGCM(true);
    } else if (token == "endGame") {
        endGameReply(*reply);
    } else if (token == "rematchAsk") {
        rematchAskReply(*reply);
    } else if (token == "restoreData") {
        restoreReply(*reply);
    } else if (token == "createConnection") {
        // Counted before the handler runs, so a poll started from inside it finds the counts
        // equal.
        ++countReceive;
        if (gc) gc->createConnectionReply(*reply);
    } else if (token == "saveAction") {
        saveActionReply(*reply);
    } else if (token == "checkActions") {
        ++countReceive;
        if (gc) gc->checkActionsReply(*reply);
    }
}

void ServerFunctions::toast(const std::string& text) {
    if (main.toast_mc) main.toast_mc->show(text);
}
