/*
 * Builds and drives the settings overlay of the battle: a dark cover, a backdrop that unrolls, the
 * settings panel and a back button. show() places the overlay and then opens the panel, either at
 * once on the give-up question or after the backdrop has grown; hide() is the shared way out for
 * the panel's callback and the back button.
 */
#include "battle/McGameSettings.hpp"

#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "home/McSettings.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <cmath>

McGameSettings::McGameSettings(Main& m) : HasMain(&m) {
    setName("gameSettings_mc");
    mcCover = std::make_shared<rt::Shape>();
    mcCover->setName("mcCover");
    mcCover->graphics().beginFill(0x000000);
    mcCover->graphics().drawRect(-200, -400, 1168, 1824);
    mcCover->graphics().endFill();
    mcCover->setAlpha(0.35);
    addChild(mcCover);
    mcBlack = std::make_shared<rt::Shape>();
    mcBlack->setName("mcBlack");
    mcBlack->graphics().beginFill(0x14110C, 0.92);
    // One unit high and centred on its own y, so the vertical scale is the height in pixels and
    // the growth spreads both ways from the middle.
    mcBlack->graphics().drawRect(-340, -0.5, 680, 1);
    mcBlack->graphics().endFill();
    mcBlack->setX(384);
    addChild(mcBlack);
    settings_mc = std::make_shared<McSettings>(m, *mcBlack, [this] { hide(); });
    addChild(settings_mc);
    mcBack = std::make_shared<McBtn>(m.sched(), "mcBack");
    mcBack->setPosition(60, 60);
    mcBack->onPress([this] { backPress(); });
    addChild(mcBack);
    setVisible(false);
}

void McGameSettings::show(bool showOnlyGiveUp) {
    Main& m = *main;
    rt::Scheduler& s = m.sched();
    // A growth still running would open the full panel at its end, even over the give-up question.
    s.killTweensOf(mcBlack.get());
    setY(-m.heightMod);
    isQuestion = showOnlyGiveUp;
    setVisible(true);
    bringToFront();
    settings_mc->hide();
    mcBlack->setY(std::floor((m.heightMod + m.yBottom) / 2.0));
    mcBlack->setScaleY(0);
    if (showOnlyGiveUp) {
        settings_mc->show();
        settings_mc->showQ();
    } else {
        rt::tweenOf(s, *mcBlack, kGrow).scaleY(kFullHeight).onComplete([this] { settings_mc->show(); });
    }
}

void McGameSettings::hide() {
    // Without this, closing within the 0.3 seconds of growth would still let the tween's end open
    // the panel.
    main->sched().killTweensOf(mcBlack.get());
    settings_mc->hide();
    isQuestion = false;
    setVisible(false);
}
