/*
 * Closes a finished duel in two steps. show() notes the game kind in privNrShown_, books the
 * experience and the win counters, sends the reports, freezes the battle into a picture and lets
 * showStep2() lay out the outcome after kStep2. Inside show() the order matters: the old level is
 * read before the experience is added, and the picture is made before the battle screen is hidden.
 * The ranking place and the league notice share one panel that slides in from above. On the way
 * out, backPress() refuses the rematch first; leave() and hide() then stop the timers and free the
 * pictures.
 */
#include "online/McGameResult.hpp"

#include "battle/McGame.hpp"
#include "core/CONST.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McBtn.hpp"
#include "core/McExtImg.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "home/McHome.hpp"
#include "home/McSzalik.hpp"
#include "mobile/AdsAdMob.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "mobile/MobileGameServices.hpp"
#include "online/GameConnect.hpp"
#include "online/GameResultRules.hpp"
#include "online/McResultLevel.hpp"
#include "online/ServerFunctions.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"

#include <algorithm>
#include <limits>

namespace {

using Kind = GameResultRules::Kind;

constexpr double kPlaceHeight = 100;
constexpr double kPlaceTop = 10;  // below the visible top, once slid in

// Hands holding the scarf up by its two ends, drawn in the scarf's own space (origin at its top
// centre, 300 wide, 64 high): a fist outside each end, its fingers over the scarf's edge.
std::shared_ptr<rt::Clip> makeFingers() {
    auto clip = std::make_shared<rt::Clip>();
    clip->setName("mcFingers");
    auto art = std::make_shared<rt::Shape>();
    auto& g = art->graphics();
    const double half = McSzalik::kWidth / 2;
    for (double side : {-1.0, 1.0}) {
        const double outer = side * (half + 26), edge = side * half;
        g.lineStyle(2, 0x6B3F22, 1);
        g.beginFill(0xE8B48A, 1);
        // With a scarf 300 wide the ends lie at x -150 and 150. The left fist then spans -180 to
        // -146 and the right one 146 to 180, so both mirror each other and overlap the scarf by 4.
        g.drawRoundRect(std::min(outer, edge) - 4, 2, 34, 60, 14);  // the fist beside the end
        g.endFill();
        for (int i = 0; i < 4; ++i) {
            g.beginFill(0xF0C29B, 1);
            // The two offsets differ because the rectangle grows to the right from its x: the
            // fingers span 128 to 162 on the right and -162 to -128 on the left. The four rows
            // start at y 6, 20, 34 and 48.
            g.drawRoundRect(side > 0 ? edge - 22 : edge - 12, 6 + i * 14, 34, 13, 6);  // fingers over the edge
            g.endFill();
        }
    }
    clip->addChild(art);
    return clip;
}

// The line is 700 wide and starts at -350, so its centred text sits on the panel's own x origin,
// inside the plate that reaches from -360 to 360.
std::shared_ptr<rt::TextField> placeLine(const char* name, double size, bool bold, double y) {
    auto t = rt::TextField::make(name, rt::TextFormat{}.withSize(size).withBold(bold).withColor(0xF3E7D3)
                                           .withAlign(rt::TextAlign::Center),
                                 700, size + 12);
    t->setPosition(-350, y);
    return t;
}

// rfind with start position 0 can match at the very beginning and nowhere else, so this is a
// prefix test. It is case-sensitive, and an empty string fails it.
bool isWebAddress(const std::string& u) { return u.rfind("https://", 0) == 0 || u.rfind("http://", 0) == 0; }

}  // namespace

