#pragma once
#include "app/AppOptions.hpp"
#include "core/AppEnv.hpp"

#include <functional>
#include <memory>
#include <string>

namespace rt {
class AppLoop;
class Clock;
class Config;
class FileLoader;
class HttpClient;
class PictureLoader;
class Scheduler;
class SdlWindow;
class SoundBackend;
class Stage;
class VirtualClock;
}

// Where the app's files are.
struct AppPaths {
    std::string assetDir;    // the packaged files (cards.xml, pictures, sounds)
    std::string configFile;  // the settings file
};

// Everything one run of the app stands on: the clock, scheduler, stage, loaders, sound, settings,
// the window (unless headless) and the frame loop, built from the options. It hands the game its
// AppEnv and runs the loop. Headless runs use a virtual clock and a silent recording sound backend.
class AppShell {
public:
    static constexpr uint32_t kBackground = 0x15171c;

    // Null with `error` set when the app cannot run: no display, no font, bad settings or data folder.
    static std::unique_ptr<AppShell> create(const AppOptions& opt, const AppPaths& paths, std::string* error);
    ~AppShell();

    // The services and device facts for the game's root object.
    AppEnv env();
    rt::Stage& stage() { return *stage_; }
    rt::Scheduler& scheduler() { return *sched_; }
    rt::Config& config() { return *config_; }
    rt::AppLoop& loop() { return *loop_; }
    const AppOptions& options() const { return opt_; }

    // Activation and deactivation of the app (the window restored or minimised); headless: never.
    void setActiveHandler(std::function<void(bool active)> h);

    // Runs as the options say; the process exit code (0, or 1 when the screenshot cannot be written).
    int run();
    // The app asked to be started again once the loop has ended.
    bool restartRequested() const { return *restart_; }

private:
    explicit AppShell(const AppOptions& opt);
    bool build(const AppPaths& paths, std::string* error);

    AppOptions opt_;
    std::string dataDir_;
    int desktopW_ = 1920, desktopH_ = 1200;
    // Declared in the order they depend on each other; the stage (and the tree on it) goes first.
    std::unique_ptr<rt::Clock> clock_;
    rt::VirtualClock* virtualClock_ = nullptr;
    std::unique_ptr<rt::Scheduler> sched_;
    std::unique_ptr<rt::Config> config_;
    std::unique_ptr<rt::FileLoader> files_;
    std::unique_ptr<rt::PictureLoader> pictures_;
    std::unique_ptr<rt::SoundBackend> sound_;
    std::unique_ptr<rt::HttpClient> http_;  // libcurl, pumped by the frame loop
    std::shared_ptr<rt::Stage> stage_;
    std::unique_ptr<rt::SdlWindow> window_;
    std::unique_ptr<rt::AppLoop> loop_;
    std::shared_ptr<bool> restart_ = std::make_shared<bool>(false);
};

// The language code of the system's locale ("pl_PL.UTF-8" gives "pl"); "en" when none is set.
std::string systemLanguage();
// The user's default data folder for the app.
std::string defaultDataDir();
