#pragma once
// One phone client without the start-up chain: the core services and the simulated device. Each
// test builds the facade it tests, after steering the device as the case needs.
#include "support/TestClient.hpp"

#include "core/Main.hpp"
#include "mobile/sim/SimDevice.hpp"

#include <string>

namespace kvtest {

inline ClientSetup phoneSetup(const std::string& platform, const std::string& osLanguage = "pl") {
    ClientSetup s;
    s.platform = platform;
    s.osLanguage = osLanguage;
    return s;
}

struct Phone {
    explicit Phone(const std::string& platform = "AND 13", const std::string& osLanguage = "pl")
        : client(phoneSetup(platform, osLanguage)) {
        client.startWithCoreServices();
        m().isActive = true;
    }
    Main& m() { return *client.main; }
    // The simulated device (absent on the desktop).
    sim::SimDevice& dev() { return *client.main->device; }
    void advance(double s) { client.advance(s); }
    TestClient client;
};

}  // namespace kvtest
