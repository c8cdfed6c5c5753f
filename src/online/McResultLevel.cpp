/*
 * Shows the level number beside a bar that fills with the experience won. start() sets the bar to
 * the state before the duel and fills it towards the new share, at most to the end. When the fill
 * ends, fillEnded() looks up the level of the stored total, and levelUp() empties the bar and
 * fills it again if that level is higher. The stored total must therefore already include the
 * added experience.
 */
#include "online/McResultLevel.hpp"

#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <algorithm>
#include <string>

McResultLevel::McResultLevel(Main& m) : rt::Clip(), HasMain(&m) {
    setName("mcLevel");
    auto frame = std::make_shared<rt::Shape>();
    auto& g = frame->graphics();
    g.lineStyle(3, 0xD9A441, 1);
    g.beginFill(0x120d09, 0.9);
    g.drawRoundRect(-kWidth / 2 - 6, -6, kWidth + 12, kHeight + 12, 12);
    g.endFill();
    addChild(frame);

    mcMask = std::make_shared<rt::Shape>();
    mcMask->setName("mcMask");
    mcMask->graphics().beginLinearGradient(0, 0, 0, kHeight, {{0, 0xF6C453, 1}, {1, 0xC77F1A, 1}});
    mcMask->graphics().drawRoundRect(0, 0, kWidth, kHeight, 8);
    mcMask->graphics().endFill();
    // The shape's origin is its left edge, so scaling x from 0 to 1 fills the bar from left to
    // right.
    mcMask->setPosition(-kWidth / 2, 0);
    mcMask->setScaleX(0);
    addChild(mcMask);

    // the label picture: one frame per language
    mcImg = std::make_shared<rt::Clip>(2);
    mcImg->setName("mcImg");
    const auto labelFormat = rt::TextFormat{}.withSize(22).withBold().withColor(0xF3E7D3).withLetterSpacing(3);
    const char* labels[] = {"POZIOM", "LEVEL"};
    for (int f = 1; f <= 2; ++f) {
        auto t = rt::TextField::make("label" + std::to_string(f), labelFormat);
        t->setAutoSize(rt::AutoSize::Right);
        t->setText(labels[f - 1]);
        // Needs the width of the text just set: the label ends 24 left of the bar, however long
        // the word is.
        t->setPosition(-kWidth / 2 - 24 - t->width(), 2);
        mcImg->addToFrame(f, t);
    }
    addChild(mcImg);

    mcNr = std::make_shared<rt::Clip>();
    mcNr->setName("mcNr");
    mcNr->setPosition(kWidth / 2 + 44, kHeight / 2);
    level_txt = rt::TextField::make("level_txt", rt::TextFormat{}.withSize(34).withBold().withColor(0xF6C453)
                                                     .withAlign(rt::TextAlign::Center));
    level_txt->setAutoSize(rt::AutoSize::Center);
    mcNr->addChild(level_txt);
    addChild(mcNr);
    setNumber(1);
}

McResultLevel::~McResultLevel() { stop(); }

// Ties the duration to the distance: no movement takes 0.2 s and a whole bar 3 s.
double McResultLevel::fillTime(double delta) { return Jux::valueEquivalent(delta, 0, 1, 0.2, 3); }

void McResultLevel::setNumber(uint64_t level) {
    level_txt->setText(std::to_string(level));
    // Centres the text on mcNr's origin after each change, so the number shrinks and grows about
    // its middle.
    level_txt->setPosition(-level_txt->width() / 2, -level_txt->height() / 2);
}

// Also called from the destructor. The callbacks capture a raw this, so none may stay behind.
void McResultLevel::stop() {
    if (!main) return;
    auto& s = main->sched();
    s.killTweensOf(mcMask.get());
    s.killTweensOf(mcNr.get());
    s.killTweensOf(level_txt.get());
    s.unscheduleTarget(this);
}

void McResultLevel::start(unsigned lng, const Level& before, uint64_t expToAdd) {
    stop();
    levelUps_ = 0;
    mcImg->gotoAndStop(lng == 1 ? 1 : 2);
    // At least 1, so that the shares below never divide by zero.
    const double size = static_cast<double>(std::max<uint64_t>(before[2], 1));
    mcMask->setScaleX(std::clamp(static_cast<double>(before[1]) / size, 0.0, 1.0));
    mcNr->setScale(1);
    setNumber(before[0]);
    shownLevel_ = before[0];
    level_txt->setAlpha(0);
    rt::tweenOf(main->sched(), *level_txt, 0.5).alpha(1).ease(rt::Ease::Linear);
    // For example, 800 of 1000 with 500 added starts at 0.8 and would reach 1.3, which is cut to
    // 1. The rest is shown by levelUp.
    fillTo(std::clamp((static_cast<double>(before[1]) + static_cast<double>(expToAdd)) / size, 0.0, 1.0));
}

void McResultLevel::fillTo(double target) {
    const double t = fillTime(target - mcMask->scaleX());
    rt::tweenOf(main->sched(), *mcMask, t).scaleX(target).ease(rt::Ease::SineInOut).onComplete([this] { fillEnded(); });
}

void McResultLevel::fillEnded() {
    const Level after = CONST::expLevel(main->so ? main->so->exp() : 0);
    // Runs again after levelUp's own fill, but shownLevel_ has caught up by then, so the chain
    // ends. Several levels gained at once appear as one jump to the last.
    if (after[0] > shownLevel_) levelUp(after);
}

void McResultLevel::levelUp(const Level& after) {
    ++levelUps_;
    if (main->sounds) main->sounds->audioSound("nextLevel");
    auto& s = main->sched();
    // The text changes at scale 0, where the swap cannot be seen.
    rt::tweenOf(s, *mcNr, 0.2).scale(0).ease(rt::Ease::Linear).onComplete([this, level = after[0]] {
        setNumber(level);
    });
    s.schedule(this, kLevelUp, 0.5, [this] { rt::tweenOf(main->sched(), *mcNr, 0.2).scale(2).ease(rt::Ease::Linear); });
    s.schedule(this, kLevelUp, 1.2, [this] { rt::tweenOf(main->sched(), *mcNr, 0.2).scale(1).ease(rt::Ease::Linear); });
    shownLevel_ = after[0];  // the number shows it once it has shrunk
    // Must come before fillTo, which takes its duration from the current scale. If the new level
    // holds 300 of 1200, the bar then runs from 0 to 0.25.
    mcMask->setScaleX(0);
    const double size = static_cast<double>(std::max<uint64_t>(after[2], 1));
    fillTo(std::clamp(static_cast<double>(after[1]) / size, 0.0, 1.0));
}
