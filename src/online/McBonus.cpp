/*
 * Runs the panel where the player earns support points by watching an advert, rating or liking.
 * show() starts two picture loads that both report to loadExt(), and the speech text appears once
 * the second has arrived. Each button leads to an addBonus method, directly as the advert's reward
 * or through a timer, and that method raises the total in main->so and refreshes the text with
 * showInfo(). Rating and liking are credited once, guarded by flags in main->so, while adverts can
 * be repeated. Apart from this, a timer that renews itself keeps the advert button in step with
 * what is available.
 */
#include "online/McBonus.hpp"

#include "battle/McGame.hpp"
#include "core/CONST.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"
#include "core/McTitle.hpp"
#include "core/McToast.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "mobile/RateBox.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <limits>

namespace {

// The Polish form of "point" after a number: 1 punkt, 2-4 punkty (but 12-14 punktów), else punktów.
const char* polishPoints(unsigned n) {
    if (n == 1) return "punkt";
    const unsigned d = n % 10, dd = n % 100;
    // The last two digits decide the exception: 22 gives "punkty", while 112 ends in 12 and gives
    // "punktów".
    if (d >= 2 && d <= 4 && (dd < 12 || dd > 14)) return "punkty";
    return "punktów";
}

bool isWebAddress(const std::string& u) { return u.rfind("https://", 0) == 0 || u.rfind("http://", 0) == 0; }

}  // namespace

std::string McBonus::defaultText(unsigned lng) {
    return lng == 1 ? "Dodatkowo wspierasz\nKolvenę i przyczyniasz\nsię do jej rozwoju!"
                    : "In addition, you\nsupport the development\nof this game!";
}

std::string McBonus::infoText(unsigned lng, unsigned n) {
    // No points yet means nothing to thank for, so the general text is shown instead.
    if (n == 0) return defaultText(lng);
    const std::string nr = std::to_string(n);
    if (lng == 1) return "Dziękuję!\nMasz " + nr + " " + polishPoints(n) + "\nwsparcia.";
    return "Thank you!\nYou have " + nr + " credit\n" + (n == 1 ? "point." : "points.");
}

std::string McBonus::subtitle(unsigned lng, bool isWin) {
    if (lng == 1) {
        // The isWin text says that adverts and rating earn points on mobile devices only; the
        // other one states the points for each directly.
        return isWin ? "(pomagają w rozgrywce)\n\nPunkty za oglądanie reklamy oraz ocenę gry, dostaniesz tylko na "
                       "urządzeniach mobilnych.\nZa polajkowanie Kolveny, dostajesz 4 punkty.\nPo przegranej z "
                       "przeciwnikiem o wyższym poziomie doświadczenia, dostajesz 1 punkt."
                     : "(pomagają w rozgrywce)\n\nZa oglądnięcie reklamy, dostajesz 2 punkty.\nZa ocenienie Kolveny, "
                       "dostajesz 4 punkty.\nZa polajkowanie Kolveny, dostajesz 4 punkty.\nPo przegranej z "
                       "przeciwnikiem o wyższym poziomie doświadczenia, dostajesz 1 punkt.";
    }
    return isWin ? "(helps in the game)\n\nPoints for viewing ads and for rating\nthis game you get only on mobile "
                   "devices.\nWhen you like Us on FB you get 4 points.\nAfter losing against opponent (with\na higher "
                   "level), you get 1 credit point."
                 : "(helps in the game)\n\nFor every viewing ad you earn 2 points.\nWhen you rate this game you get 4 "
                   "points.\nWhen you like Us on FB you get 4 points.\nAfter losing against opponent (with\na higher "
                   "level), you get 1 credit point.";
}