// stats_ must be initialised before the public counters, which are references into it. References
// cannot be bound anew, so the record chosen here serves for the screen's whole life; the shared
// pointer keeps it alive.
McGameResult::McGameResult(Main& m)
    : HasMain(&m), stats_(m.game_mc ? m.game_mc->duel().statsPtr() : std::make_shared<DuelStats>()) {
    setName("gr_mc");
    setVisible(false);

    // the blurred battle picture lies under everything
    auto battle = std::make_shared<rt::Clip>();
    battle->setName("mcBattle");
    holder_ = std::make_shared<rt::Clip>();
    holder_->setName("holder");
    holder_->setMouseEnabled(false);
    battle->addChild(holder_);
    addChild(battle);

    mcContent = std::make_shared<rt::Clip>();
    mcContent->setName("mcContent");
    resultImg = std::make_shared<McExtImg>(m);
    resultImg->setName("mcImg");
    mcContent->addChild(resultImg);
    mcSzalik = std::make_shared<McSzalik>();
    mcSzalik->setName("mcSzalik");
    mcSzalik->count_txt->setVisible(false);  // hidden for good on this screen
    mcContent->addChild(mcSzalik);
    mcFingers = makeFingers();
    mcContent->addChild(mcFingers);
    mcLevel = std::make_shared<McResultLevel>(m);
    mcLevel->setPosition(384, 700);
    mcContent->addChild(mcLevel);
    addChild(mcContent);

    mcPlace = std::make_shared<rt::Clip>();
    mcPlace->setName("mcPlace");
    auto plate = std::make_shared<rt::Shape>();
    plate->graphics().lineStyle(3, 0xD9A441, 1);
    plate->graphics().beginFill(0x1c140d, 0.94);
    plate->graphics().drawRoundRect(-360, 0, 720, kPlaceHeight, 18);
    plate->graphics().endFill();
    mcPlace->addChild(plate);
    line1_txt = placeLine("line1_txt", 24, true, 16);
    line2_txt = placeLine("line2_txt", 17, false, 58);
    line1_txt->setMouseEnabled(false);
    line2_txt->setMouseEnabled(false);
    mcPlace->addChild(line1_txt);
    mcPlace->addChild(line2_txt);
    mcPlace->setX(384);
    mcPlace->setCursor(rt::Cursor::Hand);
    mcPlace->on(rt::EventType::Click, [this](rt::Event&) { placeClick(); });
    mcPlace->setVisible(false);
    addChild(mcPlace);

    mcRematch = std::make_shared<McBtn>(m.sched(), "mcRematch", "Rewanż", 1);
    mcRematch->onPress([this] { rematchPress(); });
    mcRematch->setVisible(false);
    addChild(mcRematch);
    back_mc = std::make_shared<McBtn>(m.sched(), "mcBackHome", "Powrót", 1);
    back_mc->onPress([this] { backPress(); });
    back_mc->setVisible(false);
    addChild(back_mc);
}

// The scheduled steps and the fade's end capture a raw this, so they must be gone before the
// object is. Tweens are filed under the object they move, not under this screen, hence the
// separate kills. The level bar stops its own tweens in its destructor.
McGameResult::~McGameResult() {
    if (!main) return;
    main->sched().unscheduleTarget(this);
    main->sched().killTweensOf(holder_.get());
    main->sched().killTweensOf(mcPlace.get());
    if (picture_) main->sched().killTweensOf(picture_.get());
}

// Any language other than 1 counts as 2. The result also becomes part of the outcome picture's
// file name (rwin1, rwin2), so it must stay within these two values.
unsigned McGameResult::lng() const { return main->playerLng() == 1 ? 1 : 2; }

// ------------------------------------------------------------------ showing a duel's result

void McGameResult::show(const std::string& result, unsigned moraleStart, unsigned enemyMoraleRest) {
    auto& s = main->sched();
    if (main->ga) main->ga->view("Game result");
    setVisible(true);
    // a give-up or a step still pending from the screen's last showing has nothing to do here
    s.unscheduleTarget(this);
    // The level bar runs its tweens and timers under its own objects, which unscheduleTarget(this)
    // does not reach.
    mcLevel->stop();
    const unsigned privNr = main->gameConnect ? main->gameConnect->privNr : 0;
    // Kept for the whole showing, because showStep2, showPlace and placeClick run later and must
    // judge the kind of the duel that ended. decideRematch reads it too, so it has to be set
    // before that call.
    privNrShown_ = privNr;
    const Kind kind = GameResultRules::kindOf(privNr);
    decideRematch(result);

    s.killTweensOf(mcPlace.get());
    mcPlace->setVisible(false);
    place = 0;

    SO* so = main->so.get();
    // Must be read before setExp below, since the level bar starts from this state. The entries
    // are the level, the experience inside it and the experience the level spans.
    levelBefore_ = CONST::expLevel(so ? so->exp() : 0);
    // consolation: a quick game lost to a player of a higher level than this one before the duel
    if (so && result == "lose" && kind == Kind::Quick && main->game_mc &&
        levelBefore_[0] < main->game_mc->enemyLevel && so->v4vc() < std::numeric_limits<unsigned>::max())
        so->setV4vc(so->v4vc() + 1);

    if (main->sounds && (result == "win" || result == "lose")) main->sounds->audioSound(result);  // jingles

    // Stays 0 for a private duel, which thus changes neither the experience nor the win, lose and
    // draw counters, yet is still reported to the server below.
    expToAdd_ = 0;
    if (kind != Kind::Private) {
        GameResultRules::Duel d{result, kill, dead, damage, points, moraleStart, enemyMoraleRest};
        // Capped to the range of unsigned, so the later cast for endGame loses nothing.
        expToAdd_ = std::min<uint64_t>(GameResultRules::expToAdd(d), std::numeric_limits<unsigned>::max());
        if (so) {
            // The sum is formed in 64 bits and then capped. With a 32-bit unsigned, 4294967290 +
            // 10 gives 4294967295 here, where a plain unsigned sum would wrap round to 4.
            so->setExp(static_cast<unsigned>(
                std::min<uint64_t>(uint64_t{so->exp()} + expToAdd_, std::numeric_limits<unsigned>::max())));
            // A result outside these three, such as "error", leaves the counters as they are.
            if (result == "win") so->setWin(so->win() + 1);
            else if (result == "lose") so->setLose(so->lose() + 1);
            else if (result == "draw") so->setDraw(so->draw() + 1);
        }
    }
    if (so) so->setGameInProgress(false);
    // Comes after setExp, so the submitted total already contains this duel.
    if (main->gs) main->gs->submitScore(so ? so->exp() : 0);
    if (main->sf) main->sf->endGame(result, static_cast<unsigned>(expToAdd_));

    mcRematch->setVisible(false);
    back_mc->setVisible(false);
    mcContent->setVisible(false);
    // The picture is taken while the battle screen still stands as the duel left it; hiding it
    // comes after.
    makeBattlePicture();
    if (main->game_mc) main->game_mc->hide();
    // The result is captured by value, because the caller's string may be gone when the step runs.
    s.schedule(this, kShowStep2, kStep2, [this, result] { showStep2(result); });
}

