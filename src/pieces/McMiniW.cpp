#include "pieces/McMiniW.hpp"

#include "battle/McGame.hpp"
#include "core/AppXML.hpp"
#include "core/Main.hpp"
#include "pieces/McMini.hpp"
#include "pieces/WeaponBadge.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

// placeholder until the weapon transfer lands
std::shared_ptr<McMiniW> McMiniW::create(McMini& from, McMini& to) {
    auto w = std::shared_ptr<McMiniW>(new McMiniW());
    Main& m = *from.main;
    w->sIdWeapon = from.sIdWeapon;
    w->look_ = std::make_shared<WeaponBadge>();
    w->look_->gotoAndStop(WeaponBadge::frameOf(w->sIdWeapon));
    w->addChild(w->look_);
    const unsigned a = m.appXML ? m.appXML->getCardAttack(w->sIdWeapon) : 0;
    const unsigned h = m.appXML ? m.appXML->getCardHealth(w->sIdWeapon) : 0;
    const bool shield = w->sIdWeapon == "w12";
    from.sIdWeapon.clear();
    to.ammoCounter = from.ammoCounter;
    from.updateParams(shield ? "add" : "sub", a, "subNoHit", h);
    to.sIdWeapon = w->sIdWeapon;
    if (m.game_mc) m.game_mc->addChild(w);
    w->setPosition(from.x(), from.y() + 62);
    w->setScale(0.66);
    rt::tweenOf(m.sched(), *w, 0.4).x(to.x()).y(to.y() + 62).delay(0.1);
    std::weak_ptr<McMini> thief = std::static_pointer_cast<McMini>(to.shared_from_this());
    m.sched().schedule(w.get(), "arrive", 0.5, [w, thief, a, h, shield] {
        if (auto t = thief.lock()) t->updateParams(shield ? "sub" : "add", a, "add", h);
        w->removeFromParent();
    });
    return w;
}
