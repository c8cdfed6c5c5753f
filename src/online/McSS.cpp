#include "online/McSS.hpp"

#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "home/McHome.hpp"
#include "core/Sounds.hpp"
#include "online/GameConnect.hpp"
#include "online/ServerFunctions.hpp"

McSS::McSS(Main& m) : HasMain(&m) {
    setName("ss_mc");
    setVisible(false);
    auto part = [this](std::shared_ptr<rt::Clip>& c, const char* name) {
        c = std::make_shared<rt::Clip>();
        c->setName(name);
        c->setVisible(false);
        addChild(c);
    };
    part(choice_mc, "choice_mc");
    part(search_mc, "search_mc");
    part(host_mc, "host_mc");
    part(league_mc, "league_mc");
    part(guest_mc, "guest_mc");
    part(bonus_mc, "bonus_mc");
    // placeholder until the match setup screen lands: a way back and the quick game
    auto back = std::make_shared<McBtn>(m.sched(), "mcBack");
    back->setPosition(60, 60);
    back->onPress([this] { backPress(); });
    mcBack = back;
    mcBack->setVisible(false);
    addChild(mcBack);
    auto quick = std::make_shared<McBtn>(m.sched(), "mcBtnQuickGame");
    quick->setPosition(384, 512);
    quick->onPress([this] {
        if (main->gameConnect) main->gameConnect->searchGame();
    });
    choice_mc->addChild(quick);
}

void McSS::show() {
    setVisible(true);
    showChoice();
    main->setFPS("hight");
}

void McSS::showChoice() {
    for (auto* c : {search_mc.get(), host_mc.get(), league_mc.get(), guest_mc.get(), bonus_mc.get()})
        c->setVisible(false);
    choice_mc->setVisible(true);
    mcBack->setVisible(true);
}

void McSS::hide() { setVisible(false); }

void McSS::backPress() {
    if (guest_mc->visible() || league_mc->visible() || bonus_mc->visible()) {
        showChoice();
        return;
    }
    hide();
    if (main->sounds) main->sounds->audioMusic(false);
    main->setFPS("hight");
    if (main->home_mc) main->home_mc->show(true, false, true);
}

void McSS::cancel() {
    if (main->sf) main->sf->cancelSearch();
    if (main->gameConnect) main->gameConnect->cancelSearchGame();
    showChoice();
    main->setFPS("hight");
}

void McSS::show(const std::string& st) {
    setVisible(true);
    for (auto* c : {choice_mc.get(), search_mc.get(), host_mc.get(), league_mc.get(), guest_mc.get(), bonus_mc.get()})
        c->setVisible(false);
    shownCode = 0;
    notFoundShown = false;
    if (st == "searchHost") host_mc->setVisible(true);
    else if (st.rfind("searchLeague", 0) == 0) league_mc->setVisible(true);
    else search_mc->setVisible(true);
    mcBack->setVisible(true);
    main->setFPS("hight");
}

bool McSS::isSearchShown() const {
    return visible() && (search_mc->visible() || league_mc->visible() || host_mc->visible() || guest_mc->visible());
}

void McSS::showVs() {
    for (auto* c : {search_mc.get(), host_mc.get(), league_mc.get(), guest_mc.get(), mcBack.get()}) c->setVisible(false);
}

void McSS::hostShowStep2(unsigned code) { shownCode = code; }

void McSS::guestShowErrorInfo() {
    notFoundShown = true;
    guest_mc->setVisible(true);
}

void McSS::leagueUpdateInfo(const std::string& data) { leagueData = data; }
