#pragma once
#include <string>

class Main;

// Push messages. Inactive on the desktop; the phone variants set up the stand-in channel.
class PushMsg {
public:
    explicit PushMsg(Main& m);
    Main& main;
    bool isSupported = false;
    std::string channel;  // "searching_opponent" where supported
};
