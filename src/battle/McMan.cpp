/*
 * Assembles a badge from layered shapes and, in a battle, flattens it into one bitmap whose
 * colours can be tweened as a whole. create constructs and places it, then either starts imgLoad
 * or goes straight to finish. finish fits the picture and takes the snapshot, but for the account
 * badge it stops before the snapshot. show fades the badge in and hands over to setOn, which
 * breathes, or setOff, which rests. Once unload has set isUnloading, late pictures are ignored.
 */
#include "battle/McMan.hpp"

#include "battle/McGame.hpp"
#include "core/Main.hpp"
#include "core/McToast.hpp"
#include "home/McHome.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/PictureLoader.hpp"
#include "runtime/Scheduler.hpp"

namespace {

constexpr double kPic = 130;       // the portrait's side
constexpr double kPicX = -65, kPicY = -74;

bool isWebAddress(const std::string& s) { return s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0; }

}  // namespace

McMan::McMan(Main& m, unsigned l, const std::string& pName) : HasMain(&m) {
    setName("man_mc");
    level = l;
    setPlayerName(pName);
    isConnectionProblem = false;

    portrait = std::make_shared<rt::Clip>();
    mcAnonymous = std::make_shared<rt::Shape>();
    mcAnonymous->setName("mcAnonymous");
    {
        rt::Graphics& g = mcAnonymous->graphics();
        g.beginLinearGradient(0, kPicY, 0, kPicY + kPic, {{0.0, 0x6A7480, 1.0}, {1.0, 0x3A424C, 1.0}});
        g.drawRect(kPicX, kPicY, kPic, kPic);
        g.endFill();
        g.beginFill(0xC8CED6, 1.0);
        g.drawCircle(0, -24, 26);                    // head
        g.drawEllipse(-46, 10, 92, 70);              // shoulders
        g.endFill();
    }
    portrait->addChild(mcAnonymous);
    pictureHolder = std::make_shared<rt::Bitmap>();
    pictureHolder->setPosition(kPicX, kPicY);
    portrait->addChild(pictureHolder);
    mcMask = std::make_shared<rt::Shape>();
    mcMask->setName("mcMask");
    mcMask->graphics().beginFill(0xFFFFFF);
    mcMask->graphics().drawRoundRect(kPicX, kPicY, kPic, kPic, 22);
    mcMask->graphics().endFill();
    addChild(portrait);
    addChild(mcMask);
    // The mask rounds the corners and trims what sticks out: the shoulders reach down to y 80,
    // while the portrait ends at -74 + 130 = 56.
    portrait->setMask(mcMask.get());

    mcBgLevel = std::make_shared<rt::Shape>();
    mcBgLevel->setName("mcBgLevel");
    {
        rt::Graphics& g = mcBgLevel->graphics();
        g.lineStyle(2.5, 0xFFD58A, 1.0);
        g.beginRadialGradient(-5, 52, 26, {{0.0, 0xF2B43A, 1.0}, {1.0, 0xB8620E, 1.0}});
        g.drawCircle(0, 58, 18);
        g.endFill();
    }
    addChild(mcBgLevel);
    level_txt = rt::TextField::make("level_txt",
                                    rt::TextFormat{}.withSize(17).withBold().withColor(0xFFFFFF)
                                        .withAlign(rt::TextAlign::Center),
                                    40, 24);
    level_txt->setPosition(-20, 46);
    level_txt->setText(std::to_string(level));
    addChild(level_txt);
    mcBorder = std::make_shared<rt::Shape>();
    mcBorder->setName("mcBorder");
    {
        rt::Graphics& g = mcBorder->graphics();
        g.lineStyle(4, 0xE8A33C, 1.0);
        g.drawRoundRect(kPicX, kPicY, kPic, kPic, 22);
        g.lineStyle(1.5, 0x3A2A1C, 0.8);
        g.drawRoundRect(kPicX + 3, kPicY + 3, kPic - 6, kPic - 6, 19);
    }
    addChild(mcBorder);
    snapshotHolder = std::make_shared<rt::Bitmap>();
    snapshotHolder->setPosition(-kSnapW / 2.0, -kSnapH / 2.0);
    addChild(snapshotHolder);

    // The use is fixed here: a badge built while the home screen shows is the account panel's.
    isAccount_ = m.home_mc && m.home_mc->visible();
    setVisible(false);
    on(rt::EventType::MouseDown, [this](rt::Event&) {
        if (main->toast_mc) main->toast_mc->show(toastText());
    });
    setMouseChildren(false);
}

