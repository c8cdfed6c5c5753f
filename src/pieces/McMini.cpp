/*
 * Shows one card as a small piece: a portrait under a stack of overlays, flattened into a snapshot
 * bitmap in most uses and left as live parts in a few modes. Stat changes enter through
 * updateParams, which has the record compute them, stores them through setAttack and setHealth,
 * refreshes the numbers and then loads a portrait or composes again. Portraits arrive later
 * through callbacks, and a generation number drops outdated ones. Death runs from setHealth to
 * compose, which starts the gravestone once a snapshot exists, and ends in unloadMini, which stops
 * timers and tweens and takes the piece off the display.
 */
#include "pieces/McMini.hpp"

#include "battle/McGame.hpp"
#include "battle/McMorale.hpp"
#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "mobile/MobileGameServices.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McField.hpp"
#include "pieces/MiniArt.hpp"
#include "pieces/WeaponBadge.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/PictureLoader.hpp"
#include "runtime/Scheduler.hpp"
#include "tutorial/McTutorial.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Nodes = std::initializer_list<rt::DisplayObject*>;

constexpr double kSnapW = MiniArt::kWidth, kSnapH = MiniArt::kHeight;
constexpr double kCloverX = -44, kCloverY = -50, kCloverLowY = -26;
// the weapon badge sits at the right, just under an instigator's ribbon, its throw marks below it
constexpr double kWeaponX = 45, kWeaponY = -29, kWeaponScale = 0.8;
constexpr double kMarksY = -5, kMarksStep = 12;
constexpr double kCostX = -44, kCostY = -52;
constexpr double kCopiesX = 0, kCopiesY = 60;

// Pieces in these modes are not flattened: compose leaves their parts on display and, except on
// paging tiles, shows the cost badge.
bool isModeWithLiveParts(unsigned mode) { return mode == 1 || mode == 4 || mode == 5; }

}  // namespace

unsigned McMini::levelOf(const std::string& id) { return AppXML::category(id); }

McMini::McMini(Main& m, const std::string& id, unsigned mode, unsigned aCount) : HasMain(&m) {
    setName("mini_" + id);
    // If Main is not owned by a shared_ptr, the weak reference is expired from the start and says
    // nothing about Main's life. mainTracked_ records that case for the destructor.
    mainAlive_ = m.weak_from_this();
    mainTracked_ = !mainAlive_.expired();
    // own state
    descWait = 0.2;
    miniMode = mode;
    isDeath = false;
    isUnloading = false;
    actionCount = aCount;
    // Makes the first updateParams go through the redraw branch even though nothing has changed
    // yet.
    isChanged = true;
    smokeCounter = 0;
    isTempClickLock = false;
    sId = id;
    sIdWeapon = (id == "d1") ? "w2" : "";
    builtInWeapon_ = (id == "d1");
    throwFailResultCounter = 0;
    level = levelOf(id);
    // Starts this piece's private number sequence, which showHit uses to pick the look of a hit.
    lookState_ = static_cast<uint32_t>(std::hash<std::string>{}(id)) ^ m.nextPieceLookSeed();

    buildParts();

    // catalogue values
    if (main && main->appXML) {
        const AppXML& cat = *main->appXML;
        sex = cat.getCardSex(id);
        startAttack = cat.getCardAttack(id);
        // While the modified value equals the stored one, showStats leaves the small second number
        // out.
        modAttack = static_cast<int>(startAttack);
        setAttack(startAttack);
        startHealth = cat.getCardHealth(id);
        modHealth = static_cast<int>(startHealth);
        setHealth(startHealth);
        points = cat.getCardPoints(id);
        desc = cat.getCardDesc(id);
        unlock = cat.getCardUnlock(id);
    } else {
        sex = "a";
    }

    ammoCounter = (id == "d1") ? 1 : 0;
    aM_txt->setText("");
    isProvocateur = CONST::isProvocateur(id);
    countShit = 0;
    mcW->gotoAndStop(WeaponBadge::kNone);

    // what shows at first; until the portrait arrives the piece shows its numbers and only the
    // throw marks it has
    for (rt::DisplayObject* d : Nodes{mcVirus.get(), mcSmoke.get(), mcHit.get(), mcRip.get(), mcCounter.get(),
                                      mcPoints.get(), mcLock.get(), mcLucky.get(), mcBoom.get()})
        d->setVisible(false);
    showStatsAndMarks();
    for (auto& f : ali) f->setVisible(false);
    mcPrev->setVisible(sId == "prev");
    mcNext->setVisible(sId == "next");
    mcProvocateur->setVisible(isProvocateur);

    isEnemy = (mode == kModeEnemy || mode == kModeTutorialEnemy);
    isVirus = false;
    isLucky = false;

    // the first draw (a deck-editor tile is drawn when its page shows)
    if (mode != kModeEditor) updateParams();
    // tutorial figures fade in
    if (mode > kModeEnemy) setAlpha(0);
    setEvents();
}

