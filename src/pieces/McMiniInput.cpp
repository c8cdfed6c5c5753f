// placeholder until the piece input lands: the least of a drag's cancel that the turn end needs.
#include "pieces/McCard.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"

// placeholder until the piece input lands
void McMini::cancelDrag() {
    isDraging = false;
    actionField_mc = nullptr;
    actionType.clear();
    if (cardToUnload_mc) {
        unloadMini();  // a card token: its hand card goes back
    } else if (field_mc) {
        setPosition(field_mc->x(), field_mc->y());
    }
}