std::shared_ptr<McMan> McMan::create(Main& m, unsigned l, const std::string& pName, const std::string& imgUrl) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<McMan> man(new McMan(m, l, pName));
    // Only a battle badge is given a position and a parent here; the account badge is returned
    // without either, for the caller to place.
    if (!man->isAccount_ && m.game_mc) {
        man->setPosition(kBattleX, kBattleY);
        m.game_mc->addChild(man);
    }
    // Without an address the silhouette is final and finish runs at once. With one, finish waits
    // for the picture, and the live layers stay in use until it comes.
    if (!imgUrl.empty())
        man->imgLoad(imgUrl);
    else
        man->finish(nullptr);
    return man;
}

// A breathing stroke calls back into this object when it ends, so it must be stopped first. This
// goes through main, which therefore has to outlive the badge.
McMan::~McMan() { stopTweens(); }

void McMan::setPlayerName(const std::string& pName) {
    if (!pName.empty()) {
        name = pName;
        return;
    }
    // The language is read when the name is set, so this fallback keeps its wording if the
    // language changes later, unlike toastText, which chooses its words at each call.
    name = main->playerLng() == 1 ? "Niezarejestrowany" : "Unregistered";
}

std::string McMan::toastText() const {
    const bool pl = main->playerLng() == 1;
    return name + ", " + std::to_string(level) + " " + (pl ? "poziom doświadczenia" : "experience level") + ".";
}

void McMan::refresh(unsigned l, const std::string& pName, const std::string& imgUrl) {
    level = l;
    level_txt->setText(std::to_string(level));
    setPlayerName(pName);
    // A picture already shown is kept, even if the new address differs.
    if (!imgUrl.empty() && !hasPicture()) imgLoad(imgUrl);
}

void McMan::imgLoad(const std::string& imgPath) {
    // isLoadingImg is cleared only in finish, so further calls are dropped while a picture is on
    // its way.
    if (isLoadingImg || isUnloading) return;
    isLoadingImg = true;
    // Only web pictures: an address from the server never reads a local file. A refused address
    // counts as a failed load (the silhouette stays and no later picture is taken).
    if (!isWebAddress(imgPath) || !main->env.pictures) return;
    // The callback holds a bare this. alive_ is owned by the badge alone, so the weak pointer
    // expires with it, and the callback has to test that before it reads any member.
    std::weak_ptr<int> alive = alive_;
    main->env.pictures->load(
        imgPath,
        [this, alive](rt::BitmapDataPtr data) {
            if (alive.expired() || isUnloading) return;
            // whatever loader delivered it, an avatar above the remote budget is ignored like a failure
            if (!data || data->width() <= 0 || data->height() <= 0 ||
                long{data->width()} * data->height() > rt::FilePictureLoader::kMaxRemotePixels)
                return;
            finish(data);
        },
        [](const std::string&) {});
}

