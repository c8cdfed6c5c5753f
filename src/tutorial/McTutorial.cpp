#include "tutorial/McTutorial.hpp"

#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/Sounds.hpp"
#include "home/McHome.hpp"
#include "runtime/Scheduler.hpp"

McTutorial::McTutorial(Main& m) : HasMain(&m), main(m) {
    setName("tutorial_mc");
    setVisible(false);
    text_mc = std::make_shared<rt::Clip>();
    text_mc->setName("text_mc");
    text_mc->setVisible(false);
    addChild(text_mc);
    mcBack = std::make_shared<McBtn>(m.sched(), "mcBack", "", 3);
    mcBack->setPosition(58, 53);
    mcBack->setVisible(false);
    mcBack->onPress([this] { backPress(); });
    addChild(mcBack);
}

McTutorial::~McTutorial() { main.sched().unscheduleTarget(this); }

void McTutorial::show(unsigned n) {
    step = n;
    setVisible(true);
    text_mc->setVisible(false);
    mcBack->setY(53 - main.heightMod);
    mcBack->setVisible(true);
    main.sched().unschedule(this, kNarration);
    main.sched().schedule(this, kNarration, n == 1 ? 1.6 : 1.2, [this] {
        if (main.sounds) main.sounds->audioTutorial(step);
    });
}

void McTutorial::startText() {
    if (!visible() || step == 0) return;
    text_mc->setVisible(true);
}

void McTutorial::hide() {
    main.sched().unschedule(this, kNarration);
    if (main.sounds) main.sounds->stopTutorial();
    setVisible(false);
    mcBack->setVisible(false);
    text_mc->setVisible(false);
    step = 0;
}

void McTutorial::backPress() {
    hide();
    if (main.home_mc) main.home_mc->show(true, false, true);
}
