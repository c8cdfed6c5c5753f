#include "online/McSS.hpp"

#include "core/Main.hpp"
#include "core/Sounds.hpp"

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
    part(mcBack, "mcBack");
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
}

void McSS::cancel() {
    showChoice();
    main->setFPS("hight");
}