// Any language other than 1 is stored as 2, so the texts only ever have to tell Polish from
// English.
McBonus::McBonus(Main& m) : HasMain(&m), lng_(m.playerLng() == 1 ? 1 : 2) {
    setName("bonus_mc");
    setX(384);
    setVisible(false);

    // Both pictures report to the same loadExt(), which counts arrivals and does not need to know
    // which one came.
    narrator = std::make_shared<McExtImg>(m, [this] { loadExt(); });
    narrator->setName("narrator");
    cloud = std::make_shared<McExtImg>(m, [this] { loadExt(); });
    cloud->setName("cloud");
    addChild(narrator);
    addChild(cloud);

    mcTitle = std::make_shared<McTitle>();
    mcTitle->st_txt->setSize(18);  // the subtitle is a few lines of text on this panel
    mcTitle->setTitle(lng_ == 1 ? "PUNKTY WSPARCIA" : "CREDIT POINTS");
    mcTitle->setSubtitle(subtitle(lng_, m.isWin));
    mcTitle->setY(20);
    addChild(mcTitle);

    cloudText_txt = rt::TextField::make("cloudText_txt", rt::TextFormat{}.withSize(22).withBold().withColor(0x2b2116)
                                                             .withAlign(rt::TextAlign::Center));
    cloudText_txt->setMultiline(true);
    cloudText_txt->setAutoSize(rt::AutoSize::Center);
    cloudText_txt->setVisible(false);
    addChild(cloudText_txt);

    auto button = [&](const char* name, const char* label, double y) {
        auto b = std::make_shared<McBtn>(m.sched(), name, label, 1);
        b->setPosition(200, y);
        addChild(b);
        return b;
    };
    mcWatchAd = button("mcWatchAd", lng_ == 1 ? "Obejrzyj" : "Watch Ad", 640);
    mcRate = button("mcRate", "Oceń", 730);
    mcLike = button("mcLike", "Lajkuj", 820);
    mcWatchAd->onPress([this] { watchPress(); });
    mcRate->on(rt::EventType::Click, [this](rt::Event&) { ratePress(); });
    mcLike->on(rt::EventType::Click, [this](rt::Event&) { likePress(); });

    // Only the first check is scheduled here; checkAdRewarderAvailable() schedules each following
    // one itself.
    m.sched().schedule(this, kAdCheck, kFirstCheck, [this] { checkAdRewarderAvailable(); });
}

McBonus::~McBonus() {
    // The timers capture this and would otherwise call into a destroyed panel.
    if (main) main->sched().unscheduleTarget(this);
}

// ------------------------------------------------------------------ showing

void McBonus::show() {
    // Has to come before any loadExt() call: that method takes a hidden panel to mean a late
    // picture and would arrange to unload it.
    setVisible(true);
    // The count starts again at each opening, because loadExt() reveals the pictures at exactly 2.
    extCounter = 0;
    narrator->setVisible(false);
    cloud->setVisible(false);
    cloudText_txt->setVisible(false);
    // An unload still waiting from the last closing would take away the pictures this opening
    // needs.
    main->sched().unschedule(this, kUnloadLate);
    // a picture that arrived while the panel was closed counts at once (a view keeps a picture it
    // has and ignores a new load of it)
    for (McExtImg* v : {narrator.get(), cloud.get()})
        if (v->isLoaded) loadExt();
    narrator->imgLoad("content/rozuri.rys");
    cloud->imgLoad("content/chmurka.rys");
    if (mcBack) mcBack->bringToFront();
    const bool rated = main->so && main->so->bonusRate();
    const bool liked = main->so && main->so->bonusLike();
    // Only the colour changes here. A gray button still takes presses, and the flag check in
    // addBonusRate() is what prevents a second credit.
    mcRate->changeColor(rated || main->isWin ? "gray" : "yellow");
    mcLike->changeColor(liked ? "gray" : "blue");
}

void McBonus::hide() {
    // A panel already closed has nothing to let go, so repeated calls do nothing.
    if (!visible()) return;
    setVisible(false);
    narrator->imgUnload();
    cloud->imgUnload();
}

void McBonus::loadExt() {
    if (!visible()) {
        // arrived after the panel closed: let it go once its view has settled
        main->sched().unschedule(this, kUnloadLate);
        main->sched().schedule(this, kUnloadLate, 0.0, [this] {
            // The panel may be open again by the time this runs, and then the pictures stay.
            if (visible()) return;
            narrator->imgUnload();
            cloud->imgUnload();
        });
        return;
    }
    // The first arrival only counts, so narrator and cloud appear together; a count beyond 2
    // changes nothing either.
    if (++extCounter != 2) return;
    // The positions are relative to the panel, whose x is 384: the narrator's -476 puts it at -92
    // in the panel's parent.
    narrator->setPosition(-476, 500);
    cloud->setPosition(-285, 360);
    cloud->setScale(0.66);
    narrator->setVisible(true);
    cloud->setVisible(true);
    cloudText_txt->setVisible(true);
    // Raised one after another, so the order of the list is the order of the layers: narrator
    // lowest, then the cloud, its text, and the buttons on top.
    for (rt::DisplayObject* d : std::initializer_list<rt::DisplayObject*>{
             narrator.get(), cloud.get(), cloudText_txt.get(), mcWatchAd.get(), mcRate.get(), mcLike.get()})
        d->bringToFront();
    // A fade left over from showInfo() would go on changing the alpha that is set to 1 here.
    main->sched().killTweensOf(cloudText_txt.get());
    cloudText_txt->setAlpha(1);
    cloudText_txt->setText(defaultText(lng_));
    centreText();
}

void McBonus::centreText() {
    // Depends on the cloud's scale and on the text's current size, so it has to run after both are
    // set; showInfo() calls it again for each new text.
    cloudText_txt->setX(cloud->x() + cloud->width() / 2 - cloudText_txt->width() / 2);
    cloudText_txt->setY(cloud->y() + 100 - cloudText_txt->height() / 2);
}