// Looked up from the record's index at each call instead of being held as a pointer. The negative
// test comes first because -1 (off the board) would turn into a huge size_t.
McField* McMini::field_mc() const {
    const McGame* g = game();
    if (piece_->field < 0 || !g || static_cast<size_t>(piece_->field) >= g->fields_array.size()) return nullptr;
    return g->fields_array[static_cast<size_t>(piece_->field)].get();
}

// Writes the index in the record and nothing else; the field's slot is set by McField::place,
// which calls this.
void McMini::standOn(const McField* f) { piece_->field = f ? static_cast<int>(f->index) : -1; }

McMini::~McMini() {
    // Picture callbacks hold a weak reference to alive_, so from here on a late portrait finds it
    // expired and leaves this object alone.
    alive_.reset();
    offInput(false);
    // With the application gone (its scheduler going too) there is nothing left to cancel.
    if (main && (!mainTracked_ || !mainAlive_.expired())) {
        // Timers and tweens of this piece capture a raw `this`, so they have to be cancelled
        // before the memory goes.
        main->sched().unscheduleTarget(this);
        killAnimations();
    }
}

// The order of addChild is the drawing order, later children on top. The snapshot therefore comes
// after the live parts it replaces and before the smoke, gravestone, hit marker and badges, which
// must stay visible over it.
void McMini::buildParts() {
    mcMask = MiniArt::mask();
    portraitHolder = std::make_shared<rt::Clip>();
    portraitHolder->setName("imgHolder");
    backdrop_ = MiniArt::portraitBackdrop();
    portraitHolder->addChild(backdrop_);
    portrait_ = std::make_shared<rt::Bitmap>();
    portrait_->setName("portrait");
    portrait_->setSmoothing(true);
    portraitHolder->addChild(portrait_);
    addChild(mcMask);
    addChild(portraitHolder);
    portraitHolder->setMask(mcMask.get());

    mcVirus = MiniArt::virus();
    addChild(mcVirus);
    mcP = MiniArt::levelFrame();
    addChild(mcP);
    mcBgs = MiniArt::statBackground();
    addChild(mcBgs);
    a_txt = MiniArt::statText("a_txt", 24);
    aM_txt = MiniArt::statText("aM_txt", 15);
    h_txt = MiniArt::statText("h_txt", 24);
    addChild(a_txt);
    addChild(aM_txt);
    addChild(h_txt);
    mcBorder = MiniArt::border();
    addChild(mcBorder);
    mcLucky = MiniArt::clover();
    mcLucky->setPosition(kCloverX, kCloverY);
    addChild(mcLucky);
    mcProvocateur = MiniArt::instigator();
    addChild(mcProvocateur);
    mcW = std::make_shared<WeaponBadge>();
    mcW->setName("mcW");
    mcW->setPosition(kWeaponX, kWeaponY);
    mcW->setScale(kWeaponScale);
    addChild(mcW);
    for (int k = 0; k < 3; ++k) {
        mcA[k] = MiniArt::throwMark(true);
        mcA[k]->setName("mcA" + std::to_string(k + 1));
        mcK[k] = MiniArt::throwMark(false);
        mcK[k]->setName("mcK" + std::to_string(k + 1));
    }
    for (int k = 0; k < 3; ++k) {
        // The marks stand at x 33, 45 and 57, centred under the badge. Both kinds share these
        // places because showStatsAndMarks shows one kind at a time, according to the weapon.
        mcA[k]->setPosition(kWeaponX - kMarksStep + kMarksStep * k, kMarksY);
        addChild(mcA[k]);
    }
    for (int k = 0; k < 3; ++k) {
        mcK[k]->setPosition(kWeaponX - kMarksStep + kMarksStep * k, kMarksY);
        addChild(mcK[k]);
    }
    mcPrev = MiniArt::pagingArrow(false);
    mcNext = MiniArt::pagingArrow(true);
    addChild(mcPrev);
    addChild(mcNext);
    snapshot_ = std::make_shared<rt::Bitmap>();
    snapshot_->setName("snapshot");
    snapshot_->setSmoothing(true);
    snapshot_->setPosition(-kSnapW / 2, -kSnapH / 2);
    addChild(snapshot_);
    mcSmoke = MiniArt::smoke();
    addChild(mcSmoke);
    ripMask_ = MiniArt::gravestoneMask();
    addChild(ripMask_);
    mcRip = MiniArt::gravestone();
    addChild(mcRip);
    mcRip->setMask(ripMask_.get());
    mcHit = MiniArt::hitMarker();
    // The child is fetched by name and used unchecked, so the art must contain a "hit_txt".
    // shared_from_this makes the member share ownership with the marker instead of holding a
    // second, separate count.
    hit_txt = std::dynamic_pointer_cast<rt::TextField>(mcHit->getChildByName("hit_txt")->shared_from_this());
    addChild(mcHit);
    mcCounter = MiniArt::copiesBadge();
    mcCounter->setPosition(kCopiesX, kCopiesY);
    addChild(mcCounter);
    mcPoints = MiniArt::costBadge();
    mcPoints->setPosition(kCostX, kCostY);
    points_txt = std::dynamic_pointer_cast<rt::TextField>(mcPoints->getChildByName("points_txt")->shared_from_this());
    addChild(mcPoints);
    mcLock = MiniArt::lock();
    addChild(mcLock);
    mcBoom = MiniArt::boom();
    addChild(mcBoom);
    for (int k = 0; k < 6; ++k) {
        ali[k] = MiniArt::fragment(k + 1);
        addChild(ali[k]);
    }
}

