#include "pieces/McMiniW.hpp"

#include "pieces/McMini.hpp"

// placeholder until weapon transfer lands: the weapon changes hands at once
McMiniW::McMiniW(McMini& from, McMini& to) {
    to.sIdWeapon = from.sIdWeapon;
    to.ammoCounter = from.ammoCounter;
    from.sIdWeapon.clear();
}