void McBonus::showInfo() {
    const unsigned n = main->so ? main->so->v4vc() : 0;
    cloudText_txt->setText(infoText(lng_, n));
    if (n > 0) {
        main->sched().killTweensOf(cloudText_txt.get());
        // The text is hidden at once, waits a second and fades in over the next one, so it is
        // fully visible about 2 s after the credit. With no points the text is changed without a
        // fade.
        cloudText_txt->setAlpha(0);
        rt::tweenOf(main->sched(), *cloudText_txt, 1.0).delay(1.0).alpha(1).ease(rt::Ease::Linear);
    }
    centreText();
}

// ------------------------------------------------------------------ the three ways

void McBonus::watchPress() {
    // The points are added in the callback, not by the press. Without an advert service, or when
    // showReward() returns false, the player gets the notice instead.
    if (main->adMob && main->adMob->showReward([this] { addBonusAd(); })) return;
    if (main->toast_mc)
        main->toast_mc->show(lng_ == 1 ? "Reklama jest niedostępna. Zaglądnij tu później."
                                       : "Ads is not available. Please come back later.");
}

void McBonus::ratePress() {
    if (main->ga) main->ga->click("Bonus", "Rate");
    if (main->rb) main->rb->rate();
    // The credit follows kBonusAfter seconds after the press, and not at all when isWin is set.
    // Pressing several times does no harm, since addBonusRate() checks its flag at the moment it
    // runs.
    if (!main->isWin) main->sched().schedule(this, kRateBonus, kBonusAfter, [this] { addBonusRate(); });
}

void McBonus::likePress() {
    // The link is opened only if it starts with http or https; an empty or other text is passed
    // over.
    if (main->ga) main->ga->click("Bonus", "FB Like");
    if (main->constants && main->env.openUrl && isWebAddress(main->constants->linkFB))
        main->env.openUrl(main->constants->linkFB);
    main->sched().schedule(this, kLikeBonus, kBonusAfter, [this] { addBonusLike(); });
}

void McBonus::addPoints(unsigned n) {
    if (main->sounds) main->sounds->audioSound("nextLevel");
    if (!main->so) return;
    const unsigned v = main->so->v4vc();
    // Stops at the largest value instead of wrapping to a small one. The limit is compared by
    // subtraction because v + n would already have wrapped: one below the maximum plus 4 gives the
    // maximum.
    main->so->setV4vc(v > std::numeric_limits<unsigned>::max() - n ? std::numeric_limits<unsigned>::max() : v + n);
}

void McBonus::addBonusAd() {
    // No flag is checked or set here, so every rewarded advert counts.
    addPoints(2);
    showInfo();
    mcRate->changeColor("gray");
}

void McBonus::addBonusRate() {
    // Without main->so the credit could be neither stored nor marked as given, so nothing happens
    // at all, not even the sound.
    if (!main->so || main->so->bonusRate()) return;
    addPoints(4);
    main->so->setBonusRate(true);
    showInfo();
    mcRate->changeColor("gray");
}

void McBonus::addBonusLike() {
    // The same guard as for rating but with its own flag, so each of the two can be earned once,
    // independently of the other.
    if (!main->so || main->so->bonusLike()) return;
    addPoints(4);
    main->so->setBonusLike(true);
    showInfo();
    mcLike->changeColor("gray");
}

// ------------------------------------------------------------------ the advert check

void McBonus::checkAdRewarderAvailable() {
    const bool ready = main->adMob && main->adMob->isReadyReward();
    if (ready) {
        mcWatchAd->setLabel(lng_ == 1 ? "Obejrzyj" : "Watch Ad");
        mcWatchAd->changeColor("reset");
        // The button that belongs to this panel may not be set, hence the check; when it is, it
        // shows the same availability from outside.
        if (mcBonusBtn) mcBonusBtn->changeColor("orange");
    } else {
        // With isWin the label says that there is no advert rather than promising one that is
        // loading.
        if (main->isWin) mcWatchAd->setLabel(lng_ == 1 ? "Brak reklamy" : "Not available");
        else mcWatchAd->setLabel(lng_ == 1 ? "Ładowanie..." : "Loading...");
        mcWatchAd->changeColor("gray");
        if (mcBonusBtn) mcBonusBtn->changeColor("gray");
    }
    const bool inBattle = main->game_mc && main->game_mc->visible();
    // Renews itself whether or not the panel is visible, so the buttons are already right when it
    // opens; only the interval depends on whether the battle shows.
    main->sched().schedule(this, kAdCheck, inBattle ? kCheckInBattle : kCheckElsewhere,
                           [this] { checkAdRewarderAvailable(); });
}
