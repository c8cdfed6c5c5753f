#include "pieces/McMini.hpp"

// placeholder until piece input lands
void McMini::setActionField(McField* f, const std::string& type) {
    actionField_mc = f;
    actionType = f ? type : "";
}
