/*
 * Shows a message on a panel that hangs from the top edge of the stage. A new text is measured and
 * the panel redrawn around it, then the clip is put on the stage and slid in, and a timer later
 * slides it out and hides it. Two named scheduler entries act between calls: one forgets the last
 * text, the other starts the slide-out.
 */
#include "core/McToast.hpp"

#include "core/Main.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kWidth = 640;
}

McToast::McToast(Main& m) : HasMain(&m), sched_(m.sched()) {
    setName("toast_mc");
    bg_ = std::make_shared<rt::Shape>();
    addChild(bg_);
    label_txt = rt::TextField::make("label_txt",
                                    rt::TextFormat{}.withSize(22).withBold().withColor(0xfff6d8)
                                        .withAlign(rt::TextAlign::Center).withLetterSpacing(2),
                                    kWidth - 110, 40);
    label_txt->setMultiline(true);
    label_txt->setWordWrap(true);
    addChild(label_txt);
    setMouseEnabled(false);
    setMouseChildren(false);
    setX(384);
    setVisible(false);
    layout();
}

// Scheduled callbacks capture this, so they have to go with the object.
McToast::~McToast() { sched_.unscheduleTarget(this); }

void McToast::layout() {
    double th = label_txt->textHeight();
    // A text up to 50 high keeps the minimum of 90; one 75.2 high gives 76 + 40 = 116.
    height_ = std::max(90.0, std::ceil(th) + 40);
    label_txt->setBoxSize(kWidth - 110, th);
    label_txt->setPosition(-kWidth / 2 + 80, (height_ - th) / 2 + 2);

    rt::Graphics& g = bg_->graphics();
    g.clear();
    double x = -kWidth / 2, h = height_;
    // shadow, body (square top, rounded bottom: the top edge stays off screen), accent line
    g.beginFill(0x000000, 0.35);
    g.drawRoundRect(x + 3, -20 + 6, kWidth, h + 20, 22);
    g.endFill();
    g.lineStyle(2, 0xc9892a, 1.0);
    g.beginLinearGradient(0, 0, 0, h, {{0.0, 0x3a2a1c, 0.97}, {1.0, 0x1f1710, 0.97}});
    g.drawRoundRect(x, -20, kWidth, h + 20, 22);
    g.endFill();
    g.lineStyle(0);
    g.beginFill(0xe8a33c);
    g.drawRect(x + 20, h - 7, kWidth - 40, 3);
    g.endFill();
    // warning sign
    double cx = x + 45, cy = h / 2;
    g.beginFill(0xf3b63f);
    g.drawPolygon({{cx, cy - 20}, {cx + 22, cy + 17}, {cx - 22, cy + 17}});
    g.endFill();
    g.beginFill(0x2a1d12);
    g.drawRect(cx - 2.5, cy - 8, 5, 15);
    g.drawCircle(cx, cy + 11, 3);
    g.endFill();
}

void McToast::show(const std::string& text) {
    // A repeat returns before the timers are touched, so it lengthens neither the window nor the
    // stay.
    if (text == lastInfo) return;
    rt::Scheduler& s = main->sched();
    lastInfo = text;
    s.unschedule(this, kClearLast);
    s.schedule(this, kClearLast, 3.0, [this] { lastInfo.clear(); });

    label_txt->setLetterSpacing(2);
    label_txt->setText(text);
    layout();
    main->stageRef().addChild(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()));
    main->playSound("warning");

    const double top = -main->heightMod;
    // With heightMod 100 and height 90 the panel starts at -180, its last 10 units in view, and
    // settles at -101.
    setY(top - height_ + 10);
    setVisible(true);
    // A slide-out left from the previous message would otherwise cut this one short.
    s.unschedule(this, kSlideOut);
    rt::tweenOf(s, *this, 0.3).y(top - 1).ease(rt::Ease::SineOut).overwriteAll();
    s.schedule(this, kSlideOut, 2.0, [this, top] {
        rt::tweenOf(main->sched(), *this, 0.3)
            .y(top - height_)
            .ease(rt::Ease::SineIn)
            .overwriteAll()
            .onComplete([this] { setVisible(false); });
    });
}