void McGameResult::makeBattlePicture() {
    releaseBattlePicture();
    auto& s = main->sched();
    s.killTweensOf(holder_.get());
    holder_->clearFilters();
    // The bitmap is 1024 + 2 * 171 = 1366 high and the battle is drawn 171 down in it. Moving the
    // holder up by the same 171 puts the battle's y 0 back at y 0, with a margin above and below
    // for tall screens.
    holder_->setPosition(0, -kPictureOffset);
    auto sharp = rt::BitmapData::create(768, 1024 + 2 * static_cast<int>(kPictureOffset), 0xff000000);
    // With no battle screen the bitmap keeps its opaque black fill, and the rest of the screen
    // works as usual.
    if (main->game_mc) sharp->draw(*main->game_mc, 0, kPictureOffset, true);
    sharpPicture_ = std::make_shared<rt::Bitmap>(sharp, true);
    sharpPicture_->setName("sharp");
    holder_->addChild(sharpPicture_);

    // The blurred, darkened picture is made once, at half size (the blur leaves no detail that the
    // full size would keep), and fades in over the sharp one: a blur of the whole stage made anew on
    // every frame of the fade would cost far more than a frame has.
    auto soft = rt::BitmapData::create(sharp->width() / 2, sharp->height() / 2, 0xff000000);
    {
        // This bitmap exists just to carry the filters for one drawing. The inner scope drops it
        // before the sharp data it refers to can be disposed of.
        rt::Bitmap filtered(sharp, true);
        filtered.setBlur(kBlur);
        filtered.setColorAdjust(rt::ColorAdjust{0.0, kSaturation, kBrightness});
        soft->draw(filtered, 0, 0, true, 0.5);
    }
    picture_ = std::make_shared<rt::Bitmap>(soft, true);
    picture_->setName("picture");
    // The soft picture is 384 x 683, so doubling it covers the sharp one's 768 x 1366 exactly.
    picture_->setScale(2);
    picture_->setAlpha(0);
    holder_->addChild(picture_);
    // The delay of 0.2 s and the fade of 1 s add up to kStep2, so the picture is fully dark at
    // about the time the outcome appears.
    rt::tweenOf(s, *picture_, 1.0).delay(0.2).alpha(1).ease(rt::Ease::Linear).onComplete([this] {
        releaseSharpPicture();  // one picture is kept while the screen shows
    });
}

// May be called with nothing to release: the fade's end, hide and the next makeBattlePicture all
// lead here. The pixel data is disposed of explicitly, without waiting for the last shared pointer
// to go.
void McGameResult::releaseSharpPicture() {
    if (!sharpPicture_) return;
    if (sharpPicture_->data()) sharpPicture_->data()->dispose();
    sharpPicture_->release();
    sharpPicture_->removeFromParent();
    sharpPicture_.reset();
}

