#include "tutorial/McTips.hpp"

// placeholder until the tips panel lands
McTips::McTips(Main&) {
    setName("mcTips");
    mcBlack = std::make_shared<rt::Shape>();
    mcBlack->setName("mcBlack");
    addChild(mcBlack);
    const auto f = rt::TextFormat{}.withSize(24).withBold().withColor(0xf2d98a).withAlign(rt::TextAlign::Center);
    label1_txt = rt::TextField::make("label1_txt", f.withLetterSpacing(2), 600, 34);
    label1_txt->setPosition(-300, 20);
    addChild(label1_txt);
    label2_txt = rt::TextField::make("label2_txt", f.withSize(20).withBold(false).withColor(0xffffff), 600, 30);
    label2_txt->setPosition(-300, 60);
    addChild(label2_txt);
    setVisible(false);
}

void McTips::show(unsigned lng) {
    label1_txt->setVisible(lng > 0);
    label2_txt->setVisible(lng > 0);
    if (lng > 0) label1_txt->setText(lng == 1 ? "Dobry cynk..." : "Tips & tricks:");
    auto& g = mcBlack->graphics();
    g.clear();
    g.beginFill(0x0d0a08, 0.62);
    g.drawRect(-384, 0, 768, 120);
    g.endFill();
}
