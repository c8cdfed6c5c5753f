// placeholder until the piece actions land: the least of put-by-effect, weapons, side changes and
// moves that the card effects and the turn flow call.
#include "battle/McGame.hpp"
#include "battle/McTime.hpp"
#include "core/AppXML.hpp"
#include "core/Main.hpp"
#include "core/Sounds.hpp"
#include "mobile/Bzzz.hpp"
#include "online/GameConnect.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

// placeholder until the piece actions land
void McMini::putAdd(McField* dst, double delayPut) {
    if (!dst || !main) return;
    field_mc = dst;
    dst->mini_mc = std::static_pointer_cast<McMini>(shared_from_this());
    McGame* game = main->game_mc.get();
    if (game) {
        if (parent() != game) game->addChild(shared_from_this());
        bringToFront();
        game->showDisable(delayPut);
    }
    auto& s = main->sched();
    s.schedule(this, "putAdd", delayPut, [this, dst] {
        if (main->sounds) main->sounds->audioSound("s", sId);
        rt::tweenOf(main->sched(), *this, 0.4).x(dst->x()).y(dst->y()).scale(1).ease(rt::Ease::SineInOut);
    });
}

// placeholder until the piece actions land
void McMini::giveWeapon(const std::string& w) {
    sIdWeapon = w;
    if (w == "w2" || w == "w9") ammoCounter = 3;
    const unsigned a = main && main->appXML ? main->appXML->getCardAttack(w) : 0;
    const unsigned h = main && main->appXML ? main->appXML->getCardHealth(w) : 0;
    updateParams(w == "w12" || w == "w13" ? "sub" : "add", a, "add", h);
}

// placeholder until the piece actions land
void McMini::changeSide() {
    if (!main || !main->gameConnect) return;
    const bool myTurn = main->gameConnect->myTurn;
    if (isEnemy != myTurn) return;  // only the side not on turn gives a piece away
    actionCount = 0;
    miniMode = isEnemy ? kModeOwn : kModeEnemy;
    isEnemy = !isEnemy;
    setEvents();
    isChanged = true;
    updateParams();
    if (McGame* game = main->game_mc.get()) {
        game->hideFields();
        game->updateAllMinis();
    }
}

// placeholder until the piece actions land
void McMini::move(McField* dst, double d) {
    if (!dst || !main) return;
    if (field_mc && field_mc->mini_mc.get() == this) field_mc->mini_mc.reset();
    field_mc = dst;
    dst->mini_mc = std::static_pointer_cast<McMini>(shared_from_this());
    auto& s = main->sched();
    rt::tweenOf(s, *this, 0.3).x(dst->x()).y(dst->y()).delay(0.2 + d).ease(rt::Ease::SineInOut);
    s.schedule(this, "moveEnd", 0.7 + d, [this, dst] {
        isDraging = false;
        if (dst->trap_mc && field_mc == dst) {
            if (main->sounds) main->sounds->audioSound("trap");
            if (!isEnemy && main->bzzz) main->bzzz->vib(0.25);
            auto trap = std::move(dst->trap_mc);
            trap->unloadMini();
            updateParams("", 0, "sub", main->appXML ? main->appXML->getCardAttack("z7") : 0);
        } else {
            updateParams();
        }
    });
}
