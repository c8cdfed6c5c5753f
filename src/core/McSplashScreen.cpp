/*
 * Draws the splash screen in code: a gradient background with an emblem, a title that depends on
 * the language, a thin rule under it and a message field that stays hidden until showMessage() is
 * called. The constructor adds the parts from back to front around x = 0, and the two setters
 * later only change text and fit its box.
 */
#include "core/McSplashScreen.hpp"

#include "core/PictureBands.hpp"

#include <cmath>

McSplashScreen::McSplashScreen(unsigned lng, int heightMod, double originY) {
    setName("splashscreen_mc");
    // The extra height is added both above and below: heightMod 100 with originY 512 gives top =
    // -612 and h = 1224, so the area ends at 612.
    const double top = -originY - heightMod, h = 1024 + 2.0 * heightMod;
    auto back = std::make_shared<rt::Shape>();
    rt::Graphics& g = back->graphics();
    g.beginLinearGradient(0, top, 0, top + h, {{0.0, 0x120d09, 1.0}, {0.45, 0x3b2a1c, 1.0}, {1.0, 0x0d0906, 1.0}});
    // the gradient's end colours go on past the visible area of any screen shape
    g.drawRect(-384 - 400, top - PictureBands::kReach, 768 + 800, h + 2 * PictureBands::kReach);
    g.endFill();
    // a soft light behind the title
    g.beginRadialGradient(0, 0, 330, {{0.0, 0xe8b04a, 0.35}, {1.0, 0xe8b04a, 0.0}});
    g.drawCircle(0, 0, 330);
    g.endFill();
    // emblem: a shield with crossed stripes
    g.lineStyle(5, 0xf1d08a, 1.0);
    g.beginLinearGradient(0, -170, 0, -40, {{0.0, 0x8e2a1c, 1.0}, {1.0, 0x4d140d, 1.0}});
    g.moveTo(-60, -170);
    g.lineTo(60, -170);
    g.lineTo(60, -110);
    g.curveTo(60, -60, 0, -35);
    g.curveTo(-60, -60, -60, -110);
    g.closePath();
    g.endFill();
    g.lineStyle(0);
    g.beginFill(0xf1d08a);
    g.drawPolygon({{-40, -160}, {-28, -160}, {40, -60}, {28, -60}});
    // The first stripe mirrored in x, so the two cross on the shield's axis.
    g.drawPolygon({{40, -160}, {28, -160}, {-40, -60}, {-28, -60}});
    g.endFill();
    addChild(back);

    title_txt = rt::TextField::make("title_txt", rt::TextFormat{}.withSize(84).withBold().withColor(0xf6e2b0)
                                                     .withAlign(rt::TextAlign::Center).withLetterSpacing(10));
    // Has to come before the rule is drawn, because the rule's position is taken from the title's
    // measured height. A later language change does not move the rule.
    setLanguage(lng);
    title_txt->setPosition(-350, -20);
    addChild(title_txt);

    auto rule = std::make_shared<rt::Shape>();
    rule->graphics().beginLinearGradient(-220, 0, 220, 0, {{0.0, 0xd9a441, 0.0}, {0.5, 0xd9a441, 1.0}, {1.0, 0xd9a441, 0.0}});
    rule->graphics().drawRect(-220, title_txt->y() + title_txt->textHeight() + 8, 440, 3);
    rule->graphics().endFill();
    addChild(rule);

    message_txt = rt::TextField::make("message_txt",
                                      rt::TextFormat{}.withSize(26).withColor(0xffffff)
                                          .withAlign(rt::TextAlign::Center).withLetterSpacing(1),
                                      640, 40);
    message_txt->setMultiline(true);
    message_txt->setWordWrap(true);
    message_txt->setPosition(-320, 170);
    message_txt->setVisible(false);
    addChild(message_txt);
}

// Sets the text before measuring it, so the box grows to fit however many lines the 640 width
// wraps it into.
void McSplashScreen::showMessage(const std::string& text) {
    message_txt->setText(text);
    message_txt->setBoxSize(640, message_txt->textHeight());
    message_txt->setVisible(true);
}

// Language 1 has its own title; every other value gets the second one. The 700-wide box at x =
// -350 keeps either centred.
void McSplashScreen::setLanguage(unsigned lng) {
    title_txt->setText(lng == 1 ? "KOLVENA" : "TOLVO");
    title_txt->setBoxSize(700, title_txt->textHeight());
}
