/*
 * Draws one side's points as text on a scarf and slides that scarf into the battle. A bar built on
 * a duel passes its point changes to the duel through the player, while a bar with a side of its
 * own applies the rule itself and redraws at once. The points live in the shared DuelSide, which
 * the public fields refer to. show() records the text on the scarf, and showPoints() slides in a
 * new text only when it differs from the recorded one. Delays and slides run on the Scheduler and
 * are cancelled in show(), hide() and the destructor.
 */
#include "battle/McPoints.hpp"

#include "battle/DuelPlayer.hpp"
#include "core/CONST.hpp"
#include "core/Main.hpp"
#include "home/McSzalik.hpp"
#include "online/GameConnect.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"

#include <algorithm>

namespace {

constexpr double kOwnY = 880, kOwnStartY = 1224;
constexpr double kEnemyY = 176, kEnemyStartY = -200;
constexpr double kSlideTime = 0.6;
constexpr double kNameSlide = 0.25;

// The box is shifted left by half its width, so the text is centred on the parent's x = 0: a width
// of 300 puts the left edge at -150.
std::shared_ptr<rt::TextField> centredText(double size, uint32_t colour, double width) {
    auto t = rt::TextField::make("",
                                 rt::TextFormat{}.withSize(size).withBold().withColor(colour)
                                     .withAlign(rt::TextAlign::Center),
                                 width, size + 10);
    t->setX(-width / 2);
    return t;
}

}  // namespace

McPoints::McPoints(Main& m, const std::string& instanceName) : McPoints(m, instanceName, std::make_shared<DuelSide>()) {}

// Shares the duel's own DuelSide, so points and pointsTurn read what the duel writes, without a
// copy. The duel and the player are kept as plain pointers, so both must live as long as the bar
// is used.
McPoints::McPoints(Main& m, const std::string& instanceName, Duel& duel, Duel::Side side, DuelPlayer& player)
    : McPoints(m, instanceName, duel.sidePtr(side)) {
    duel_ = &duel;
    sideOf_ = side;
    player_ = &player;
}

McPoints::McPoints(Main& m, const std::string& instanceName, std::shared_ptr<DuelSide> side)
    : HasMain(&m), side_(std::move(side)) {
    setName(instanceName);
    // Any name other than the two tested here gives the own bar.
    role_ = instanceName == "mcPointsEnemy"      ? Role::Enemy
            : instanceName == "mcPointsTutorial" ? Role::Tutorial
                                                 : Role::Own;
    setX(384);

    shadow_ = std::make_shared<rt::Shape>();
    addChild(shadow_);
    mcSzalik = std::make_shared<McSzalik>();
    addChild(mcSzalik);
    mcSzalik->count_txt->setVisible(false);
    // The name slides in and out across the knitted band only.
    nameMask_ = std::make_shared<rt::Shape>();
    nameMask_->graphics().beginFill(0xFFFFFF);
    nameMask_->graphics().drawRect(-126, 0, 252, McSzalik::kHeight);
    nameMask_->graphics().endFill();
    mcSzalik->addChild(nameMask_);
    mcSzalik->name_txt->setMask(nameMask_.get());

    // Our scarf is drawn alike from both ends, so turning it over is swapping its stripes (the look
    // is set upside down); its name stays upright. It hangs above the opponent's bar origin as the
    // turned scarf of the original layout does (22 units below, turned over).
    double scarfY = role_ == Role::Enemy ? 22 - McSzalik::kHeight : -70;
    // The tutorial's bar stands on its origin: the tutorial places its bottom edge.
    if (role_ == Role::Tutorial) scarfY = -McSzalik::kHeight;
    mcSzalik->setY(scarfY);
    {
        // The shadow is a child of the bar, not of the scarf, so it has to be drawn from the same
        // scarfY, 6 units lower.
        rt::Graphics& g = shadow_->graphics();
        g.beginFill(0x000000, 0.3);
        g.drawRoundRect(-132, scarfY + 6, 264, McSzalik::kHeight, 10);
        g.endFill();
    }

    time_txt = centredText(26, 0xFFD23A, 300);
    time_txt->setName("time_txt");
    time_txt->setLetterSpacing(3);
    time_txt->setText(m.playerLng() == 1 ? "CZAS!" : "TIME!");
    time_txt->setY(scarfY - 40);
    time_txt->setVisible(false);
    addChild(time_txt);

    internet_txt = centredText(20, 0xFF5A4A, 600);
    internet_txt->setName("internet_txt");
    internet_txt->setLetterSpacing(1);
    internet_txt->setY(scarfY + McSzalik::kHeight + 4);
    internet_txt->setAlpha(0.0);
    addChild(internet_txt);

    setMouseChildren(false);
    setVisible(false);
}

// The callbacks hold this, and the name field is a tween target of its own: stopping only the
// bar's tweens would let a name slide run on into a destroyed bar.
McPoints::~McPoints() {
    rt::Scheduler& s = main->sched();
    s.unscheduleTarget(this);
    s.killTweensOf(static_cast<rt::DisplayObject*>(this));
    s.killTweensOf(static_cast<rt::DisplayObject*>(mcSzalik->name_txt.get()));
}

void McPoints::cancelTimers() {
    rt::Scheduler& s = main->sched();
    s.unschedule(this, kSlideIn);
    s.unschedule(this, kShowWarning);
    s.killTweensOf(static_cast<rt::DisplayObject*>(this));
    s.killTweensOf(static_cast<rt::DisplayObject*>(mcSzalik->name_txt.get()));
}

// The flag has to go back to false as well: were it still true, internetProblem(true) would return
// as unchanged and plan no warning.
void McPoints::resetWarning() {
    main->sched().unschedule(this, kShowWarning);
    isInternetProblem = false;
    internet_txt->setAlpha(0.0);
}

