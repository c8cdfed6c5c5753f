#include "pieces/McMiniW.hpp"

#include "core/AppXML.hpp"
#include "core/Main.hpp"
#include "pieces/McMini.hpp"
#include "pieces/WeaponBadge.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

McMiniW::McMiniW(McMini& from, McMini& to) : HasMain(from.main) {
    setName("mcMiniW");
    setMouseEnabled(false);
    setMouseChildren(false);
    sIdWeapon = from.sIdWeapon;
    picture = std::make_shared<WeaponBadge>();
    picture->gotoAndStop(WeaponBadge::frameOf(sIdWeapon));
    addChild(picture);
    const unsigned wAttack = main && main->appXML ? main->appXML->getCardAttack(sIdWeapon) : 0;
    const unsigned wHealth = main && main->appXML ? main->appXML->getCardHealth(sIdWeapon) : 0;
    const bool shield = sIdWeapon == "w12";  // the shield lowers the attack of its carrier
    // the throws left go with the weapon; the robbed piece shows none any more
    from.sIdWeapon.clear();
    to.ammoCounter = from.ammoCounter;
    from.ammoCounter = 0;
    // losing a weapon never kills: its health goes without a hit, not below 1
    from.updateParams(shield ? "add" : "sub", wAttack, "subNoHit", wHealth);
    to.sIdWeapon = sIdWeapon;
    // the flight
    setPosition(from.x(), from.y() + kBelow);
    setScale(kSmall);
    if (!main) return;
    sched_ = &main->sched();
    rt::Scheduler& s = *sched_;
    rt::tweenOf(s, *this, 0.2).scale(1).delay(0.1).ease(rt::Ease::SineOut);
    s.schedule(this, "shrink", 0.3, [this] { rt::tweenOf(main->sched(), *this, 0.2).scale(kSmall).ease(rt::Ease::SineIn); });
    rt::tweenOf(s, *this, kFlight).x(to.x()).y(to.y() + kBelow).delay(0.1).ease(rt::Ease::Linear);
    // the thief gains the bonus (a dead thief ignores it) and the clip leaves
    std::weak_ptr<McMini> thief = std::static_pointer_cast<McMini>(to.shared_from_this());
    s.schedule(this, "arrive", kArrival, [this, thief, shield, wAttack, wHealth] {
        if (auto t = thief.lock()) t->updateParams(shield ? "sub" : "add", wAttack, "add", wHealth);
        auto keep = shared_from_this();
        removeFromParent();
    });
}

McMiniW::~McMiniW() {
    if (!sched_) return;
    sched_->unscheduleTarget(this);
    sched_->killTweensOf(this);
}
