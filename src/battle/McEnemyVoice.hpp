#pragma once
#include "runtime/Clip.hpp"

#include <memory>
#include <string>

class McGame;
namespace rt {
class Scheduler;
}
class McVoiceCloud;

// The cloud in which the opponent's megaphone message is shown and played.
class McEnemyVoice : public rt::Clip {
public:
    explicit McEnemyVoice(McGame& parent);
    ~McEnemyVoice() override;
    McGame& game;

private:
    // Kept from the start: the battle screen is already half gone when this child goes with it.
    rt::Scheduler* sched_ = nullptr;

public:
    std::shared_ptr<McVoiceCloud> mcCloud;

    // Shows and plays the opponent's message; a number that is no message is refused and logged.
    void show(unsigned nrVoice);

    static constexpr const char* kFade = "fadeCloud";
    static constexpr double kX = 470, kY = 150, kShown = 2.0, kFadeTime = 0.3;
};
