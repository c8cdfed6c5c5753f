/*
 * Runs one half of an on/off pair: a tap on the inactive half reports the choice, lights that half
 * and fades its partner. The partner is found by name through the function given at construction,
 * so both names must end in the same number. Code can switch a half without a report by passing
 * false to setActive().
 */
#include "home/McOnOff.hpp"

#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

McOnOff::McOnOff(rt::Scheduler& s, const std::string& instanceName, std::function<void(unsigned, bool)> onTap,
                 std::function<McOnOff*(const std::string&)> find)
    : sched_(s), onTap_(std::move(onTap)), find_(std::move(find)) {
    setName(instanceName);
    isOn = instanceName.rfind("mcOn", 0) == 0;
    // Skips the prefix: "mcOn12" and "mcOff12" both give 12, and a name without digits gives 0.
    nr = static_cast<unsigned>(std::atoi(instanceName.c_str() + (isOn ? 4 : 5)));
    const auto fmt = rt::TextFormat{}.withSize(24).withBold().withColor(0xFFFFFF).withAlign(rt::TextAlign::Center);
    hit_mc = std::make_shared<rt::Shape>();
    hit_mc->setName("mcHit");
    hit_mc->graphics().beginFill(0x000000, 0.0);
    hit_mc->graphics().drawRect(-48, -24, 96, 48);
    hit_mc->graphics().endFill();
    hit_mc->setMouseEnabled(true);
    on_txt = rt::TextField::make("on_txt", fmt.withColor(0x7FE07A), 96, 32);
    on_txt->setPosition(-48, -16);
    on_txt->setText("WŁ.");
    off_txt = rt::TextField::make("off_txt", fmt.withColor(0xFF7A6A), 96, 32);
    off_txt->setPosition(-48, -16);
    off_txt->setText("WYŁ.");
    addChild(on_txt);
    addChild(off_txt);
    addChild(hit_mc);
    (isOn ? off_txt : on_txt)->setVisible(false);
    setMouseChildren(false);
    on(rt::EventType::MouseDown, [this](rt::Event&) {
        if (!active_ && !fixed_) setActive(true);
    });
}

McOnOff::~McOnOff() {
    sched_.killTweensOf(on_txt.get());
    sched_.killTweensOf(off_txt.get());
}

void McOnOff::setActive(bool fromTap) {
    if (fromTap && onTap_) onTap_(nr, isOn);
    active_ = true;
    setMouseEnabled(false);
    for (auto* t : {on_txt.get(), off_txt.get()}) {
        sched_.killTweensOf(t);
        t->setAlpha(1);
    }
    ownText().clearColorAdjust();
    if (find_) {
        // setInactive() neither reports nor looks for a partner, so the two halves cannot call
        // each other in a loop.
        if (McOnOff* other = find_((isOn ? "mcOff" : "mcOn") + std::to_string(nr))) other->setInactive(fromTap ? kFade : 0);
    }
}

void McOnOff::setInactive(double seconds) {
    active_ = false;
    // The inactive half is the one that takes taps, unless the pair is fixed.
    setMouseEnabled(!fixed_);
    for (auto* t : {on_txt.get(), off_txt.get()}) {
        if (seconds <= 0) {
            sched_.killTweensOf(t);
            t->setAlpha(kInactiveAlpha);
            t->setColorAdjust(rt::ColorAdjust{0, 0, 1});
        } else {
            rt::tweenOf(sched_, *t, seconds).alpha(kInactiveAlpha).saturation(0);
        }
    }
}

void McOnOff::setFixed(bool fixed) {
    fixed_ = fixed;
    // Releasing a fixed half must not make the active one tappable.
    setMouseEnabled(!fixed && !active_);
}