void McPoints::show(bool isQS) {
    cancelTimers();
    resetWarning();  // a warning left from the last duel does not carry over
    // These are references, so this writes the side itself, and on a bar of the battle that is the
    // duel's side.
    points = pointsTurn = isQS ? CONST::pointsStartQS : CONST::pointsStart;
    const unsigned lng = main->playerLng();
    time_txt->setText(lng == 1 ? "CZAS!" : "TIME!");
    time_txt->setLetterSpacing(3);
    time_txt->setVisible(false);

    rt::Scheduler& s = main->sched();
    GameConnect* gc = main->gameConnect.get();
    switch (role_) {
    case Role::Tutorial:
        mcSzalik->refresh(*main, McSzalik::kTutorialDeck);
        setVisible(true);
        break;
    case Role::Own: {
        const int deck = gc ? gc->nrDeck : 0;
        // A negative deck number is passed on as 0.
        mcSzalik->refresh(*main, deck < 0 ? 0u : static_cast<unsigned>(deck));
        setY(kOwnStartY);
        setVisible(false);
        // The bar waits hidden at its start position below: 4.0 seconds when it is our turn,
        // otherwise 2.6, which also holds without a gameConnect.
        const double wait = (gc && gc->myTurn) ? 4.0 : 2.6;
        s.schedule(this, kSlideIn, wait, [this] {
            setVisible(true);
            rt::tweenOf(main->sched(), *this, kSlideTime).y(kOwnY).ease(rt::Ease::QuadOut);
        });
        break;
    }
    case Role::Enemy:
        mcSzalik->setLook(gc ? gc->enemySzalik_array : std::vector<std::string>{}, true);
        setY(kEnemyStartY);
        setVisible(false);
        s.schedule(this, kSlideIn, 2.0, [this] {
            setVisible(true);
            rt::tweenOf(main->sched(), *this, kSlideTime).y(kEnemyY).ease(rt::Ease::QuadOut);
        });
        break;
    }
    mcSzalik->count_txt->setVisible(false);
    // Both names start as the text the scarf carries now. This must come before the tutorial's
    // newTurnPoints(), which leads to showPoints() and its comparison with newSzalikName.
    szalikName = newSzalikName = mcSzalik->name_txt->text();
    if (role_ == Role::Tutorial) newTurnPoints();
}

void McPoints::hide() {
    cancelTimers();
    time_txt->setVisible(false);
    setVisible(false);
}

// onDuel runs inside the player's apply(), and nothing is drawn from here. onSide works on the
// bar's own side and returns whether the points are to be shown again.
template <class Duelled, class Own>
void McPoints::change(Duelled onDuel, Own onSide) {
    if (duel_) {
        player_->apply([&] { onDuel(*duel_); });
        return;
    }
    if (onSide(*side_)) showPoints();
}

void McPoints::newTurnPoints() {
    change([this](Duel& d) { d.newTurnPoints(sideOf_); },
           [](DuelSide& s) {
               s.newTurnPoints(false);
               return true;
           });
}

void McPoints::reducePoints(unsigned p) {
    change([this, p](Duel& d) { d.reducePoints(sideOf_, p); }, [p](DuelSide& s) { return s.spendPoints(p); });
}

void McPoints::setOff() {
    change([this](Duel& d) { d.pointsOff(sideOf_); },
           [](DuelSide& s) {
               s.points = 0;
               return true;
           });
}

// With 3 of 5 points left the text is "3/5". At 0 the side on turn reads "0/5" and the other side
// its deck name. Without a gameConnect it counts as not being our turn.
void McPoints::showPoints() {
    std::string text = std::to_string(points) + "/" + std::to_string(pointsTurn);
    if (points == 0) {
        const bool myTurn = main->gameConnect && main->gameConnect->myTurn;
        // each side's scarf shows its deck name while that side is not on turn
        if (role_ == Role::Enemy ? myTurn : !myTurn) text = szalikName;
    }
    if (text == newSzalikName) return;
    newSzalikName = text;

    rt::Scheduler& s = main->sched();
    rt::TextField& name = *mcSzalik->name_txt;
    // A new text may come in the middle of a slide: the old tween is dropped and the new one goes
    // on from where the field stands.
    s.killTweensOf(static_cast<rt::DisplayObject*>(&name));
    const double w = name.boxWidth();
    rt::tweenOf(s, name, kNameSlide).x(-300 - w / 2).ease(rt::Ease::QuadIn).onComplete([this] {
        rt::TextField& n = *mcSzalik->name_txt;
        // The text is swapped while the field is off to the left. The centre is read after
        // setName(), so the slide back in from the right relies on setName() leaving the field at
        // its resting x.
        mcSzalik->setName(newSzalikName);
        const double centre = n.x();
        n.setX(300 + n.boxWidth() / 2);
        rt::tweenOf(main->sched(), n, kNameSlide).x(centre).ease(rt::Ease::QuadOut);
    });
}

// Only a change of state counts, so repeated reports of a lost connection do not restart the
// 12-second wait. A loss that ends after 5 seconds takes the planned call away, and no warning
// appears.
void McPoints::internetProblem(bool isProblem) {
    if (isProblem == isInternetProblem) return;
    isInternetProblem = isProblem;
    rt::Scheduler& s = main->sched();
    if (isProblem) {
        internet_txt->setText(main->playerLng() == 1 ? "BRAK POŁĄCZENIA Z INTERNETEM!" : "NO INTERNET CONNECTION!");
        s.schedule(this, kShowWarning, kWarningDelay, [this] { internet_txt->setAlpha(1.0); });
    } else {
        s.unschedule(this, kShowWarning);
        internet_txt->setAlpha(0.0);
    }
}
