#pragma once
#include "runtime/Clip.hpp"

#include <memory>
#include <string>

class McMini;
class WeaponBadge;

// placeholder until the weapon transfer lands: the weapon flying from a robbed piece to its thief.
// Building it moves the weapon, its throws left and its bonus; the clip removes itself on arrival.
class McMiniW : public rt::Clip {
public:
    static std::shared_ptr<McMiniW> create(McMini& from, McMini& to);
    std::string sIdWeapon;

private:
    McMiniW() = default;
    std::shared_ptr<WeaponBadge> look_;
};
