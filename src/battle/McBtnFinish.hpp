#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Event.hpp"
#include "runtime/Shape.hpp"

#include <memory>
#include <string>

class McGame;

// The end-turn button at the right edge of the board, and the trash can drawn over it while a hand
// card is played. Three looks: "active" (a press ends the turn), "off" (the timer is paused) and
// "inactive" (the opponent's turn, or the turn has just ended). After a press or a time-out every
// change is refused for 3 s.
class McBtnFinish : public rt::Clip, public HasMain {
public:
    static constexpr double kX = 716, kY = 716;
    static constexpr double kBlockTime = 3.0;
    static constexpr double kEndTurnAfter = 0.3;

    explicit McBtnFinish(McGame& parent);
    ~McBtnFinish() override;

    McGame* parent_mc;
    std::string status;  // "active", "off", "inactive"; empty until the first show
    bool blockAfterInactive = false;

    std::shared_ptr<rt::Clip> mcActive, mcOff, mcInactive;
    std::shared_ptr<rt::Clip> mcTrash;  // with the children "mcOff" (closed) and "mcOn" (open)
    std::shared_ptr<rt::Shape> mcHit;

    void show();
    void hide();
    void setActive();
    void setOff();
    // Ends the turn. With a press only from the active look; a time-out (no press) ends the turn
    // whatever the look, unless a turn end is already under way.
    void setInactive(const rt::Event* press = nullptr);

    unsigned getTrash() const { return trash_; }
    // 0 hidden, 1 closed, 2 open. Opening it vibrates once (0.3 s); callers do not vibrate.
    void setTrash(unsigned trashMode = 0);
    void cancelTimers();

    bool isTurnEnding() const { return turnEnding_; }

    static constexpr const char* kEndBlock = "endBlock";
    static constexpr const char* kGrowInactive = "growInactive";

private:
    rt::Clip* lookOf(const std::string& s) const;
    void showOnly(rt::Clip* look);
    void changeTo(const std::string& next);
    void stopLooks();
    void endBlock();

    unsigned trash_ = 0;
    bool turnEnding_ = false;
    bool activeAfterBlock_ = false;  // a setActive refused by the block is applied when it ends
    std::shared_ptr<rt::Clip> trashOff_, trashOn_;
};