void McGameResult::releaseBattlePicture() {
    releaseSharpPicture();
    if (!picture_) return;
    // The fade has to stop before the picture goes, otherwise it would go on changing a released
    // bitmap and call its completion later.
    main->sched().killTweensOf(picture_.get());
    if (picture_->data()) picture_->data()->dispose();
    picture_->release();
    picture_->removeFromParent();
    picture_.reset();
}

void McGameResult::showStep2(const std::string& result) {
    GameConnect* gc = main->gameConnect.get();
    const int deck = gc ? gc->nrDeck : -1;
    // A negative deck number means that no deck is chosen. The cast to unsigned below relies on
    // this test.
    const bool hasDeck = deck >= 0;
    mcSzalik->setVisible(hasDeck);
    if (hasDeck) mcSzalik->refresh(*main, static_cast<unsigned>(deck), result == "lose");

    const std::string code = std::to_string(lng());
    resultImg->imgUnload();
    if (result == "win") {
        resultImg->imgLoad("content/rwin" + code + ".rys");
        resultImg->setPosition(61, 40);
    } else if (result == "lose") {
        resultImg->imgLoad("content/rloss" + code + ".rys");
        resultImg->setPosition(106, 210);
    } else {
        // Every result other than a win or a loss, "error" included, gets the draw picture.
        resultImg->imgLoad("content/rdraw" + code + ".rys");
        resultImg->setPosition(107, 380);
    }
    // The order sets the layers: the scarf over the outcome picture, then the fingers over the
    // scarf.
    mcSzalik->bringToFront();
    mcFingers->bringToFront();
    if (gc) gc->clearServerError();

    // The fingers are drawn in the scarf's own coordinates, so both need the same position,
    // rotation and scale, or the hands come off the scarf's ends.
    rt::DisplayObject* pose[] = {mcSzalik.get(), mcFingers.get()};
    for (rt::DisplayObject* p : pose) {
        if (result == "win") {
            p->setPosition(430, 66);
            p->setRotation(7.6);
            p->setScale(0.77);
        } else {
            p->setPosition(384, 60);
            p->setRotation(0);
            p->setScale(0.9);
        }
    }
    mcFingers->setVisible(result == "win" && hasDeck);

    mcContent->bringToFront();
    mcRematch->bringToFront();
    back_mc->bringToFront();
    mcContent->setVisible(true);
    back_mc->setVisible(true);

    const Kind kind = GameResultRules::kindOf(privNrShown_);
    double buttonsY = 750;
    if (kind == Kind::League) {
        mcContent->setY(90);
    } else if (kind == Kind::Private) {
        mcContent->setY(60);
    } else {
        // In a quick game the layout follows the screen's shape: as dif169 goes from 0 to 0.19,
        // the content moves from y 50 to 90 and the buttons from 890 to 950. They stand lower than
        // the 750 of the other kinds, which show no level bar.
        mcContent->setY(Jux::valueEquivalent(main->dif169, 0, 0.19, 50, 90));
        buttonsY = Jux::valueEquivalent(main->dif169, 0, 0.19, 890, 950);
    }
    // Has to follow the pose and the content's y set above, as it calculates with both. A win
    // keeps its tilted scarf where it is.
    if (result != "win") placeScarfBelowThePanel();
    layoutButtons(buttonsY, rematchPossible);
    mcLevel->setVisible(kind == Kind::Quick);
    if (kind == Kind::Quick) mcLevel->start(lng(), levelBefore_, expToAdd_);

    // The cast keeps the ratio from being cut to a whole number. A screen of 768 x 1366 gives 1.78
    // and gets the banner, while 768 x 1024 gives 1.33 and does not.
    if (main->noScaleWidth > 0 && static_cast<double>(main->noScaleHeight) / main->noScaleWidth > 1.7 && main->adMob)
        main->adMob->showBanner();

    if (kind == Kind::League) {
        const std::string site = main->constants ? main->constants->webSite : std::string();
        line1_txt->setText(GameResultRules::leagueLine());
        line2_txt->setText(GameResultRules::leagueNote(site));
        slidePlaceIn();
    }
}

