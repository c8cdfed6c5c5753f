#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace rt {
class Clock;
class Scheduler;
class Stage;
class FileLoader;
class PictureLoader;
class SoundBackend;
class HttpClient;
class Config;
}

// What the platform gives one client: the runtime services and the device facts. The app builds it
// from the real implementations; tests build it from the virtual clock and the test loaders. Two
// clients in one process each get their own (they may share only the clock).
struct AppEnv {
    rt::Clock* clock = nullptr;
    rt::Scheduler* sched = nullptr;
    rt::Stage* stage = nullptr;
    rt::FileLoader* files = nullptr;
    rt::PictureLoader* pictures = nullptr;
    rt::SoundBackend* sound = nullptr;
    rt::HttpClient* http = nullptr;  // may be null until online play exists
    rt::Config* config = nullptr;

    std::string platformText = "WIN 10";  // the runtime's platform-and-version text ("WIN", "AND", "IOS")
    std::string osLanguage = "pl";        // the OS language code
    int screenWidth = 768;                 // full-screen pixels of a phone; ignored on the desktop
    int screenHeight = 1024;
    int desktopWidth = 1920;               // the desktop screen, for window placement
    int desktopHeight = 1080;
    std::string dataDir = ".";             // this player's own data folder (the store lives here)
    uint64_t randomSeed = 0;               // 0: seed from the system's entropy; tests give one
    std::function<void()> exitApp;         // ends the process (the app) or records the call (tests)
    // Ends the app and starts it again with the same options (the desktop); empty where it cannot.
    std::function<void()> restartApp;
    // Places the desktop window (x, y, width, height in screen pixels).
    std::function<void(double, double, double, double)> placeWindow;
    // Names the desktop window (absent headless and in tests).
    std::function<void(const std::string&)> setWindowTitle;
    std::function<void(const std::string&)> openUrl;  // opens an address in the browser
    std::function<void(const std::string&)> setClipboard;  // puts plain text on the clipboard
    // Receives each analytics call as "operation:arguments" (tests); the app gives none.
    std::function<void(const std::string&)> analyticsSink;
};
