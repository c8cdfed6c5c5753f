#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <memory>
#include <string>

class McMini;
class WeaponBadge;
namespace rt {
class Scheduler;
}

// The weapon picture that flies from a robbed piece to the thief. Building it moves the weapon, its
// throws left and its stat bonus: the robbed piece loses the bonus at once, the thief gains it on
// arrival, 0.5 s later. The caller adds the clip to the battle screen; it removes itself on arrival.
class McMiniW : public rt::Clip, public HasMain {
public:
    McMiniW(McMini& from, McMini& to);
    ~McMiniW() override;

    std::string sIdWeapon;  // the weapon in flight
    std::shared_ptr<WeaponBadge> picture;

    static constexpr double kBelow = 62, kSmall = 0.66, kFlight = 0.4, kArrival = 0.5;

private:
    rt::Scheduler* sched_ = nullptr;  // kept: the application may be half gone when this goes
};
