#pragma once
#include <string>

class Main;
namespace sim {
struct SimShareSheet;
}

// The device's share sheet with a text in the OS language. Inert on the desktop.
class ShareIt {
public:
    explicit ShareIt(Main& main);
    Main& m;
    bool isSupported = false;
    // Both empty: "Pobierz: " / "Download: " and the store link of the device.
    void shareText(const std::string& sPL = {}, const std::string& sEN = {});
    // The message shareText would share.
    std::string message(const std::string& sPL, const std::string& sEN) const;

private:
    sim::SimShareSheet* service_ = nullptr;
};