// --- properties

void McMini::setAttack(unsigned v) {
    if (piece_->setAttack(v) && main && main->gs) main->gs->unlockAchievement("nieMaLipy");
}

namespace {

// A death's consequences that still live on the battle screen: the morale widgets, the game
// services and the card's own effect.
class LossesOnScreen final : public Duel::DeathHooks {
public:
    // Keeps plain references, which is enough because the object lives on the stack of setHealth
    // for the length of one applyDeath call.
    LossesOnScreen(McGame& game, McMini& piece) : game_(game), piece_(piece) {}
    void moraleLost(Duel::Side side, unsigned amount) override {
        McMorale* m = (side == Duel::Side::Remote ? game_.moraleEnemy_mc : game_.morale_mc).get();
        if (m) m->reduce(amount);
    }
    void achievement(const char* key) override {
        if (game_.main->gs) game_.main->gs->unlockAchievement(key);
    }
    // The argument is not needed: these hooks are built for one dying piece and pass that one on.
    void lastWill(const std::shared_ptr<DuelPiece>&) override { game_.special(piece_.sId, &piece_); }

private:
    McGame& game_;
    McMini& piece_;
};

}  // namespace

// The record stores the value and tells whether it meant death; the duel then applies the
// consequences. That may end the battle and unload this very piece, so a caller must test
// isUnloading before it goes on.
void McMini::setHealth(unsigned v) {
    const HealthStored stored = piece_->setHealth(v);
    if (stored.achievement && main && main->gs) main->gs->unlockAchievement("okazZdrowia");
    if (!stored.died) return;
    McGame* g = game();
    if (!g) return;  // no board: nothing to free, nothing lost
    // Tutorial figures and deck tiles cost nothing.
    if (stored.wasAlive && outsideDuel()) deathApplied_ = true;
    LossesOnScreen hooks(*g, *this);
    g->duel().applyDeath(piece_, stored.wasAlive, hooks);
}

