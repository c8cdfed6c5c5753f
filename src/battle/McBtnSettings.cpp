/*
 * Builds a cog button out of drawn shapes and opens the in-battle settings when it is pressed. It
 * starts hidden; show() and hide() both end the button's running tweens first, so the latest call
 * decides how it looks.
 */
#include "battle/McBtnSettings.hpp"

#include "battle/McGame.hpp"
#include "battle/McGameSettings.hpp"
#include "core/Main.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <cmath>

namespace {

// A cog wheel of eight teeth around a hole.
void drawCog(rt::Graphics& g) {
    constexpr double kPi = 3.14159265358979323846;
    std::vector<rt::Point> pts;
    for (int i = 0; i < 32; ++i) {
        const double a = i * kPi / 16;
        // Points go in pairs, two at radius 22 and two at 16: i = 0 and 1 give 22, i = 2 and 3
        // give 16, so 32 points make eight teeth.
        const double r = (i / 2) % 2 == 0 ? 22 : 16;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    g.beginFill(0xE8E2D0);
    g.lineStyle(2, 0x3A3428);
    g.drawPolygon(pts);
    g.endFill();
    g.beginFill(0x3A3428);
    g.drawCircle(0, 0, 7);
    g.endFill();
}

}  // namespace

McBtnSettings::McBtnSettings(McGame& g) : game(g) {
    setName("settings_mc");
    setPosition(kX, kY);
    auto art = std::make_shared<rt::Shape>();
    drawCog(art->graphics());
    addChild(art);
    mcHit = std::make_shared<rt::Shape>();
    mcHit->setName("mcHit");
    mcHit->graphics().beginFill(0x000000);
    mcHit->graphics().drawRect(-36, -36, 72, 72);
    mcHit->graphics().endFill();
    mcHit->setAlpha(0);  // invisible, yet it takes the touches
    addChild(mcHit);
    setMouseChildren(false);
    setVisible(false);
    on(rt::EventType::MouseDown, [this](rt::Event&) { pressed(); });
}

void McBtnSettings::show() {
    rt::Scheduler& s = game.main->sched();
    s.killTweensOf(this);
    setAlpha(0);
    setVisible(true);
    rt::tweenOf(s, *this, kFade).alpha(1);
}

void McBtnSettings::hide() {
    // A fade cut short leaves alpha part way; show() starts again from 0, so nothing is reset
    // here.
    game.main->sched().killTweensOf(this);
    setVisible(false);
}

void McBtnSettings::pressed() {
    // After the battle's end a press is dropped before it is counted or heard.
    if (game.isGameOver) return;
    Main& m = *game.main;
    if (m.ga) m.ga->click("Game", "Settings");
    m.playSound("btn1");
    if (m.gameSettings_mc) m.gameSettings_mc->show();
}
