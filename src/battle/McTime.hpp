#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"

#include <memory>

class McGame;

// The time bar along the bottom edge: the set-up timer once per duel and the turn timer once per
// own turn. Its bar grows from empty to full; at full the battle screen's time-out runs. Past 80 %
// the own points bar's time label shows and a tick sounds every second. Turns left to run out
// without any action run faster each time (speed 1, 3, 6); a time-out at 6 gives the battle up.
class McTime : public rt::Clip, public HasMain {
public:
    explicit McTime(McGame& parent);
    ~McTime() override;

    McGame* parent_mc;
    std::shared_ptr<rt::Shape> fg_mc;  // "mcFg": its horizontal scale is the part of the time used
    rt::TweenHandle tweenTime;
    unsigned& timeDiv;  // the idle speed, kept in the battle's duel

    bool isAnyAction() const { return _isAnyAction; }
    // Writing true also puts the idle speed back to 1, for the running bar too.
    void setIsAnyAction(bool v);

    void show(bool isRestart = false, bool startGame = false);
    void hide();
    void pause();
    void resume(double delayTime = 0.2);
    void soundTimeOut();
    // The turn part of the battle screen's time-out: ends the turn as the button would, and at the
    // highest idle speed gives the battle up.
    void turnTimeOut();
    void cancelTimers();

    double used() const;  // the part of the time used, 0 to 1
    bool isLabelShown() const;

    // The idle speed after a run: one step up without an action, else 1.
    static unsigned nextTimeDiv(unsigned timeDiv, bool anyAction);
    // The nominal turn length for the points of the player's previous turn.
    static double turnLength(unsigned pointsTurn);
    static constexpr double kSetUpSpeed = 1.5;
    static constexpr double kLabelAt = 0.8;

    static constexpr const char* kResume = "resume";
    static constexpr const char* kTick = "soundTimeOut";

private:
    void onBar();
    void setLabel(bool shown);
    bool& _isAnyAction;  // kept in the battle's duel
    std::shared_ptr<rt::Shape> track_;
};
