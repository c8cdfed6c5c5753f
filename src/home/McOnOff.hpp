#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <functional>
#include <memory>
#include <string>

namespace rt {
class Scheduler;
}

// One half of an On/Off pair of the settings panel. Its instance name ("mcOn" or "mcOff" and the
// row number) gives its role and row. Only the inactive half reacts, on the press.
class McOnOff : public rt::Clip {
public:
    static constexpr double kFade = 0.3, kInactiveAlpha = 0.6;

    // onTap(nr, isOn) applies the option; otherHalf finds the other half of the row.
    McOnOff(rt::Scheduler& s, const std::string& instanceName, std::function<void(unsigned, bool)> onTap,
            std::function<McOnOff*(const std::string&)> find);
    ~McOnOff() override;

    unsigned nr = 0;
    bool isOn = false;  // the On half
    std::shared_ptr<rt::Shape> hit_mc;
    std::shared_ptr<rt::TextField> on_txt, off_txt;

    // Makes this half the active one; with fromTap the option is applied first.
    void setActive(bool fromTap = false);
    void setInactive(double seconds);
    bool isActive() const { return active_; }
    // Fixed on the active look, taking no presses (the desktop's vibration row).
    void setFixed(bool fixed);

private:
    rt::TextField& ownText() const { return isOn ? *on_txt : *off_txt; }
    rt::Scheduler& sched_;
    std::function<void(unsigned, bool)> onTap_;
    std::function<McOnOff*(const std::string&)> find_;
    bool active_ = false, fixed_ = false;
};
