/*
 * Loads two pictures for a card, combines them with texts and a badge, and flattens the result
 * into one bitmap. loadCard stores the values, starts a new generation and sends two requests;
 * each answer goes to arrived, with or without data, and the second one calls compose. compose
 * shows the parts just long enough to draw them, hides them again and puts the card into its
 * container. The generation number ties answers to their load, so loadCard and unloadCard can be
 * called while pictures are still on the way.
 */
#include "pieces/McCard.hpp"

#include "battle/McGame.hpp"
#include "core/AppXML.hpp"
#include "core/HasMain.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"
#include "pieces/MiniArt.hpp"
#include "pieces/WeaponBadge.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/PictureLoader.hpp"
#include "runtime/Scheduler.hpp"

#include <algorithm>
#include <cmath>

namespace {

using Nodes = std::initializer_list<rt::DisplayObject*>;

constexpr double kHalfW = McCard::kWidth / 2, kHalfH = McCard::kHeight / 2;
constexpr double kTextYCharacter = 52, kTextYOther = 28;
constexpr double kDescYCharacter = 172, kDescYOther = 160;
// Places on the card picture (its badges and description panel), from the card's centre.
constexpr double kStatY = 12, kStatX = 117, kStatR = 29;
constexpr double kCostX = -119, kCostY = -194, kCostR = 30;
constexpr double kBadgeX = 117, kBadgeY = -50, kBadgeScale = 1.5;
constexpr double kDescWidth = 266;

std::shared_ptr<rt::TextField> numberText(const std::string& name, double size) {
    return rt::TextField::make(name,
                               rt::TextFormat{}.withSize(size).withBold().withColor(0xFFFFFF)
                                   .withAlign(rt::TextAlign::Center),
                               60, size * 1.5);
}

void statDisc(rt::Graphics& g, double cx, double cy, double r, uint32_t light, uint32_t dark) {
    g.lineStyle(0);
    g.beginFill(0x000000, 0.35);
    g.drawCircle(cx + 2, cy + 3, r);
    g.endFill();
    g.lineStyle(3.5, 0xFFE3A0, 1);
    g.beginRadialGradient(cx - r * 0.3, cy - r * 0.35, r * 1.5, {{0, light, 1}, {1, dark, 1}});
    g.drawCircle(cx, cy, r);
    g.endFill();
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

McCard::McCard(Text s, int a, int h, int p, Text d, Text sIdWeapon) {
    setName("mcCard");
    if (s) {
        sId = *s;
        level = AppXML::category(sId);
    }
    // Negative numbers mean no value was given, so the member keeps its default.
    if (a >= 0) attack = static_cast<unsigned>(a);
    if (h >= 0) health = static_cast<unsigned>(h);
    if (p >= 0) points = static_cast<unsigned>(p);
    if (d) desc = *d;

    cardHolder_ = std::make_shared<rt::Clip>();
    cardHolder_->setName("cardHolder");
    fallback_ = std::make_shared<rt::Shape>();
    {
        // a plain card with its badges, in place of a card picture that did not load
        auto& g = fallback_->graphics();
        g.lineStyle(4, 0x2A2118, 1);
        g.beginLinearGradient(0, 0, 0, kHeight, {{0, 0x4B5663, 1}, {0.6, 0x2B323B, 1}, {1, 0x1E2329, 1}});
        g.drawRoundRect(2, 2, kWidth - 4, kHeight - 4, 22);
        g.endFill();
        g.lineStyle(2.5, 0x2A2118, 1);
        g.beginFill(0xF4EEDF, 1);
        g.drawRoundRect(20, 356, 290, 108, 12);
        g.endFill();
        // Places are measured from the card's centre, but this shape starts at its top left
        // corner, hence the added halves: the cost disc lands at (165 - 119, 240 - 194) = (46,
        // 46).
        statDisc(g, kHalfW + kCostX, kHalfH + kCostY, kCostR, 0x5AA8FF, 0x123E8C);
        statDisc(g, kHalfW - kStatX, kHalfH + kStatY, kStatR, 0xD8432F, 0x7A1308);
        statDisc(g, kHalfW + kStatX, kHalfH + kStatY, kStatR, 0x35B559, 0x11542A);
    }
    fallback_->setVisible(false);
    cardHolder_->addChild(fallback_);
    cardPic_ = std::make_shared<rt::Bitmap>();
    cardPic_->setSmoothing(true);
    cardHolder_->addChild(cardPic_);
    txtHolder_ = std::make_shared<rt::Clip>();
    txtHolder_->setName("txtHolder");
    txtPic_ = std::make_shared<rt::Bitmap>();
    txtPic_->setSmoothing(true);
    txtHolder_->addChild(txtPic_);

    mcOff = std::make_shared<rt::Shape>();
    mcOff->setName("mcOff");
    {
        auto& g = mcOff->graphics();
        g.beginFill(0x20242A, 0.62);
        g.drawRoundRect(-kHalfW + 2, -kHalfH + 2, kWidth - 4, kHeight - 4, 22);
        g.endFill();
    }
    a_txt = numberText("a_txt", 32);
    h_txt = numberText("h_txt", 32);
    p_txt = numberText("p_txt", 32);
    d_txt = rt::TextField::make("d_txt",
                                rt::TextFormat{}.withSize(15).withColor(0x2A2430).withAlign(rt::TextAlign::Center)
                                    .withLetterSpacing(1),
                                kDescWidth, 30);
    d_txt->setMultiline(true);
    d_txt->setPosition(-kDescWidth / 2, kDescYCharacter);
    d_txt->setAutoSize(rt::AutoSize::Center);
    mcMiniW = std::make_shared<WeaponBadge>();
    mcMiniW->setName("mcMiniW");
    mcMiniW->setPosition(kBadgeX, kBadgeY);
    mcMiniW->setScale(kBadgeScale);
    mcMiniW->gotoAndStop(sIdWeapon ? WeaponBadge::frameOf(*sIdWeapon) : WeaponBadge::kNone);
    snapshot_ = std::make_shared<rt::Bitmap>();
    snapshot_->setName("snapshot");
    snapshot_->setSmoothing(true);

    // The order of adding is the drawing order: the grey overlay covers the pictures but stays
    // under the numbers, the description and the badge.
    addChild(cardHolder_);
    addChild(txtHolder_);
    addChild(mcOff);
    addChild(a_txt);
    addChild(h_txt);
    addChild(p_txt);
    addChild(d_txt);
    addChild(mcMiniW);
    addChild(snapshot_);
    for (auto* part : Nodes{cardHolder_.get(), txtHolder_.get(), mcOff.get(), a_txt.get(), h_txt.get(),
                            p_txt.get(), d_txt.get(), mcMiniW.get()})
        part->setVisible(false);
    setMouseChildren(false);
    setVisible(false);
}

McCard::~McCard() {
    if (main_) {
        // Tweens and scheduled calls refer to this card and must not outlive it; picture callbacks
        // are stopped by alive_, which expires with the card.
        main_->sched().killTweensOf(this);
        main_->sched().unscheduleTarget(this);
    }
}

std::string McCard::cardPicturePath(const std::string& id) {
    if (!AppXML::isWellFormedId(id) || AppXML::category(id) == 0) return {};
    return "bigis/" + id + ".rys";
}

std::string McCard::textPicturePath(const std::string& id, unsigned lng) {
    if (!AppXML::isWellFormedId(id) || AppXML::category(id) == 0) return {};
    // Language 1 has its own folder; every other value falls back to folder 2.
    return "bigis/" + std::to_string(lng == 1 ? 1 : 2) + "/" + id + ".rys";
}

void McCard::setTexts() {
    a_txt->setText(std::to_string(attack));
    h_txt->setText(std::to_string(health));
    p_txt->setText(std::to_string(points));
    d_txt->setText(desc);
    placeStats();
}

void McCard::placeStats() {
    MiniArt::centreText(*a_txt, -kStatX, kStatY);
    MiniArt::centreText(*h_txt, kStatX, kStatY);
    MiniArt::centreText(*p_txt, kCostX, kCostY);
    // the description centred on x 0, its middle 172 (characters) or 160 below the centre
    const double w = d_txt->boxWidth();
    const double centreY = (level >= 1 && level <= 5) ? kDescYCharacter : kDescYOther;
    // For a character with a text box 61 high, y becomes 172 - 31 = 141.
    d_txt->setPosition(-w / 2, centreY - roundHalfUp(d_txt->boxHeight() / 2));
}

void McCard::loadCard(rt::DisplayObject* parent, bool sAnim, double dstS, Text s, int a, int h, int p, Text d,
                      Text sIdWeapon) {
    container_ = parent;
    // A parent without HasMain leaves main_ as it was; with main_ null no picture is requested and
    // nothing is animated.
    if (auto* hm = dynamic_cast<HasMain*>(parent); hm && hm->main) main_ = hm->main;
    setVisible(false);
    targetScale_ = dstS;
    sAnim_ = sAnim;
    overlayOnly_ = false;
    mcMiniW->gotoAndStop(sIdWeapon ? WeaponBadge::frameOf(*sIdWeapon) : WeaponBadge::kNone);
    // An earlier grow still running would overwrite the scale set next.
    if (main_) main_->sched().killTweensOf(this);
    // An animated card starts 0.1 smaller, for instance at 0.9 for a target of 1, and compose lets
    // it grow.
    setScale(sAnim ? dstS - 0.1 : dstS);
    if (s) sId = *s;
    if (a >= 0) attack = static_cast<unsigned>(a);
    if (h >= 0) health = static_cast<unsigned>(h);
    if (p >= 0) points = static_cast<unsigned>(p);
    if (d) desc = *d;
    level = AppXML::category(sId);
    setTexts();
    // the pictures of an earlier load are released, and any still on the way will be dropped
    releasePictures();
    // Raising the generation and clearing the flags must come before the requests below: request
    // refuses to start while its loading flag is set, and arrived compares against the new number.
    ++gen_;
    cardLoading_ = txtLoading_ = false;
    cardIn_ = txtIn_ = false;
    const unsigned lng = (main_ && main_->so) ? main_->so->lng() : 2;
    const bool known = main_ && main_->appXML && main_->appXML->hasCard(sId);
    // An unknown card passes empty paths; both answers then come at once, and compose has run
    // before loadCard returns.
    imgLoad(known ? cardPicturePath(sId) : std::string());
    txtLoad(known ? textPicturePath(sId, lng) : std::string());
}

void McCard::imgLoad(const std::string& imgPath) { request(false, imgPath); }
void McCard::txtLoad(const std::string& imgPath) { request(true, imgPath); }

void McCard::request(bool isText, const std::string& path) {
    bool& loading = isText ? txtLoading_ : cardLoading_;
    if (loading) return;
    const uint64_t gen = gen_;
    if (path.empty() || !main_ || !main_->env.pictures) {
        arrived(isText, gen, nullptr);  // nothing to load: drawn without that picture
        return;
    }
    // Set before the call: arrived clears it, and if load answered at once, setting it afterwards
    // would leave it stuck.
    loading = true;
    std::weak_ptr<int> alive = alive_;  // the card may be gone when the picture comes
    main_->env.pictures->load(
        path,
        [this, alive, isText, gen](rt::BitmapDataPtr data) {
            if (!alive.expired()) arrived(isText, gen, data);
        },
        [this, alive, isText, gen](const std::string&) {
            if (!alive.expired()) arrived(isText, gen, nullptr);
        });
}

void McCard::arrived(bool isText, uint64_t gen, const rt::BitmapDataPtr& data) {
    if (gen != gen_) return;  // a picture of an earlier load, or of an unloaded card
    if (isText) {
        txtLoading_ = false;
        isLoadedTxt = true;
        txtIn_ = true;
    } else {
        cardLoading_ = false;
        // True once the request is answered, even without a picture; unloadCard uses it to see
        // whether there is anything to take down.
        isLoaded = true;
        cardIn_ = true;
    }
    auto& pic = isText ? txtPic_ : cardPic_;
    if (data && !pic->data()) pic->setData(data);
    // both pictures of this load are in
    if (cardIn_ && txtIn_) compose();
}

void McCard::compose() {
    // the parts drawn
    const bool character = level >= 1 && level <= 5;
    a_txt->setVisible(character);
    h_txt->setVisible(character);
    p_txt->setVisible(true);
    d_txt->setVisible(true);
    mcMiniW->setVisible(mcMiniW->currentFrame() < WeaponBadge::kNone);
    mcOff->setVisible(isOff_);
    cardHolder_->setVisible(true);
    txtHolder_->setVisible(true);
    fallback_->setVisible(!cardPic_->data());
    cardHolder_->setPosition(-kHalfW, -kHalfH);
    snapshot_->setPosition(-kHalfW, -kHalfH);
    txtHolder_->setPosition(-kHalfW, character ? kTextYCharacter : kTextYOther);
    // The old snapshot is a child on top of the parts; left in place it would be drawn into the
    // new one.
    releaseSnapshot();
    auto bmp = rt::BitmapData::create(static_cast<int>(kWidth), static_cast<int>(kHeight));
    // The card's origin is its centre, so drawing is shifted by half its size to fill the bitmap
    // from its top left corner.
    bmp->draw(*this, kHalfW, kHalfH, true);
    snapshot_->setData(bmp);
    ++snapshotCount_;
    for (auto* part : Nodes{cardHolder_.get(), txtHolder_.get(), mcOff.get(), a_txt.get(), h_txt.get(),
                            p_txt.get(), d_txt.get(), mcMiniW.get()})
        part->setVisible(false);
    // A changed overlay only needs a new snapshot: the card's visibility, parent and scale stay as
    // they are.
    if (overlayOnly_) {
        overlayOnly_ = false;
        return;
    }
    setVisible(true);
    if (container_) {
        if (parent() == container_)
            bringToFront();
        else
            container_->addChild(shared_from_this());
    }
    if (main_ && main_->game_mc && main_->game_mc->visible()) main_->game_mc->changeToTheTop();
    // An owner such as McDesc is hidden at first and becomes visible here.
    if (container_) container_->setVisible(true);
    if (sAnim_ && main_) rt::tweenOf(main_->sched(), *this, kGrowTime).scale(targetScale_);
}

void McCard::setIsOff(bool v) {
    if (v == isOff_) return;
    isOff_ = v;
    // Before both pictures are in, only the flag is kept; compose reads it when they arrive.
    if (cardIn_ && txtIn_) {
        overlayOnly_ = true;
        compose();
    }
}

void McCard::startUse() {
    isUse = true;
    // McAlpha's raise tween drives alpha to 1, so it has to end before the lower alpha is set.
    if (main_) main_->sched().killTweensOf(this);
    setAlpha(kUseAlpha);
    if (main_ && main_->game_mc) main_->game_mc->createMini(sId, this);
}

void McCard::cancelUse() {
    isUse = false;
    setAlpha(1);
}

void McCard::releasePictures() {
    cardPic_->release();
    txtPic_->release();
}

void McCard::releaseSnapshot() {
    if (snapshot_->data()) {
        // compose created this bitmap, so its pixels are disposed of here; releasePictures only
        // lets go of the loaded ones.
        snapshot_->data()->dispose();
        snapshot_->release();
    }
}

void McCard::unloadCard() {
    // This comes before the early return, because a load with no answer yet can have both isLoaded
    // flags false and must still be cancelled.
    ++gen_;  // pictures still on the way are dropped
    cardLoading_ = txtLoading_ = false;
    cardIn_ = txtIn_ = false;
    if (!isLoaded && !isLoadedTxt) return;
    isLoaded = false;
    isLoadedTxt = false;
    releaseSnapshot();
    releasePictures();
    setVisible(false);
    if (parent()) {
        // The parent may hold the last reference, so this one keeps the card alive until
        // removeFromParent has returned.
        auto keep = shared_from_this();
        removeFromParent();
    }
}
