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
};
