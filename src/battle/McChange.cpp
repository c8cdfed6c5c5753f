/*
 * Lets a tap on an opening card mark it for exchange and a second tap unmark it. The visibility of
 * fg_mc is the mark itself, which isMarked() reads, and the shade of mcBg goes with it. toggle()
 * flips both and then calls on the battle screen.
 */
#include "battle/McChange.hpp"

#include "battle/McGame.hpp"
#include "core/Main.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "runtime/TextField.hpp"

#include <string>

namespace {

// Ribbon and text share one clip, so the tilt turns them together. The dark shape drawn first lies
// 2 right and 4 down of the ribbon and shows as its shadow.
std::shared_ptr<rt::DisplayObject> stamp(const char* text) {
    auto c = std::make_shared<rt::Clip>();
    auto s = std::make_shared<rt::Shape>();
    rt::Graphics& g = s->graphics();
    // a ribbon across the card with two circular arrows
    g.beginFill(0x000000, 0.35);
    g.drawRoundRect(-118, -26, 240, 58, 10);
    g.endFill();
    g.lineStyle(3, 0xFFF6D8, 1.0);
    g.beginLinearGradient(0, -30, 0, 28, {{0.0, 0xF28A1E, 1.0}, {1.0, 0xB8520E, 1.0}});
    g.drawRoundRect(-120, -30, 240, 58, 10);
    g.endFill();
    g.lineStyle(0);
    c->addChild(s);
    auto t = rt::TextField::make("",
                                 rt::TextFormat{}.withSize(24).withBold().withColor(0xFFFFFF)
                                     .withAlign(rt::TextAlign::Center).withLetterSpacing(2),
                                 236, 34);
    t->setPosition(-118, -19);
    t->setText(text);
    c->addChild(t);
    c->setRotation(-12);
    return c;
}

}  // namespace

McChange::McChange(Main& m, unsigned i) : HasMain(&m), nr(i) {
    setName("mcChange" + std::to_string(i));
    mcBg = std::make_shared<rt::Shape>();
    mcBg->setName("mcBg");
    mcBg->graphics().beginFill(0x000000, 1.0);
    mcBg->graphics().drawRoundRect(-kWidth / 2, -kHeight / 2, kWidth, kHeight, 16);
    mcBg->graphics().endFill();
    // The fill is solid black and this alpha alone hides it, so toggle() can shade the card
    // without drawing again.
    mcBg->setAlpha(0.0);
    addChild(mcBg);
    fg_mc = std::make_shared<rt::Clip>(2);
    fg_mc->setName("mcFg");
    fg_mc->addToFrame(1, stamp("WYMIANA"));
    fg_mc->addToFrame(2, stamp("EXCHANGE"));
    fg_mc->gotoAndStop(m.playerLng() == 1 ? 1 : 2);
    fg_mc->setVisible(false);
    fg_mc->setMouseEnabled(false);
    fg_mc->setMouseChildren(false);
    addChild(fg_mc);
    on(rt::EventType::Click, [this](rt::Event&) { toggle(); });
}

void McChange::toggle() {
    if (main->ga) main->ga->click("Change card", std::to_string(nr));
    main->playSound("change");
    fg_mc->setVisible(!fg_mc->visible());
    // Starts at 0 with the stamp hidden, so the two stay in step: the first tap gives 0.3 and
    // visible, the second 0 and hidden.
    mcBg->setAlpha(mcBg->alpha() > 0.0 ? 0.0 : 0.3);
    // Comes last, so that isMarked() already gives the new value.
    if (main->game_mc) main->game_mc->changeCost();
}

void McChange::remove() {
    // A marker with another parent, or none, is left alone.
    if (parent() && main->game_mc && parent() == static_cast<rt::DisplayObject*>(main->game_mc.get()))
        parent()->removeChild(this);
}
