/*
 * Pops up a cloud with the opponent's message, plays its sound and fades it out. Each show()
 * resets the look and the timer left by the message before.
 */
#include "battle/McEnemyVoice.hpp"

#include "battle/McGame.hpp"
#include "battle/McVoiceCloud.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

McEnemyVoice::McEnemyVoice(McGame& parent) : game(parent), sched_(parent.main->sched()) {
    setName("enemyVoice_mc");
    mcCloud = std::make_shared<McVoiceCloud>(parent.main);
    mcCloud->setName("mcCloud");
    addChild(mcCloud);
    setPosition(kX, kY);
    setMouseEnabled(false);
    setMouseChildren(false);
    setVisible(false);
}

McEnemyVoice::~McEnemyVoice() { sched_.unscheduleTarget(this); }

void McEnemyVoice::show(unsigned nrVoice) {
    if (!McVoiceCloud::isMessage(nrVoice)) {
        Jux::traceCS(*this, "ignored megaphone message", std::to_string(nrVoice));
        return;
    }
    Main& m = *game.main;
    rt::Scheduler& s = sched_;
    // A new message takes over from the last one, also from a fade already under way.
    s.killTweensOf(this);
    s.killTweensOf(mcCloud.get());
    bringToFront();
    setVisible(true);
    setAlpha(1);
    mcCloud->gotoAndStop(McVoiceCloud::frameOf(nrVoice, m.playerLng()));
    mcCloud->refresh();
    mcCloud->setScale(0);
    // With this setting off there is no sound and the cloud stays at scale 0, so nothing is seen.
    // Messages 16 and 17 are heard but get no cloud.
    if (m.so && m.so->isMegafon()) {
        if (m.sounds) m.sounds->audioSound("megafon", std::to_string(nrVoice));
        if (nrVoice != 16 && nrVoice != 17) {
            mcCloud->mcBg->gotoAndStop(mcCloud->mcBg->currentFrame() + 1);
            rt::tweenOf(s, *mcCloud, 0.6).scale(1).delay(0.2).ease(rt::Ease::ElasticOut);
        }
    }
    // Without this, a message arriving 1.5 s after another would start to fade 0.5 s later, on the
    // older timer.
    s.unschedule(this, kFade);
    // Counted from the call: full size at 0.8 s, fading from 2 s, gone at 2.3 s.
    s.schedule(this, kFade, kShown, [this] { rt::tweenOf(sched_, *this, kFadeTime).alpha(0); });
}
