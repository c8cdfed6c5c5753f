#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"

#include <cstdint>
#include <memory>

class Main;
namespace rt {
class Scheduler;
}

// The drunk driver of z14: a car drives along one row of the board and hits its four fields one
// after the other. Its swerving is decoration drawn from its own numbers, never the game's.
class McDrunkDriver : public rt::Clip {
public:
    McDrunkDriver();
    ~McDrunkDriver() override;

    Main* main = nullptr;  // set at each drive
    unsigned counterY = 0;  // swerves made in the current drive

    std::shared_ptr<rt::Shape> mcCar, mcTires, mcMask;

    // Drives along the row whose first field is `field` (0, 4, 8 or 12; anything else is refused).
    // The car comes from the left; with `fromRight` (the row as the other player sees it, turned
    // round) it comes from the right and hits the fields from the last to the first, so both
    // devices hit them in the same order.
    void drive(Main& m, unsigned field, bool fromRight = false);
    static bool isRowStart(unsigned field) { return field == 0 || field == 4 || field == 8 || field == 12; }

    static constexpr double kCarWidth = 150;
    static constexpr double kCrossTime = 1.5;
    static constexpr double kHitStep = 0.35;

private:
    void hitField(unsigned i);
    void swerve();
    void stop();
    double lookRandom();
    void setMaskAfterCar();
    bool fromRight_ = false;
    rt::Scheduler* sched_ = nullptr;  // kept at each drive: the application may be half gone when this goes
};
