// The operations of the request channel: their fields and what an accepted reply changes.
#include "online/ServerFunctions.hpp"

#include "core/CryptoCode.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/PlayerCode.hpp"
#include "core/SO.hpp"
#include "home/McSzalik.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "mobile/PushMsg.hpp"
#include "online/BattleLink.hpp"
#include "online/GameConnect.hpp"
#include "online/GameResultRules.hpp"
#include "online/McGameResult.hpp"
#include "online/ServerData.hpp"
#include "online/ServerReply.hpp"
#include "online/ServerText.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Scheduler.hpp"

#include <ctime>

namespace {

// Milliseconds are cut to seconds and read in the device's time zone, giving 0 to 23. The zeroed
// tm makes the hour 0 if the conversion fails.
unsigned localHour(int64_t wallMillis) {
    const std::time_t t = static_cast<std::time_t>(wallMillis / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<unsigned>(tm.tm_hour);
}

std::string n(unsigned v) { return std::to_string(v); }

} // namespace

std::string ServerFunctions::deckLook(unsigned d) const {
    return main.so ? McSzalik::lookText(*main.so, d) : std::string();
}

// ------------------------------------------------------------------ identity

void ServerFunctions::getCheckSID() {
    if (isCheckedID) return;
    // Calls are counted, not posts, so waiting for the base address uses them up too. Calls 1 to
    // 10 go on and the 11th quits: with no address from the start, that is 50 s after the first
    // call at one call every 5 s.
    ++retryCounter;
    if (retryCounter > kIdentityCalls) {
        main.quit();
        if (!main.isIOS) return;  // the app ends here; on iOS the calls go on
    }
    // requestLoader would drop a request without a base address, so the call is put off instead of
    // being lost.
    if (!main.sd || main.sd->serverURL.empty()) {
        main.sched().schedule(this, kGetCheckSID, kIdentityRetry, [this] { getCheckSID(); });
        return;
    }
    const std::string ewld = main.so ? main.so->ewld() : std::string(SO::kZeroRecord);
    const unsigned lng = main.so ? main.so->lng() : main.lng;
    requestLoader("getCheckSID", {{"ewld", enc(ewld)},
                                  {"sId", sId()},
                                  {"appVer", main.appVer},
                                  {"os", main.os},
                                  {"lng", n(lng)},
                                  {"deviceID", main.deviceID()},
                                  {"hours", n(localHour(main.env.clock->wallMillis()))}});
}

void ServerFunctions::checkSIDReply(const ServerReply& r) {
    // Applied once only, because a second accepted reply would add the v4vc grant again.
    if (isCheckedID) return;
    // A reply without a proper player code would store a broken identity and open the online gate
    // on it: it is dropped, and the check counts as unanswered.
    const std::string code = r.text("sId");
    if (!PlayerCode::isValid(code)) {
        Jux::traceCS("ServerFunctions", "getCheckSID reply dropped:", "no six-character player code");
        return;
    }
    isCheckedID = true;
    const std::string info = main.ccNew ? main.ccNew->decrypt(r.text("info")) : std::string();
    infoMessage = info;
    info_array = ServerText::split(info, "#");
    // Reading field 0 relies on split giving at least one field, also when there is no notice.
    status = info_array[0];
    // Nothing returns here, so the identity and the balances below are still stored as long as
    // quit() itself returns.
    if (status == "fQuit") main.quit();
    if (!main.so) return;
    SO::Batch oneWrite(*main.so);  // the identity, the experience and the credit points together
    main.so->setSId(code);
    // The experience is replaced by the server's; a reply without a readable one keeps the stored
    // experience rather than wiping it.
    const std::string exp = r.has("exp") && main.ccNew ? main.ccNew->decrypt(r.text("exp")) : std::string();
    // unsignedOf gives 0 both for "0" and for unreadable text, so a true zero is recognised by its
    // text. "120" stores 120, "0" stores 0, and "12x" keeps the stored experience.
    if (!exp.empty() && (exp == "0" || ServerReply::unsignedOf(exp) > 0)) main.so->setExp(ServerReply::unsignedOf(exp));
    else Jux::traceCS("ServerFunctions", "getCheckSID reply without experience: the stored one stays");
    const std::string grant = r.has("v4vc") && main.ccNew ? main.ccNew->decrypt(r.text("v4vc")) : std::string();
    // The grant is added to the balance, unlike the experience, which is replaced: 30 stored and 5
    // granted give 35. A missing or unreadable grant reads as 0 and changes nothing.
    if (const unsigned g = ServerReply::unsignedOf(grant); g > 0) main.so->setV4vc(main.so->v4vc() + g);
    // Has to follow setSId, because saveDecks sends the stored code. The flag is set only by an
    // accepted saveDecks reply, so a lost one is made up for at a later identity check.
    if (!main.so->sentDecks()) saveDecks();
}

// Without a valid player code the call repeats itself every 5 s, with no limit on the tries. The
// earlier wait is cancelled first, so a newer id replaces the one that was waiting.
void ServerFunctions::sendGCMDeviceID(const std::string& id) {
    if (!PlayerCode::isValid(sId())) {
        main.sched().unschedule(this, kSendGCM);
        main.sched().schedule(this, kSendGCM, kIdentityRetry, [this, id] { sendGCMDeviceID(id); });
        return;
    }
    if (main.so) main.so->setGcmID(id);
    requestLoader("sendGCMDeviceID", {{"sId", sId()}, {"gcmID", id}, {"os", main.os}});
}

// The one operation here whose sId field goes through enc().
void ServerFunctions::getAccountInfo() { requestLoader("getAccountInfo", {{"sId", enc(sId())}}); }

void ServerFunctions::saveDecks() {
    requestLoader("saveDecks", {{"sId", sId()}, {"deck0", deckLook(0)}, {"deck1", deckLook(1)}, {"deck2", deckLook(2)}});
}

// ------------------------------------------------------------------ restore

void ServerFunctions::restoreData(const std::string& code) {
    const std::string ewld = main.so ? main.so->ewld() : std::string(SO::kZeroRecord);
    // The code to restore travels as sId and the profile now on the device as sIdActive. Nothing
    // is changed locally until restoreReply has accepted the answer.
    requestLoader("restoreData", {{"ewld", enc(ewld)},
                                  {"sId", code},
                                  {"sIdActive", sId()},
                                  {"os", main.os},
                                  {"gcmID", main.so ? main.so->gcmID() : std::string()}});
}

// The two refusals in `info` are tested first. Any other value, a missing one included, falls
// through to the completeness test, and nothing is written before that has passed.
void ServerFunctions::restoreReply(const ServerReply& r) {
    const std::string info = r.text("info");
    if (info == "error") {
        toast("ERROR :(");
        return;
    }
    if (info == "noplayer") {
        toast("Błędne ID!");
        return;
    }
    // Only a reply that carries the player's data may replace it: a proper code and the progress
    // record. Anything less would overwrite the profile with zeros and empty decks.
    const std::string code = r.text("sId");
    bool complete = PlayerCode::isValid(code);
    // number() reads a missing key as 0, which looks like a real zero, so presence is tested with
    // has().
    for (const char* k : {"exp", "win", "lose", "draw"}) complete = complete && r.has(k);
    if (!complete || !main.so) {
        Jux::traceCS("ServerFunctions", "restoreData reply without the player's data: nothing restored");
        toast("ERROR :(");
        return;
    }
    SO& so = *main.so;
    so.setSId(code);
    if (!main.isWin) so.setNotifyType(r.number("notifyType"));
    // Rebuilds the record as one comma-separated text, for example "exp,120,win,3,lose,1,draw,0".
    // The names and their order are part of the format.
    so.setEwld("exp," + n(r.number("exp")) + ",win," + n(r.number("win")) + ",lose," + n(r.number("lose")) + ",draw," +
               n(r.number("draw")));
    so.setLastPlace(r.number("lastPlace"));
    // Stays empty until sendGCMDeviceID stores an id again.
    so.setGcmID("");
    so.setV4vc(r.number("v4vc"));
    // The deck number is the last character of each key, so "color12" is colour 1 of deck 2.
    // Missing ids and colours are stored as 0, while a missing name or card list leaves the stored
    // one in place.
    for (unsigned d = 0; d < 3; ++d) so.setId(d, r.number("id" + n(d)));
    for (unsigned d = 0; d < 3; ++d)
        if (r.has("name" + n(d))) so.setName(d, r.text("name" + n(d)));
    for (unsigned d = 0; d < 3; ++d) {
        so.setColor1(d, r.number("color1" + n(d)));
        so.setColor2(d, r.number("color2" + n(d)));
        so.setColor3(d, r.number("color3" + n(d)));
        so.setColor4(d, r.number("color4" + n(d)));
    }
    for (unsigned d = 0; d < 3; ++d)
        if (r.has("cards" + n(d))) so.setCards(d, r.text("cards" + n(d)));
    toast(main.isIOS ? "OK! Zabij proces gry i uruchom ją od nowa." : "Przywrócono dane! Będzie restart...");
    // The message gets two seconds on the screen before the app quits, on iOS too.
    main.sched().schedule(this, kRestoreQuit, 2.0, [this] { main.quit(); });
}

// ------------------------------------------------------------------ results and rematch

void ServerFunctions::endGame(const std::string& result, unsigned expToAdd) {
    // Without a game connection the request still goes out, with game 0, an empty status and
    // isLeague 1.
    const GameConnect* gc = main.gameConnect.get();
    const std::string ewld = main.so ? main.so->ewld() : std::string(SO::kZeroRecord);
    requestLoader("endGame", {{"ewld", enc(ewld)},
                              {"sId", sId()},
                              {"gameId", n(gc ? gc->gameId() : 0)},
                              {"os", main.os},
                              {"deviceID", main.deviceID()},
                              {"status", gc ? gc->status() : std::string()},
                              {"gameResult", result},
                              {"expToAdd", n(expToAdd)},
                              {"isLeague", n(isLeagueOf(gc ? gc->privNr : 0))}});
}

void ServerFunctions::endGameReply(const ServerReply& r) {
    // The place belongs on the result panel, so a reply that comes after the panel has closed is
    // ignored.
    if (!main.gr_mc || !main.gr_mc->visible()) return;
    // a reply without a place, or with one no ranking has, shows nothing and keeps the last place
    const auto place = r.integer("place");
    // integer() is used because it keeps a missing value apart from 0 and preserves a minus sign.
    // The cast to unsigned below depends on this range check.
    if (!place || *place < 1 || *place > GameResultRules::kMaxPlace) {
        Jux::traceCS("ServerFunctions", "endGame reply without a usable place:", r.text("place").substr(0, 32));
        return;
    }
    main.gr_mc->showPlace(static_cast<unsigned>(*place));
}

// Asks at once. The pending tick is cancelled first, so that pressing again does not leave two
// repetitions running.
void ServerFunctions::rematchAsk() {
    main.sched().unschedule(this, kRematchAsk);
    postRematchAsk();
}

// Posted at 0 s and still unanswered at 2 s, the ask is only looked at again at 4 s. A failure
// settles the request just as a reply does, so a broken link does not stop the repetition.
void ServerFunctions::rematchAskTick() {
    // While an ask is on its way no other follows: only the reply to the latest one is taken, so on
    // a link slower than the repetition every reply would come too late.
    if (!isOnItsWay(kRematchAsk)) postRematchAsk();
    else main.sched().schedule(this, kRematchAsk, kRematchEvery, [this] { rematchAskTick(); });
}

// Posts and arms the next tick, so the asking goes on by itself until a yes or no arrives, a reply
// finds the panel hidden, or rematchNo is called.
void ServerFunctions::postRematchAsk() {
    const GameConnect* gc = main.gameConnect.get();
    const std::string ewld = main.so ? main.so->ewld() : std::string(SO::kZeroRecord);
    requestLoader("rematchAsk", {{"ewld", enc(ewld)},
                                 {"sId", sId()},
                                 {"gameId", n(gc ? gc->gameId() : 0)},
                                 {"rematchGameId", n(main.gr_mc ? main.gr_mc->rematchGameId : 0)}});
    main.sched().schedule(this, kRematchAsk, kRematchEvery, [this] { rematchAskTick(); });
}

void ServerFunctions::rematchAskReply(const ServerReply& r) {
    McGameResult* gr = main.gr_mc.get();
    if (!gr || !gr->visible()) {
        main.sched().unschedule(this, kRematchAsk);
        return;
    }
    // Kept even when there is no answer yet, since the next ask sends it back. A reply without an
    // id reads as 0 and leaves the known one alone.
    if (const unsigned id = r.number("rematchGameId"); id > 0) gr->rematchGameId = id;
    const std::string answer = r.text("answer");
    // Any other answer, an empty one included, leaves the timer running, and the question is asked
    // again.
    if (answer == "yes") {
        main.sched().unschedule(this, kRematchAsk);
        gr->rematchAnswer("yes", r.text("status"), r.number("privNr"), r.isTextTrue("myTurn"));
    } else if (answer == "no") {
        main.sched().unschedule(this, kRematchAsk);
        gr->rematchAnswer("no");
    }
}

void ServerFunctions::rematchNo() {
    // The repetition has to stop before the refusal goes out, or the next tick would ask for the
    // rematch just declined.
    main.sched().unschedule(this, kRematchAsk);
    const std::string ewld = main.so ? main.so->ewld() : std::string(SO::kZeroRecord);
    requestLoader("rematchNo", {{"ewld", enc(ewld)},
                                {"sId", sId()},
                                {"rematchGameId", n(main.gr_mc ? main.gr_mc->rematchGameId : 0)}});
}

// ------------------------------------------------------------------ settings and credits

void ServerFunctions::saveV4VC(unsigned amount) { requestLoader("saveV4VC", {{"sId", sId()}, {"amount", n(amount)}}); }

void ServerFunctions::sendNotifySetting() {
    // Types above 1 count as notifications on. Without stored settings the type is 1, so no
    // permission is asked for.
    const unsigned type = main.so ? main.so->notifyType() : 1;
    // notifications on: the device is asked for its permission again (a player who once denied it
    // gets the dialog back, where the device still shows one)
    if (type > 1 && main.pm) main.pm->setActive();
    requestLoader("sendNotifySetting", {{"sId", sId()},
                                        {"notifyType", n(type)},
                                        {"notifyLeagueType", n(main.so ? main.so->notifyLeagueType() : 1)}});
    if (main.ga) main.ga->click("Settings", "Notify " + n(type));
}

void ServerFunctions::cancelSearch() {
    requestLoader("cancelSearch", {{"sId", sId()}, {"gameId", n(main.gameConnect ? main.gameConnect->gameId() : 0)}});
}

// ------------------------------------------------------------------ matchmaking and turn actions

void ServerFunctions::createConnection(bool isFirstTime, bool sendNotify, bool forceHost) {
    GameConnect* gc = main.gameConnect.get();
    // A connection in status "quit" starts no further polls.
    if (!gc || gc->status() == "quit") return;
    // A new search drops the unsent turn actions of the game before. It also evens the poll
    // counts, so a poll still outstanding cannot hold back this first one.
    if (isFirstTime) {
        actionsToSave.clear();
        resetCounter();
    }
    if (!pollMayGo()) return;
    const unsigned lng = main.so ? main.so->lng() : main.lng;
    requestLoader("createConnection", {{"sId", sId()},
                                       {"status", gc->status()},
                                       {"gameId", n(gc->gameId())},
                                       {"joinPrivNr", n(gc->privNr)},
                                       {"appVer", main.appVer},
                                       {"os", main.os},
                                       {"lng", n(lng)},
                                       {"deviceID", main.deviceID()},
                                       {"exp", n(main.so ? main.so->exp() : 0)},
                                       {"sendNotify", sendNotify ? "1" : "0"},
                                       {"forceHost", forceHost ? "1" : "0"}});
    // Raised even if requestLoader had no address to post to. Like a failed poll, that leaves the
    // counts unequal until the reset in pollMayGo evens them.
    ++countSend;
}

void ServerFunctions::checkActions(unsigned nr) {
    // Set before the in-flight test, so a poll that is held back also marks the link as doubtful.
    // The next accepted reply clears it.
    if (main.battle) main.battle->connectionTrouble(true);
    if (!pollMayGo()) return;
    const GameConnect* gc = main.gameConnect.get();
    const unsigned gameId = gc ? gc->gameId() : 0;
    // confirmData is the encryption of nr, player code and game number joined without separators:
    // 7, "ABC123" and 45 give "7ABC12345". It has to be built from the same values as the plain
    // fields.
    requestLoader("checkActions", {{"nr", n(nr)},
                                   {"sId", sId()},
                                   {"status", gc ? gc->status() : std::string()},
                                   {"gameId", n(gameId)},
                                   {"isLeague", n(isLeagueOf(gc ? gc->privNr : 0))},
                                   {"confirmData", enc(n(nr) + sId() + n(gameId))}});
    ++countSend;
}

// The action is remembered before it is posted, so a lost request can be repeated. Every call
// restarts the one resend timer, by default 2 s. Only the reply to the latest saveAction is
// accepted, so if action 5 follows 4 quickly, the reply to 4 is dropped and 4 stays pending until
// it is sent again.
void ServerFunctions::saveAction(unsigned nr, const std::string& text) {
    actionsToSave.add(nr, text);
    const double delay = main.gameConnect ? main.gameConnect->delayReSave : 2.0;
    main.sched().unschedule(this, kReSave);
    main.sched().schedule(this, kReSave, delay, [this] { reSaveAction(); });
    const unsigned gameId = main.gameConnect ? main.gameConnect->gameId() : 0;
    requestLoader("saveAction", {{"nr", n(nr)},
                                 {"sId", sId()},
                                 {"gameId", n(gameId)},
                                 {"userData", text},
                                 {"confirmData", enc(text + n(gameId))}});
}

// Resends the oldest entry through saveAction, which adds the same nr and text again and rearms
// the timer. With 4 and 5 pending, 4 is repeated until it is confirmed, then 5. An empty list ends
// the chain, so no reply has to cancel the timer.
void ServerFunctions::reSaveAction() {
    if (auto e = actionsToSave.oldest()) saveAction(e->nr, e->text);
}

void ServerFunctions::saveActionReply(const ServerReply& r) {
    // Without the action's text nothing is confirmed: the entry stays pending and the timer sends
    // it again.
    const std::string action = r.text("action");
    if (action.empty()) return;
    if (main.gameConnect) main.gameConnect->clearConnectionInfo();
    // Number and text are both handed over, so the confirmation names the exact entry.
    actionsToSave.remove(r.number("nr"), action);
}
