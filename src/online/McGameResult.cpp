#include "online/McGameResult.hpp"

#include "core/Main.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "home/McHome.hpp"
#include "mobile/AdsAdMob.hpp"
#include "online/GameConnect.hpp"

McGameResult::McGameResult(Main& m) : HasMain(&m) {
    setName("gr_mc");
    setVisible(false);
    back_mc = std::make_shared<rt::Clip>();
    back_mc->setName("back_mc");
    back_mc->setVisible(false);
    addChild(back_mc);
}

void McGameResult::show(const std::string& r, unsigned, unsigned) {
    result = r;
    rematchGameId = 0;
    // The battle has ended: the next start must not count it as left unfinished.
    if (main->so) main->so->setGameInProgress(false);
    if (main->sounds) main->sounds->audioSound(r);  // "win" and "lose" play their jingles
    setVisible(true);
    back_mc->setVisible(true);
}

void McGameResult::hide() {
    setVisible(false);
    back_mc->setVisible(false);
}

void McGameResult::backPress() {
    if (main->adMob && main->adMob->showFull([m = main] { m->backPress(); })) return;
    hide();
    if (main->home_mc) main->home_mc->show();
}

void McGameResult::rematchAnswer(const std::string& answer, const std::string& status, unsigned privNr, bool myTurn) {
    if (answer != "yes" || rematchGameId == 0 || !main->gameConnect) return;
    hide();
    main->gameConnect->rematch(rematchGameId, status, privNr, myTurn);
}
