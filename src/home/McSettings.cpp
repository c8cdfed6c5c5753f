#include "home/McSettings.hpp"

#include "battle/McGame.hpp"
#include "battle/McGameSettings.hpp"
#include "battle/McLangText.hpp"
#include "battle/McMorale.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "online/GameConnect.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

McSettings::McSettings(Main& m, McGameSettings* p) : HasMain(&m), parent(p) {
    setName("settings_mc");
    const unsigned lng = m.playerLng();
    McLangText::Style style;
    style.size = 30;
    style.color = 0xFFFFFF;
    mcQuestion = std::make_shared<McLangText>("mcQuestion", "Czy na pewno chcesz się poddać?",
                                              "Are you sure you want to give up?", style);
    mcQuestion->gotoAndStop(static_cast<int>(lng));
    mcQuestion->setPosition(384, -50);
    addChild(mcQuestion);
    auto button = [&](std::shared_ptr<McBtn>& b, const char* name, const char* pl, const char* en, double x, double y) {
        b = std::make_shared<McBtn>(m.sched(), name, lng == 1 ? pl : en, 2);
        b->setPosition(x, y);
        addChild(b);
    };
    button(mcGiveUp, "mcGiveUp", "Poddaję się!", "I give up!", 384, 300);
    button(mcYes, "mcYes", "Tak", "Yes", 284, 50);
    button(mcNo, "mcNo", "Nie", "No", 484, 50);
    mcGiveUp->onPress([this] { showQ(); });
    mcYes->onPress([this] { giveUp(); });
    mcNo->onPress([this] {
        if (parent) parent->hide();
    });
    hide();
}

void McSettings::show() {
    main->sched().unscheduleTarget(this);
    if (parent) setY(parent->mcBlack->y() + 10);
    mcQuestion->setVisible(false);
    mcYes->setVisible(false);
    mcNo->setVisible(false);
    mcGiveUp->setVisible(main->game_mc && main->game_mc->visible());
    setVisible(true);
}

void McSettings::showQ() {
    mcGiveUp->setVisible(false);
    mcQuestion->gotoAndStop(static_cast<int>(main->playerLng()));
    if (!parent) return;
    setY(parent->mcBlack->y());
    rt::tweenOf(main->sched(), *parent->mcBlack, kGrow).scaleY(kQuestionHeight).onComplete([this] {
        mcQuestion->setVisible(true);
        mcYes->setVisible(true);
        mcNo->setVisible(true);
    });
}

void McSettings::hide() {
    if (main) main->sched().unscheduleTarget(this);
    setVisible(false);
}

bool McSettings::isQuestion() const { return visible() && mcYes->visible(); }

void McSettings::giveUp() {
    if (main->ga) main->ga->click("Give up", "Yes");
    if (main->gameConnect) main->gameConnect->saveAction("giveUp");
    if (main->game_mc) main->game_mc->morale_mc->reduce(99);
}
