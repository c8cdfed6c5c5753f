#pragma once
#include <string>
#include <utility>
#include <vector>

class Main;

// The share sheet (inactive on the desktop).
class ShareIt {
public:
    explicit ShareIt(Main& m) : main(m) {}
    Main& main;
    // placeholder until the device services land: the share sheet picks the text of the device's
    // language; here both texts are kept
    void shareText(const std::string& pl, const std::string& en) { shared.emplace_back(pl, en); }
    std::vector<std::pair<std::string, std::string>> shared;
};