// A visible tutorial counts for each piece, so even one in a battle mode is then treated as
// outside the duel.
bool McMini::outsideDuel() const { return miniMode <= kModeEditor || inTutorial(); }

bool McMini::inTutorial() const { return main && main->tutorial_mc && main->tutorial_mc->visible(); }

// --- stats and redraw

uint32_t McMini::tintFor(unsigned shown, unsigned start, int weaponBonus, int mod) const {
    // Signed arithmetic, since mod may be negative. Raised is tested first: with start 4, bonus 2
    // and mod 4, a shown 5 is raised although it is below 6, while a shown 4 is lowered because
    // the weapon's bonus is gone. Without a bonus that 4 is plain.
    const long s = static_cast<long>(shown);
    if (s > static_cast<long>(start) || s > mod) return kRaisedTint;
    if (s < static_cast<long>(start) + weaponBonus || s < mod) return kLoweredTint;
    return kPlainTint;
}

int McMini::weaponAttackOf(const Main* m, const std::string& w) {
    if (w.empty() || !m || !m->appXML) return 0;
    return static_cast<int>(m->appXML->getCardAttack(w));
}

namespace {
// Spelling counts: a word not listed here becomes StatOp::None.
StatOp statOpOf(const std::string& type) {
    if (type == "add") return StatOp::Add;
    if (type == "sub") return StatOp::Sub;
    if (type == "temp") return StatOp::Temp;
    if (type == "subNoHit") return StatOp::SubNoHit;
    return StatOp::None;
}
} // namespace

void McMini::updateParams(const std::string& aType, unsigned a, const std::string& hType, unsigned h,
                          bool forceReload) {
    if (isDeath || isUnloading) return;
    // Read before anything is stored, because the duel is told the old values together with the
    // piece.
    const unsigned attackBefore = attack_, healthBefore = health_;
    const StatChange change = piece_->changeStats(statOpOf(aType), a, statOpOf(hType), h);
    McGame* const duelGame = boundInDuel();
    if (change.hit > 0) {
        if (duelGame)
            duelGame->duel().reportHit(piece_, change.hit);
        else
            showHit(change.hit);
    }
    // The explosion takes over from here, so setAttack, setHealth and the redraw below are
    // skipped.
    if (change.explodes) {
        startBoom();
        return;
    }
    // weapon badge
    const int wFrame = WeaponBadge::frameOf(sIdWeapon);
    // The badge is part of the flattened snapshot, so a weapon other than the one shown calls for
    // a new composition.
    if (mcW->currentFrame() != wFrame) isChanged = true;
    setAttack(change.attack);
    setHealth(change.health);
    if (isUnloading) return;  // the death ended the battle and the board was cleared
    // The battle is looked up again because setHealth may have ended it. If it is no longer the
    // same one, the piece draws its own numbers.
    if (duelGame && game() == duelGame)
        duelGame->duel().reportStats(piece_, attackBefore, healthBefore);
    else
        showStats();
    // cost badge
    if (isModeWithLiveParts(miniMode)) {
        points_txt->setText(std::to_string(points));
        MiniArt::centreText(*points_txt, 0, 0);
    }
    // The smoke overlay and the hidden instigator ribbon are both set in compose, so a smoking
    // piece is composed at each refresh.
    if (smokeCounter > 0) isChanged = true;
    // redraw
    const bool due = isChanged || forceReload;
    if (isPagingTile() && miniMode == kModeEditor) {
        isChanged = false;
        compose();
    } else if (miniMode == kModeEditor || due) {
        isChanged = false;
        const std::string want = portraitPath();
        // The same path keeps the portrait and just composes. While a picture is loading nothing
        // is composed here, since its arrival or failure will do that.
        if (!want.empty() && want != portraitPathNow_) {
            // This also clears portraitPathNow_. If imgLoad has to wait for a running load, the
            // path stays empty and the next refresh asks again.
            releasePortrait();
            imgLoad(want);
        } else if (!isLoadingImg) {
            compose();
        }
    } else {
        // The picture itself is unchanged, but actionCount may not be; greying is a tween on the
        // existing snapshot and needs no composition.
        setGray();
    }
    // A dying piece whose portrait is still on its way is not kept waiting for long.
    if (isDeath && !deathShown_ && isLoadingImg && main &&
        !main->sched().isScheduled(this, kDeathWithoutPortrait)) {
        // When the wait is over, compose draws the piece without its portrait and, as isDeath is
        // set, goes on to startDeathPicture. A portrait that arrives earlier takes the same way,
        // and startDeathPicture then cancels this timer.
        main->sched().schedule(this, kDeathWithoutPortrait, kDeathPortraitWait, [this] {
            if (isUnloading || deathShown_) return;
            compose();
        });
    }
}

