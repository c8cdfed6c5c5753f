/*
 * Builds a two-frame clip that carries one message in two languages. The constructor fills frame 1
 * and then frame 2 through addLanguage, which gives each frame a named holder with an optional
 * shadow copy and the label itself. textOf finds the label again by those names, so the names set
 * while building and those looked up must stay in step.
 */
#include "battle/McLangText.hpp"

McLangText::McLangText(const std::string& name, const std::string& pl, const std::string& en)
    : McLangText(name, pl, en, Style{}) {}

McLangText::McLangText(const std::string& name, const std::string& pl, const std::string& en, Style s)
    : rt::Clip(2) {
    setName(name);
    setMouseEnabled(false);
    setMouseChildren(false);
    addLanguage(1, pl, s);
    addLanguage(2, en, s);
}

void McLangText::addLanguage(int frame, const std::string& text, const Style& s) {
    auto holder = std::make_shared<rt::Clip>();
    holder->setName(frame == 1 ? "pl" : "en");
    auto make = [&](uint32_t colour) {
        auto t = rt::TextField::make("",
                                     rt::TextFormat{}.withSize(s.size).withBold(s.bold).withColor(colour)
                                         .withAlign(rt::TextAlign::Center).withLetterSpacing(1),
                                     s.width, s.size * 1.4);
        t->setMultiline(true);
        t->setWordWrap(true);
        t->setAutoSize(rt::AutoSize::Center);
        t->setText(text);
        // Placed only after setText, since the half height comes from the wrapped text. At width
        // 700 the box starts at x -350.
        t->setPosition(-s.width / 2, s.hangsBelow ? 0 : -t->boxHeight() / 2);
        return t;
    };
    if (s.shadowAlpha > 0) {
        auto sh = make(s.shadow);
        sh->setAlpha(s.shadowAlpha);
        sh->setPosition(sh->x() + 2, sh->y() + 3);
        holder->addChild(sh);
    }
    auto t = make(s.color);
    t->setName("label_txt");
    holder->addChild(t);
    addToFrame(frame, holder);
}

rt::TextField* McLangText::textOf(int frame) const {
    auto* holder = getChildByName(frame == 1 ? "pl" : "en");
    return holder ? holder->child<rt::TextField>("label_txt") : nullptr;
}
