#include "online/ServerFunctions.hpp"

void ServerFunctions::saveV4VC(unsigned) {}

void ServerFunctions::getCheckSID() {
    if (isCheckedSID) return;
    ++checkSIDRequests;
}

// placeholder until the online requests land
void ServerFunctions::saveDecks() { ++saveDecksRequests; }
// placeholder until the online requests land
void ServerFunctions::restoreData(const std::string& code) { restoreCode = code; }
// placeholder until the online requests land
void ServerFunctions::sendNotifySetting() { ++notifyRequests; }