// A piece of the battle's duel: its view is bound to its record there, and what its refreshes take
// is reported to the duel and drawn by the duel's handlers. Deck tiles, tutorial figures and pieces
// of no battle draw it themselves (null).
McGame* McMini::boundInDuel() {
    McGame* g = game();
    if (!g || outsideDuel()) return nullptr;
    // Inside the constructor no shared_ptr owns the piece yet, so the lock gives null and the
    // first draw is done by the piece itself.
    const std::shared_ptr<rt::DisplayObject> self = weak_from_this().lock();
    if (!self) return nullptr;
    g->pieceViews().bind(std::static_pointer_cast<McMini>(self));
    return g;
}

// Touches the display only when a text or tint differs from what is shown. It then sets isChanged,
// because the numbers are part of the snapshot and updateParams must compose again.
void McMini::showStats() {
    // tints; d1's own w2 is part of its card values, so it raises no expectation while it lasts
    if (builtInWeapon_ && sIdWeapon != "w2") builtInWeapon_ = false;
    const bool weaponCounts = !sIdWeapon.empty() && !builtInWeapon_ && main && main->appXML;
    const int wAtt = weaponCounts ? weaponAttackOf(main, sIdWeapon) : 0;
    const int wHealth = weaponCounts ? static_cast<int>(main->appXML->getCardHealth(sIdWeapon)) : 0;
    const uint32_t aTint = tintFor(attack_, startAttack, wAtt, modAttack);
    const uint32_t hTint = tintFor(health_, startHealth, wHealth, modHealth);
    // texts
    const std::string aText = std::to_string(attack_);
    // With attack 5 and modAttack 3 the small text reads "3"; with both at 5 it is empty and
    // layoutTexts uses the single-number layout.
    const std::string aMText = (modAttack != static_cast<int>(attack_)) ? std::to_string(modAttack) : "";
    const std::string hText = std::to_string(health_);
    if (aText != a_txt->text() || aMText != aM_txt->text() || hText != h_txt->text() || aTint != aTint_ ||
        hTint != hTint_) {
        a_txt->setText(aText);
        aM_txt->setText(aMText);
        h_txt->setText(hText);
        aTint_ = aTint;
        hTint_ = hTint;
        a_txt->setColor(aTint);
        h_txt->setColor(hTint);
        layoutTexts();
        isChanged = true;
    }
}

// Centring depends on the text's width, so this must run after each change of text. A second
// number moves the attack value up and selects the background's second frame.
void McMini::layoutTexts() {
    const bool two = !aM_txt->text().empty();
    mcBgs->gotoAndStop(two ? 2 : 1);
    MiniArt::centreText(*a_txt, MiniArt::kAttackX, two ? MiniArt::kAttackUpY : MiniArt::kStatY);
    MiniArt::centreText(*aM_txt, MiniArt::kAttackX, MiniArt::kModAttackY);
    MiniArt::centreText(*h_txt, MiniArt::kHealthX, MiniArt::kStatY);
}