// The place panel, once in, covers the top of the screen: the scarf of a lost or drawn duel stands
// midway between the panel's lower edge and the outcome picture, clear of both.
void McGameResult::placeScarfBelowThePanel() {
    // Works in mcContent's coordinates, hence the subtraction of its y. For a drawn league duel
    // with heightMod 0 the panel ends at 0 + 10 + 100 - 90 = 20 and the picture starts at 380. A
    // scarf 64 high at scale 0.9 takes 57.6, so its top is (20 + 380 - 57.6) / 2, rounded to 171,
    // leaving about 151 free on either side.
    const double panelBottom = -main->heightMod + kPlaceTop + kPlaceHeight - mcContent->y();
    const double scarfHeight = McSzalik::kHeight * mcSzalik->scaleY();
    const double top = std::round((panelBottom + resultImg->y() - scarfHeight) / 2);
    mcSzalik->setY(top);
    mcFingers->setY(top);
}

// With an offer the two buttons stand 180 to either side of the centre line at 384; without one,
// Back takes the centre alone.
void McGameResult::layoutButtons(double y, bool offered) {
    mcRematch->setVisible(offered);
    mcRematch->setPosition(204, y);
    back_mc->setPosition(offered ? 564 : 384, y);
}

// ------------------------------------------------------------------ the place panel

void McGameResult::showPlace(unsigned p) {
    // Other kinds are turned away, as the league notice uses the same panel.
    if (GameResultRules::kindOf(privNrShown_) != Kind::Quick) return;
    SO* so = main->so.get();
    // Read before setLastPlace overwrites it, because the text is built from the old and the new
    // place. Without a progress record the old place counts as 0.
    const unsigned last = so ? so->lastPlace() : 0;
    mcPlace->bringToFront();
    line1_txt->setText(GameResultRules::placeLine(lng(), last, p));
    if (so) so->setLastPlace(p);
    line2_txt->setText(GameResultRules::placeNote(lng(), main->constants ? main->constants->webSite : std::string()));
    place = p;
    slidePlaceIn();
}

void McGameResult::slidePlaceIn() {
    auto& s = main->sched();
    // A second call starts the slide afresh, so the old timer and tween must not move the panel as
    // well.
    s.unschedule(this, kSlidePlace);
    s.killTweensOf(mcPlace.get());
    // Starts with its lower edge exactly at the visible top. With heightMod 171 the panel goes
    // from y -271 to -161, beginning after kPlaceDelay.
    mcPlace->setY(-main->heightMod - kPlaceHeight);
    mcPlace->setVisible(true);
    s.schedule(this, kSlidePlace, kPlaceDelay, [this] {
        rt::tweenOf(main->sched(), *mcPlace, 0.6).y(-main->heightMod + kPlaceTop).ease(rt::Ease::SineOut);
    });
}

void McGameResult::placeClick() {
    if (!main->constants || !main->env.openUrl) return;
    const std::string& site = main->constants->webSite;
    // An address without a web scheme is not opened. The page names are appended as they are, so
    // webSite has to bring its own closing slash.
    if (!isWebAddress(site)) return;
    if (GameResultRules::kindOf(privNrShown_) == Kind::League)
        main->env.openUrl(site + "league.html?nrl=" + std::to_string(privNrShown_));
    else
        main->env.openUrl(site + "ranking.html");
}

// ------------------------------------------------------------------ leaving

void McGameResult::backPress() {
    if (!visible()) return;
    // Going back ends the rematch series, so the next decideRematch does not count this duel as a
    // preceding league game.
    prevLeagueGame_ = false;
    // the give-up has nothing left to refuse: the rematch is refused now
    main->sched().unschedule(this, kGiveUp);
    // This also sets the status to "no", which makes rematchAnswer drop an answer that arrives
    // while an advert is open. It is silent because the player made the choice.
    showRefusal(false);
    if (main->sf) main->sf->rematchNo();
    // the advert's close comes back here only to go home, whatever screen has the back key then
    std::weak_ptr<rt::DisplayObject> self = weak_from_this();
    // A true return means that the advert will call back on closing, so leaving waits for that.
    // Otherwise the screen is left at once. The weak pointer is tested first because the captured
    // this may be gone by then.
    if (main->adMob && main->adMob->showFull([this, self] {
            if (!self.expired()) leave();
        }))
        return;
    leave();
}

void McGameResult::leave() {
    // If the screen was hidden in the meantime, going home now would cover whatever has taken its
    // place.
    if (!visible()) return;
    hide();
    if (main->home_mc) main->home_mc->show(true);
}

void McGameResult::hide() {
    auto& s = main->sched();
    // A step 2 still pending would build up a screen that is already closed. The give-up timer is
    // not handled here: backPress and rematchAnswer cancel it before they get this far.
    s.unschedule(this, kShowStep2);
    s.unschedule(this, kSlidePlace);
    mcLevel->stop();
    releaseBattlePicture();
    resultImg->imgUnload();
    setVisible(false);
}
