#include "battle/McGame.hpp"

#include "pieces/McMini.hpp"

// placeholder until the legal-target rules land
void McGame::showFields(const std::string&, McMini*, bool) {}