void McMini::showHit(unsigned h) {
    if (!main) return;
    // Without this, the fade of an earlier hit would go on and its onComplete would hide the new
    // number too soon.
    main->sched().killTweensOf(mcHit.get());
    // A look of its own choosing: the game's random source is kept for the outcomes both devices share.
    lookState_ = lookState_ * 1103515245u + 12345u;
    // Uses the upper bits because the lowest bits of such a generator repeat after a few steps;
    // the result is a frame from 1 to 4.
    mcHit->gotoAndStop(1 + static_cast<int>((lookState_ >> 16) % 4));
    hit_txt->setText("-" + std::to_string(h));
    MiniArt::centreText(*hit_txt, 0, 0);
    mcHit->setAlpha(1);
    mcHit->setVisible(true);
    mcHit->bringToFront();
    // The number stands for a second before it fades. The raw pointer in onComplete is covered by
    // killAnimations, which ends this tween before the piece goes.
    rt::tweenOf(main->sched(), *mcHit, sId == "e9" ? 0.2 : 0.5)
        .alpha(0)
        .delay(1.0)
        .onComplete([hit = mcHit.get()] { hit->setVisible(false); });
}

// isGrayed keeps a refresh from restarting the tween. Colour returns only when both causes are
// gone: a piece with actionCount 2 stays grey after its smoke clears. The effect sits on the
// snapshot node, not on its pixels, so it outlasts a new snapshot.
void McMini::setGray() {
    if (!main || !snapshot_) return;
    const bool greyState = (actionCount == 2 && sId != "z7" && sId != "z8") || smokeCounter > 0;
    if (!isGrayed && greyState) {
        isGrayed = true;
        rt::tweenOf(main->sched(), *snapshot_, 1.0).brightness(1.2).saturation(0);
    } else if (isGrayed && actionCount != 2 && smokeCounter == 0) {
        isGrayed = false;
        rt::tweenOf(main->sched(), *snapshot_, 1.0).brightness(1).saturation(1);
    }
}

// --- portrait

bool McMini::isKnownCardId(const std::string& id) const {
    if (!AppXML::isWellFormedId(id) || levelOf(id) == 0) return false;
    return main && main->appXML && main->appXML->hasCard(id);
}

// An enemy b4 of sex "m" that counts as a character gets "minis/b4ea.rys". Paging tiles and
// unknown ids get an empty path, which updateParams takes as nothing to load.
std::string McMini::portraitPath() const {
    if (isPagingTile() || !isKnownCardId(sId)) return {};
    std::string p = "minis/" + sId;
    if (isEnemy && isCharacter()) p += "e";
    if (sId == "b4" && sex == "m") p += "a";
    return p + ".rys";
}

void McMini::imgLoad(const std::string& path) {
    if (isUnloading || !main) return;
    if (isLoadingImg) {
        // one portrait at a time: try again shortly with the latest request
        pendingPortrait_ = path;
        main->sched().unschedule(this, kImgLoadRetry);
        main->sched().schedule(this, kImgLoadRetry, kImgLoadRetryDelay, [this] {
            // Emptied before the call, because imgLoad stores a path here again if a load is still
            // running.
            std::string p = std::move(pendingPortrait_);
            pendingPortrait_.clear();
            if (!p.empty()) imgLoad(p);
        });
        return;
    }
    if (!main->env.pictures) {
        // The path is recorded although nothing was loaded, so later refreshes compose at once
        // instead of asking again. The unchanged generation lets portraitFailed accept the call.
        portraitPathNow_ = path;
        portraitFailed(portraitGen_);
        return;
    }
    // Flag, path and generation are set before load is called, so a callback that runs at once
    // already finds them right.
    isLoadingImg = true;
    portraitPathNow_ = path;
    const uint64_t gen = ++portraitGen_;
    std::weak_ptr<int> alive = alive_;  // the piece may be gone when the picture comes
    auto ok = [this, alive, gen](rt::BitmapDataPtr data) {
        if (!alive.expired()) portraitArrived(gen, data);
    };
    auto fail = [this, alive, gen](const std::string&) {
        if (!alive.expired()) portraitFailed(gen);
    };
    main->env.pictures->load(path, ok, fail);
}

void McMini::portraitArrived(uint64_t gen, const rt::BitmapDataPtr& data) {
    if (gen != portraitGen_ || isUnloading) return;  // for a piece already removed, or replaced meanwhile
    isLoadingImg = false;
    if (!data) {
        portraitFailed(gen);
        return;
    }
    if (deathShown_) return;  // nothing is composed once the gravestone shows
    portrait_->setData(data);
    // Centres the picture on whole pixels: a width of 100 and one of 101 both start at -50.
    portrait_->setPosition(std::floor(-data->width() / 2.0 + 0.5), std::floor(-data->height() / 2.0 + 0.5));
    compose();
    if (miniMode == kModeEditor) setVisible(true);  // a deck-editor tile shows once its picture is here
}

