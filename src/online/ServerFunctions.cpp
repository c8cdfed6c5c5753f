#include "online/ServerFunctions.hpp"

void ServerFunctions::saveV4VC(unsigned) {}

void ServerFunctions::getCheckSID() {
    if (isCheckedSID) return;
    ++checkSIDRequests;
}