void McMan::finish(const rt::BitmapDataPtr& picture) {
    if (isUnloading) return;
    isLoadingImg = false;
    if (isAccount_) setScale(kAccountScale);
    if (picture) {
        pictureShown_ = true;
        mcAnonymous->setVisible(false);
        pictureHolder->setData(picture);
        pictureHolder->setSmoothing(true);
        // Each axis is scaled on its own, so the picture fills the square without keeping its
        // proportions: 260 x 100 gets scales 0.5 and 1.3. imgLoad has already refused sizes of 0,
        // which keeps the division defined.
        pictureHolder->setScaleX(kPic / picture->width());
        pictureHolder->setScaleY(kPic / picture->height());
    }
    if (isAccount_) return;
    // The battle badge becomes one snapshot; the colour changes then act on it.
    snapshotHolder->release();
    // Hidden before the draw below, so that the snapshot does not take in its own holder.
    snapshotHolder->setVisible(false);
    auto snap = rt::BitmapData::create(kSnapW, kSnapH, 0x00000000);
    // The offset moves the badge's origin to the middle of the bitmap, (67, 77), and the holder
    // sits at (-67, -77) to undo it. The width of 134 just fits the 130 border with its stroke of
    // 4.
    snap->draw(*this, kSnapW / 2.0, kSnapH / 2.0, true);
    snapshotHolder->setData(snap);
    snapshotHolder->setVisible(true);
    pictureHolder->release();
    // The snapshot now contains these layers; left visible, they would be drawn a second time and
    // would not follow the colour changes.
    for (rt::DisplayObject* d : {static_cast<rt::DisplayObject*>(mcAnonymous.get()),
                                 static_cast<rt::DisplayObject*>(pictureHolder.get()),
                                 static_cast<rt::DisplayObject*>(mcBgLevel.get()),
                                 static_cast<rt::DisplayObject*>(level_txt.get()),
                                 static_cast<rt::DisplayObject*>(mcBorder.get())})
        d->setVisible(false);
}

void McMan::stopTweens() {
    // Cleared along with the tweens, so that a late call of breathe ends at once instead of
    // starting a new stroke.
    breathing_ = false;
    rt::Scheduler& s = main->sched();
    s.killTweensOf(static_cast<rt::DisplayObject*>(this));
    s.killTweensOf(static_cast<rt::DisplayObject*>(snapshotHolder.get()));
}

void McMan::cancelTimers() { stopTweens(); }

void McMan::show(bool isOn) {
    // Starts transparent; the tween that setOn or setOff begins brings the alpha up to 1.
    setAlpha(0.0);
    setVisible(true);
    if (isOn)
        setOn();
    else
        setOff();
}

void McMan::setOff() {
    breathing_ = false;
    rt::Scheduler& s = main->sched();
    // Ends the current breathing stroke, which would otherwise pull the scale against the move to
    // 0.8.
    s.killTweensOf(static_cast<rt::DisplayObject*>(this));
    rt::tweenOf(s, *this, 1.0).alpha(1.0).scale(0.8).ease(rt::Ease::SineInOut);
    rt::tweenOf(s, *snapshotHolder, 1.5).brightness(1.2).saturation(0.0);
}

void McMan::setOn() {
    rt::tweenOf(main->sched(), *snapshotHolder, 1.5).brightness(1.0).saturation(1.0);
    breathing_ = true;
    breathe();
}

void McMan::breathe() {
    if (!breathing_) return;
    // The direction follows from the current scale, so no phase is stored. From 0.8 the badge
    // grows to 0.9, then shrinks to 0.75, then grows again. The limit of 0.89 lies just under the
    // upper end, so a stroke that stops marginally short of 0.9 still turns round.
    double to = scaleX() < 0.89 ? 0.9 : 0.75;
    // With the same target every time the badge stands still at 0.85, yet the strokes go on, so
    // breathing resumes by itself once the flag is cleared.
    if (isConnectionProblem) to = 0.85;
    rt::tweenOf(main->sched(), *this, kStroke).alpha(1.0).scale(to).ease(rt::Ease::SineInOut).onComplete([this] {
        breathe();
    });
}

void McMan::unload() {
    if (isUnloading) return;
    // Set before anything is released, so that finish and imgLoad refuse from here on.
    isUnloading = true;
    stopTweens();
    snapshotHolder->release();
    pictureHolder->release();
    setVisible(false);
    // Comes last because the parent may hold the last reference to this badge.
    removeFromParent();
}
