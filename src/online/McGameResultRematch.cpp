// The rematch handshake of the result screen: the offer, the Rematch button's states, the asking,
// the answers and the give-up.
#include "online/McGameResult.hpp"

#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBg.hpp"
#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"
#include "core/Sounds.hpp"
#include "online/GameConnect.hpp"
#include "online/GameResultRules.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/Scheduler.hpp"

void McGameResult::decideRematch(const std::string& result) {
    const bool isLeague = GameResultRules::kindOf(privNrShown_) == GameResultRules::Kind::League;
    // Needs the previous duel's result and kind, so it must run before the two assignments that
    // replace them with this duel's.
    rematchPossible = GameResultRules::rematchOffer(result, gameResult, prevLeagueGame_, isLeague, rematchPossible);
    gameResult = result;
    prevLeagueGame_ = isLeague;
    // Clearing the id keeps a "yes" from starting a duel with the id of an earlier rematch.
    rematchGameId = 0;
    rematchStatus_.clear();
    setRematchLook("Rewanż", "Rematch", "reset");
}

void McGameResult::setRematchLook(const std::string& pl, const std::string& en, const std::string& color) {
    mcRematch->setLabel(lng() == 1 ? pl : en);
    mcRematch->changeColor(color);
}

void McGameResult::rematchPress() {
    // The status goes from empty to "wait" and then to "yes" or "no". A press counts while it is
    // empty, so a second press sends nothing.
    if (!visible() || !mcRematch->visible() || !rematchStatus_.empty()) return;
    main->sched().schedule(this, kGiveUp, kGiveUpAfter, [this] { rematchGiveUp(); });
    if (main->bg_mc && main->bg_mc->imgBg) main->bg_mc->imgBg->imgLoad("content/bg.rys");
    // Set before the request goes out, because rematchAnswer drops whatever comes in another
    // state.
    rematchStatus_ = "wait";
    if (main->sf) main->sf->rematchAsk();
    setRematchLook("czekaj...", "wait...", "blue");
}

void McGameResult::rematchAnswer(const std::string& answer, const std::string& status, unsigned privNr, bool myTurn) {
    // Drops repeated answers and those that come after the give-up or the Back button.
    if (rematchStatus_ != "wait") return;
    if (answer == "yes") {
        // a new duel needs its game and a side in it; without them the give-up ends the waiting
        if (rematchGameId == 0 || (status != "hReady" && status != "gReady")) {
            Jux::traceCS("McGameResult", "rematch answer ignored:", "no game or no side given");
            return;
        }
        // Cancelled first, or the timer would refuse a rematch that has already begun.
        main->sched().unschedule(this, kGiveUp);
        rematchStatus_ = "yes";
        hide();
        if (main->gameConnect) main->gameConnect->rematch(rematchGameId, status, privNr, myTurn);
    } else if (answer == "no") {
        main->sched().unschedule(this, kGiveUp);
        showRefusal(true);
    }
}

void McGameResult::rematchGiveUp() {
    main->sched().unschedule(this, kGiveUp);
    // The server is told as well, so both sides treat the rematch as off. A "yes" arriving
    // afterwards meets the status "no" and is ignored.
    if (main->sf) main->sf->rematchNo();
    showRefusal(false);
}

void McGameResult::showRefusal(bool withSound) {
    rematchStatus_ = "no";
    setRematchLook("Odrzucono", "Refused", "gray");
    if (withSound && main->sounds) main->sounds->audioSound("warning");
}
