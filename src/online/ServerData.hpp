#pragma once
#include <string>

class Main;

// The server bootstrap. Until online play exists it only notes that the start-up asked for it.
class ServerData {
public:
    explicit ServerData(Main& m);
    Main& main;
    bool isLoad = false;
    std::string status;
    std::string serverUrl;    // the base address of the operation scripts
    std::string infoMessage;  // the bootstrap's server notice ("#"-separated)
    unsigned attempts = 0;
};
