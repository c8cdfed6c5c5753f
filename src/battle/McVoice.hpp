#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <memory>

class McGame;
namespace rt {
class Scheduler;
}

// The megaphone button at the lower left of the battle screen: opens the voice picker, and is
// locked for a while after each message sent.
class McVoice : public rt::Clip {
public:
    explicit McVoice(McGame& parent);
    ~McVoice() override;
    McGame& game;
    std::shared_ptr<rt::Clip> mcMegafon;  // frame 2 is the locked look
    std::shared_ptr<rt::Shape> t1, t2;    // the sound-wave marks
    bool isDisable = false;
    bool useHandCursor = true;

    // Shows the button; with isAnim also the sent animation and the lock.
    void show(bool isAnim = false);
    void hide();

    static constexpr const char* kUnlock = "voiceEnable";
    static constexpr double kX = -56, kFromX = -130, kY = 972;

private:
    void pressed();
    void stopAnimations();
    // Kept from the start: the battle screen is already half gone when this child goes with it.
    rt::Scheduler* sched_ = nullptr;
};
