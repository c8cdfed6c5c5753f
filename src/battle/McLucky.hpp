#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <memory>

class McMini;
namespace rt {
class Scheduler;
}

// The scene over a chance attack, at the attacker: the lucky scene for an instant kill, the
// unlucky one for a miss. It changes nothing of the game.
class McLucky : public rt::Clip, public HasMain {
public:
    explicit McLucky(Main& m);
    ~McLucky() override;

    std::shared_ptr<rt::Clip> mcLuckyT1, mcLuckyF1;   // frames 1 Polish, 2 English
    std::shared_ptr<rt::Shape> mcLuckyT2, mcLuckyF2, mcLuckyF3;
    std::shared_ptr<rt::Shape> mcMask;

    void show(bool isLucky, const McMini& piece);
    void hide();

    static constexpr double kLuckyHideAfter = 1.0;

private:
    rt::Scheduler* sched_ = nullptr;  // kept: the application may be half gone when this goes
};
