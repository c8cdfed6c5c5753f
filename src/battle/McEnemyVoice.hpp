#pragma once
#include "runtime/Clip.hpp"

#include <memory>

namespace rt {
class Scheduler;
}
#include <string>

class McGame;
class McVoiceCloud;

// The cloud in which the opponent's megaphone message is shown and played.
class McEnemyVoice : public rt::Clip {
public:
    explicit McEnemyVoice(McGame& parent);
    ~McEnemyVoice() override;
    McGame& game;
    std::shared_ptr<McVoiceCloud> mcCloud;

    // Shows and plays the opponent's message; a number that is no message is refused and logged.
    void show(unsigned nrVoice);

    static constexpr const char* kFade = "fadeCloud";
    static constexpr double kX = 470, kY = 150, kShown = 2.0, kFadeTime = 0.3;

private:
    rt::Scheduler& sched_;  // outlives the widget, which goes with the battle screen's children
};
