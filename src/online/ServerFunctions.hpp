#pragma once
#include <string>

class Main;

// Requests to the game server and the dispatch of their replies.
class ServerFunctions {
public:
    explicit ServerFunctions(Main& m) : main(m) {}
    Main& main;

    // Posts the credit point total to the server.
    void saveV4VC(unsigned amount);

    // Sends the identity check unless it has been checked (until online play exists: noted only).
    void getCheckSID();
    bool isCheckedSID = false;
    std::string infoMessage;  // the identity check's server notice ("#"-separated)
    unsigned checkSIDRequests = 0;

    // placeholder until the online requests land: the identity check has answered
    bool isCheckedID = false;
    // placeholder until the online requests land: sends the scarf looks of decks 0 to 2
    void saveDecks();
    // placeholder until the online requests land: asks the server for the profile of a player code
    void restoreData(const std::string& code);
    // placeholder until the online requests land: sends notifyType and notifyLeagueType
    void sendNotifySetting();
    unsigned saveDecksRequests = 0, notifyRequests = 0;
    std::string restoreCode;
};