// portraitPathNow_ keeps the failed path, so a refresh does not request the same picture over and
// over.
void McMini::portraitFailed(uint64_t gen) {
    if (gen != portraitGen_ || isUnloading) return;
    isLoadingImg = false;
    compose();  // the piece still shows, without its portrait
}

// Disposes the pixel data itself, so the piece treats a delivered picture as its own. Clearing the
// path lets the same picture be requested again.
void McMini::releasePortrait() {
    if (portrait_ && portrait_->data()) {
        portrait_->data()->dispose();
        portrait_->release();
    }
    portraitPathNow_.clear();
}

void McMini::releaseSnapshot() {
    if (snapshot_ && snapshot_->data()) {
        snapshot_->data()->dispose();
        snapshot_->release();
    }
}

// --- composition

void McMini::hideLiveParts() {
    for (rt::DisplayObject* d : Nodes{portraitHolder.get(), mcLucky.get(), mcVirus.get(), mcW.get(), a_txt.get(),
                                      aM_txt.get(), h_txt.get(), mcBgs.get(), mcP.get(), mcBorder.get(),
                                      mcProvocateur.get()})
        d->setVisible(false);
    for (auto& m : mcA) m->setVisible(false);
    for (auto& m : mcK) m->setVisible(false);
}

// Without saved data the player counts as level 1, so deck tiles with a higher unlock show their
// lock.
unsigned McMini::playerLevel() const {
    if (!main || !main->so) return 1;
    return static_cast<unsigned>(CONST::expLevel(main->so->exp())[0]);
}

void McMini::showStatsAndMarks() {
    const bool character = isCharacter() && !isPagingTile();
    for (rt::DisplayObject* d : Nodes{a_txt.get(), h_txt.get(), mcBgs.get()})
        d->setVisible(character);
    aM_txt->setVisible(character && !aM_txt->text().empty());
    for (unsigned k = 0; k < 3; ++k) {
        // An ammoCounter of 2 shows the first two marks; values above 3 still show three.
        mcA[k]->setVisible(sIdWeapon == "w9" && ammoCounter >= k + 1);
        mcK[k]->setVisible(sIdWeapon == "w2" && ammoCounter >= k + 1);
    }
}

// Sets each overlay from the current state, then either leaves the parts live or flattens them
// into a bitmap. It does nothing once the gravestone shows, as that animation needs its snapshot
// to stay.
void McMini::compose() {
    if (isUnloading || !main) return;
    if (deathShown_) return;
    // overlays
    const bool paging = isPagingTile();
    const bool character = isCharacter() && !paging;
    mcLucky->setVisible(isLucky);
    mcLucky->setY(isProvocateur ? kCloverLowY : kCloverY);
    const int wFrame = WeaponBadge::frameOf(sIdWeapon);
    mcW->gotoAndStop(wFrame);
    mcW->setVisible(wFrame != WeaponBadge::kNone);
    mcVirus->setVisible(isVirus);
    showStatsAndMarks();
    if (level >= 1) mcP->gotoAndStop(static_cast<int>(level));
    mcP->setVisible(!paging && level >= 1);
    mcSmoke->setVisible(false);
    mcBorder->setVisible(true);
    if (auto* right = mcBorder->getChildByName("mcRight")) right->setVisible(main->isWin);
    mcPoints->setVisible(isModeWithLiveParts(miniMode) && !paging);
    mcProvocateur->setVisible(isProvocateur && !isModeWithLiveParts(miniMode) && smokeCounter == 0);
    mcProvocateur->gotoAndStop(main->so && main->so->lng() == 1 ? 1 : 2);
    // A deck tile with unlock 5 is locked for a player of level 4 and open from level 5 on.
    mcLock->setVisible((miniMode == kModeEditor && playerLevel() < unlock) || miniMode == kModeShowcaseLocked);
    portraitHolder->setVisible(!paging);
    backdrop_->setVisible(!hasPortrait());
    // The hit marker must not be baked into the snapshot, so it is hidden for the drawing and put
    // back afterwards. The smoke is kept out in the same way.
    const bool hitVisible = mcHit->visible();
    mcHit->setVisible(false);
    // live tiles
    if (isModeWithLiveParts(miniMode)) {
        // A snapshot left in place would lie over the live parts.
        releaseSnapshot();
        mcHit->setVisible(hitVisible);
        if (mcLock->visible())
            setColorAdjust(rt::ColorAdjust{0, 0, 1.2});
        else
            clearColorAdjust();
        return;
    }
    // snapshot
    releaseSnapshot();
    auto bmp = rt::BitmapData::create(static_cast<int>(kSnapW), static_cast<int>(kSnapH));
    // The piece's origin is its centre, so half the size is added to bring its top left corner to
    // the bitmap's (0, 0).
    bmp->draw(*this, kSnapW / 2, kSnapH / 2, true);
    snapshot_->setData(bmp);
    snapshot_->setPosition(-kSnapW / 2, -kSnapH / 2);
    ++snapshotCount_;
    setGray();
    hideLiveParts();
    mcSmoke->setVisible(smokeCounter > 0);
    mcHit->setVisible(hitVisible);
    // Comes last because the death animation blurs and fades the snapshot, which must exist and
    // have replaced the live parts.
    if (isDeath && character && miniMode > kModeEditor) startDeathPicture();
}

