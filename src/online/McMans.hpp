#pragma once
#include "runtime/Clip.hpp"

#include <array>
#include <memory>

namespace rt {
class Scheduler;
}
class Jux;

// The search carousel: five figures b1..b5 on five slots; every second each figure glides one slot
// towards negative x, and the one leaving the first slot crosses to the last at scale 0, unseen.
class McMans : public rt::Clip {
public:
    McMans(rt::Scheduler& sched, Jux& jux);
    ~McMans() override;

    std::array<std::shared_ptr<rt::Clip>, 5> figures;  // b1..b5
    unsigned nr = 0;  // the step: figure i stands at slot (i - 1 - nr) mod 5

    void show();
    void hide();

    static constexpr std::array<double, 5> kSlotX{-220, -150, 0, 150, 220};
    static constexpr std::array<double, 5> kSlotScale{0, 0.6, 1, 0.6, 0};
    static unsigned slotOf(unsigned figureIndex, unsigned step);  // figureIndex 0..4
    static constexpr const char* kStep = "step";
    static constexpr double kGlide = 0.8;
    static constexpr double kGlideDelay = 0.5;

private:
    void step(bool withDelay);
    rt::Scheduler& sched_;
    Jux& jux_;
};
