#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"

// placeholder until piece actions land: the piece takes the field at once, without animation
void McMini::put(McField* dstField_mc) {
    if (!dstField_mc || !isCharacter()) return;
    field_mc = dstField_mc;
    setPosition(dstField_mc->x(), dstField_mc->y());
    if (auto self = std::dynamic_pointer_cast<McMini>(shared_from_this())) dstField_mc->mini_mc = self;
}
// placeholder until piece actions land
void McMini::give(McField*) {}
// placeholder until piece actions land
void McMini::putDriver(McField*) {}
// placeholder until piece actions land
void McMini::giveWeapon(const std::string& sIdW) { sIdWeapon = sIdW; }
// placeholder until piece actions land
void McMini::giveM(McField*, const std::string&) {}
// placeholder until piece actions land: the piece changes field at once, without animation
void McMini::move(McField* newField_mc, double) {
    if (!newField_mc || !field_mc || newField_mc->mini_mc) return;
    newField_mc->mini_mc = std::move(field_mc->mini_mc);
    field_mc = newField_mc;
    setPosition(newField_mc->x(), newField_mc->y());
}
// placeholder until piece actions land
void McMini::fight(McField*, bool) {}
// placeholder until piece actions land
void McMini::fightThrow(McField*) {}
// placeholder until piece actions land
void McMini::fightFail(McField*) {}
// placeholder until piece actions land
void McMini::cure(McField*) {}
// placeholder until piece actions land
void McMini::cureD(McField*) {}
