/*
 * Lays out a heading, a tip and a button over a dark band whose height follows the tip's text.
 * show() picks a language and a starting tip and sets everything at once, while nextTip() makes
 * the same change through a chain of tweens. Both call setTip() before bandHeightFor(), because
 * the band's height is derived from the button's position, which setTip() moves.
 */
#include "tutorial/McTips.hpp"

#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <cmath>

namespace {

constexpr double kBandDrawn = 100;  // the band's drawn height; its scale gives the height shown

}  // namespace

McTips::McTips(Main& m) : HasMain(&m) {
    setName("mcTips");
    mcBlack = std::make_shared<rt::Shape>();
    mcBlack->setName("mcBlack");
    auto& g = mcBlack->graphics();
    g.beginLinearGradient(0, 0, 768, 0,
                          {{0.0, 0x0d0a08, 0.0}, {0.12, 0x0d0a08, 0.78}, {0.88, 0x0d0a08, 0.78}, {1.0, 0x0d0a08, 0.0}});
    // Drawn from -50 to 50 around y 0, so a change of height grows the band both ways and its y is
    // its middle.
    g.drawRect(0, -kBandDrawn / 2, 768, kBandDrawn);
    g.endFill();
    mcBlack->setMouseEnabled(false);
    addChild(mcBlack);

    label1_txt = rt::TextField::make("label1_txt", rt::TextFormat{}.withSize(22).withBold().withColor(0xF6C453)
                                                       .withLetterSpacing(2));
    label1_txt->setAutoSize(rt::AutoSize::Left);
    label1_txt->setPosition(60, 12);
    addChild(label1_txt);
    label2_txt = rt::TextField::make("label2_txt", rt::TextFormat{}.withSize(19).withColor(0xF3E7D3)
                                                       .withLetterSpacing(3), 648, 30);
    label2_txt->setMultiline(true);
    label2_txt->setWordWrap(true);
    label2_txt->setAutoSize(rt::AutoSize::Left);
    label2_txt->setPosition(60, 48);
    addChild(label2_txt);

    mcBtnNextTip = std::make_shared<McBtn>(m.sched(), "mcBtnNextTip", "Następny", 2);
    mcBtnNextTip->label_txt->setSize(18);  // the label fits the short button
    mcBtnNextTip->setX(kNextX);
    mcBtnNextTip->onPress([this] { nextTip(); });
    addChild(mcBtnNextTip);
    mcBlack->setHeight(120);
    mcBlack->setY(59);
}

// The tweens are keyed by the children, and their callbacks use this panel, so they are killed for
// each child before it goes.
McTips::~McTips() {
    if (!main) return;
    auto& s = main->sched();
    s.killTweensOf(label2_txt.get());
    s.killTweensOf(mcBlack.get());
    s.killTweensOf(mcBtnNextTip.get());
}

// With a tip 50 high the button is at 48 + 50 + 46 = 144 and the band is 12 + 144 + 40 = 196 high.
// Its y is then 98 - 1 = 97, which puts its top edge at -1.
double McTips::bandHeightFor() const { return std::round(label1_txt->y() + mcBtnNextTip->y() + 40); }

void McTips::setTip(const std::string& text) {
    label2_txt->setLetterSpacing(3);
    label2_txt->setText(text);
    // Must follow setText(): the field sizes itself to the text, so its height is that of the new
    // tip only now.
    mcBtnNextTip->setY(label2_txt->y() + label2_txt->height() + kTipGap);
}

void McTips::show(unsigned lng) {
    const bool withTexts = lng > 0;
    label1_txt->setVisible(withTexts);
    label2_txt->setVisible(withTexts);
    mcBtnNextTip->setVisible(withTexts);
    if (!withTexts) {
        mcBlack->setHeight(120);
        mcBlack->setY(std::floor(120 * 0.5) - 1);
        return;
    }
    // A change begun by nextTip() may still be running. Its tweens are stopped so that their
    // callbacks do not advance the new list, and the alpha and x they may have left half way are
    // put back.
    auto& s = main->sched();
    s.killTweensOf(label2_txt.get());
    s.killTweensOf(mcBlack.get());
    s.killTweensOf(mcBtnNextTip.get());
    label2_txt->setAlpha(1);
    mcBtnNextTip->setX(kNextX);

    tips_array = tipsOf(lng == 1 ? 1 : 2);
    if (main->jux) main->jux->shuffle(tips_array);
    // Without jux the tips keep their fixed order and start at the first.
    currentTip = tips_array.empty() || !main->jux
                     ? 0
                     : static_cast<unsigned>(main->jux->randRange(0, static_cast<int>(tips_array.size()) - 1));
    label1_txt->setLetterSpacing(2);
    label1_txt->setText(lng == 1 ? "Dobry cynk..." : "Tips & tricks:");
    setTip(tips_array.empty() ? std::string() : tips_array[currentTip]);
    const double h = bandHeightFor();
    mcBlack->setHeight(h);
    mcBlack->setY(std::floor(h * 0.5) - 1);
}

void McTips::nextTip() {
    // The hidden button doubles as the busy mark: it returns only at the end of the chain, so a
    // second press cannot start another change meanwhile.
    if (!mcBtnNextTip->visible() || tips_array.empty()) return;
    mcBtnNextTip->setVisible(false);
    auto& s = main->sched();
    rt::tweenOf(s, *label2_txt, 0.5).alpha(0).ease(rt::Ease::Linear).onComplete([this] {
        // round the list; past the last comes the second entry (a list of one stays on it)
        ++currentTip;
        if (currentTip >= tips_array.size()) currentTip = tips_array.size() > 1 ? 1 : 0;
        setTip(tips_array[currentTip]);
        const double h = bandHeightFor();
        auto& sc = main->sched();
        sc.tween(mcBlack.get(), 0.3)
            .prop({"height", [this] { return mcBlack->height(); }, [this](double v) { mcBlack->setHeight(v); }, h})
            .ease(rt::Ease::SineOut);
        // Same time and easing as the height, so the band grows downwards while its top edge stays
        // near -1.
        rt::tweenOf(sc, *mcBlack, 0.3).y(std::floor(h * 0.5) - 1).ease(rt::Ease::SineOut);
        rt::tweenOf(sc, *label2_txt, 0.5).alpha(1).ease(rt::Ease::Linear).onComplete([this] {
            // Starts beyond the band's right end at 768 and slides in to 648.
            mcBtnNextTip->setX(kNextFromX);
            mcBtnNextTip->setVisible(true);
            rt::tweenOf(main->sched(), *mcBtnNextTip, 0.3).x(kNextX).ease(rt::Ease::SineOut);
        });
    });
}
