#pragma once
#include "runtime/Clip.hpp"

#include <string>

// The weapon badge drawn on pieces and cards: frame n shows weapon "wn" (1 to 14), frame 100
// shows nothing. A round medallion of radius 20 around the origin with the weapon's pictogram.
class WeaponBadge : public rt::Clip {
public:
    static constexpr int kWeapons = 14;
    static constexpr int kNone = 100;
    static constexpr double kRadius = 20;

    WeaponBadge();
    // The frame for a weapon id ("w12" gives 12); kNone for none or anything else.
    static int frameOf(const std::string& sIdWeapon);
};