// --- death and removal

void McMini::startDeathPicture() {
    if (deathShown_ || !main) return;
    // Set before the e9 exit as well, so from here on compose changes nothing more for any dying
    // piece.
    deathShown_ = true;
    main->sched().unschedule(this, kDeathWithoutPortrait);
    if (sId == "e9") return;  // its explosion removes it
    auto& s = main->sched();
    mcRip->setY(75);
    mcRip->setVisible(true);
    if (!inTutorial() && main->sounds) main->sounds->audioSound("e", sId);
    // The stone starts below its mask and rises from 0.5 to 1.0 s. The snapshot blurs from 0.5 to
    // 1.5 s, and the whole piece fades from 1.6 to 2.1 s and is then unloaded.
    rt::tweenOf(s, *mcRip, 0.5).y(-57).delay(0.5).ease(rt::Ease::SineOut);
    rt::tweenOf(s, *snapshot_, 1.0).blur(20).brightness(1.5).saturation(0).delay(0.5).ease(rt::Ease::CubicIn);
    rt::tweenOf(s, *this, 0.5).alpha(0).delay(1.6).onComplete([this] { unloadMini(); });
}

// Needs a non-null main, which both callers check. Covers the piece and the child nodes that get
// tweens, whose callbacks use raw pointers.
void McMini::killAnimations() {
    auto& s = main->sched();
    for (rt::DisplayObject* d : Nodes{this, snapshot_.get(), mcRip.get(), mcHit.get(), mcBoom.get(), portraitHolder.get()})
        if (d) s.killTweensOf(d);
    for (auto& f : ali)
        if (f) s.killTweensOf(f.get());
}

void McMini::unloadMini() {
    if (isUnloading) return;
    // Set before any other step, so a call that comes back here during the removal returns at
    // once.
    isUnloading = true;
    if (!main) return;
    main->sched().unscheduleTarget(this);
    killAnimations();
    McGame* game = main->game_mc.get();
    if (game && game->isGameOver && !inTutorial()) {
        for (auto& f : game->fields_array)
            if (f) f->setFrame();
        if (game->arrow_mc) game->arrow_mc->setVisible(false);
    }
    offInput();
    setMouseEnabled(false);
    ++portraitGen_;  // a portrait still on its way is dropped
    isLoadingImg = false;
    releaseSnapshot();
    releasePortrait();
    if (cardToUnload_mc) {
        // Moved out of the member first, so anything cancelUse leads back to finds no card left to
        // cancel.
        auto card = std::move(cardToUnload_mc);
        card->cancelUse();
    }
    setVisible(false);
    // The parent may hold the last reference. This one keeps the object alive until
    // removeFromParent has returned, and it requires that a shared_ptr owns the piece.
    auto keep = shared_from_this();
    removeFromParent();
}
