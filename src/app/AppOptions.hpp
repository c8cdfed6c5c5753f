#pragma once
#include <string>
#include <vector>

// The command line of the app.
struct AppOptions {
    bool headless = false;     // no window: virtual time, frames of 1/40 s
    double runFor = -1.0;      // seconds to run; negative: until quit (headless: only the first frame)
    std::string screenshot;    // PNG of the last frame, written at the end
    std::string platform = "win";  // "win", "and" or "ios"
    std::string dataDir;       // this player's data folder; empty: the user's default
    std::string lang;          // "pl" or "en"; empty: from the system's locale
    std::string server;        // game server address; empty: from the settings
    int windowWidth = 0;       // 0: the platform's default size
    int windowHeight = 0;
    bool help = false;

    struct Parsed;
    // Parses the arguments after the program name. An error text names the offending argument.
    static Parsed parse(const std::vector<std::string>& args);
    static std::string usage();
};

struct AppOptions::Parsed {
    AppOptions options;
    std::string error;  // empty when the arguments were understood
    bool ok() const { return error.empty(); }
};
