/*
 * Builds the services one run needs from the options, lends them to the game and runs the frame
 * loop over them. create() fills a shell through build(), which stops at the first failure with a
 * message; after that env() hands out raw pointers and callbacks, and run() drives the loop until
 * it ends. A headless run has another clock and sound backend and no window, and later methods
 * tell the two cases apart by virtualClock_ or window_ being null. What env() gives points into
 * the shell, so the shell must outlive its users.
 */
#include "app/AppShell.hpp"

#include "core/CONST.hpp"

#include "runtime/AppLoop.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Config.hpp"
#include "runtime/CurlHttpClient.hpp"
#include "runtime/FileLoader.hpp"
#include "runtime/FontCheck.hpp"
#include "runtime/HttpClient.hpp"
#include "runtime/PictureLoader.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/SdlSoundBackend.hpp"
#include "runtime/SdlWindow.hpp"
#include "runtime/SoundBackend.hpp"
#include "runtime/Stage.hpp"
#include "runtime/UrlOpener.hpp"

#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr const char* kFont = "DejaVu Sans";
// A PEM file of certificate authorities that the client trusts besides the system's, for a
// server whose certificate a player made for it.
constexpr const char* kServerCaFileKey = "serverCaFile";

std::string platformText(const std::string& platform) {
    if (platform == "and") return "AND 13";
    if (platform == "ios") return "IOS 17";
    return "WIN 10";
}

}  // namespace

std::string systemLanguage() {
    // The first variable that is set and not empty decides, whatever it holds: LC_ALL=C with
    // LANG=pl_PL gives "en", because LANG is not reached.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string code;
        // Reading stops at the first character that is not a letter, so "C.UTF-8" is cut to "c"
        // and meets the test below. The cast is needed because isalpha is undefined for negative
        // char values.
        for (const char* p = v; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        if (code.empty() || code == "c" || code == "posix") return "en";
        return code;
    }
    return "en";
}

std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/kolvena";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/kolvena";
    return "kolvena-data";
}

AppShell::AppShell(const AppOptions& opt) : opt_(opt) {}

AppShell::~AppShell() {
    // The tree on the stage may still use the services: it goes first.
    loop_.reset();
    // The loop was given the window and the stage, and the window was opened on the stage, so each
    // user goes before what it uses.
    window_.reset();
    stage_.reset();
}

std::unique_ptr<AppShell> AppShell::create(const AppOptions& opt, const AppPaths& paths, std::string* error) {
    // The constructor is private, out of reach of make_unique. If build() fails, the half-built
    // shell is destroyed on return; resetting its empty pointers does nothing.
    std::unique_ptr<AppShell> app(new AppShell(opt));
    if (!app->build(paths, error)) return nullptr;
    return app;
}

bool AppShell::build(const AppPaths& paths, std::string* error) {
    auto failWith = [error](std::string e) {
        if (error) *error = std::move(e);
        return false;
    };
    if (!rt::hasFontFamily(kFont))
        return failWith(std::string("the font \"") + kFont + "\" is not installed (Debian: fonts-dejavu-core)");

    config_ = std::make_unique<rt::Config>();
    std::error_code ec;
    if (std::filesystem::exists(paths.configFile, ec)) {
        std::string why;
        if (!config_->loadFile(paths.configFile, &why)) return failWith("bad settings file: " + why);
    } else {
        std::fprintf(stderr, "kolvena: no settings file at %s; using the environment only\n", paths.configFile.c_str());
    }
    // Set after the file is loaded, so that the address from the command line takes the place of
    // the file's.
    if (!opt_.server.empty()) config_->set(CONST::kServerAddressKey, opt_.server);

    dataDir_ = opt_.dataDir.empty() ? defaultDataDir() : opt_.dataDir;
    // The outcome of the creation itself is not looked at: the test after it accepts a folder that
    // was already there and catches a plain file in the way.
    std::filesystem::create_directories(dataDir_, ec);
    if (!std::filesystem::is_directory(dataDir_, ec)) return failWith("cannot make the data folder " + dataDir_);

    const bool phone = opt_.platform != "win";
    // Width and height fall back separately: platform "and" with only a height of 800 gives 540 by
    // 800.
    const int winW = opt_.windowWidth > 0 ? opt_.windowWidth : (phone ? 540 : 768);
    const int winH = opt_.windowHeight > 0 ? opt_.windowHeight : (phone ? 960 : 1024);

    if (opt_.headless) {
        auto vc = std::make_unique<rt::VirtualClock>();
        // Kept in its own type before clock_ takes ownership, because run() needs the VirtualClock
        // itself.
        virtualClock_ = vc.get();
        clock_ = std::move(vc);
    } else {
        clock_ = std::make_unique<rt::RealClock>();
    }
    sched_ = std::make_unique<rt::Scheduler>(*clock_);
    files_ = std::make_unique<rt::DiskFileLoader>(*sched_, paths.assetDir);
    auto curl = std::make_unique<rt::CurlHttpClient>();
    // A missing file only earns a warning; the start goes on and the path is handed to the client
    // all the same.
    if (const std::string ca = config_->getOr(kServerCaFileKey, ""); !ca.empty()) {
        if (!std::filesystem::is_regular_file(ca, ec))
            std::fprintf(stderr, "kolvena: the certificate authority file %s (%s) cannot be read\n", ca.c_str(),
                         kServerCaFileKey);
        curl->trustAuthorities(ca);
    }
    http_ = std::move(curl);
    auto pictures = std::make_unique<rt::FilePictureLoader>(*files_, *sched_);
    pictures->setRemote(http_.get());  // avatars by address; the client's address rule holds
    pictures_ = std::move(pictures);
    stage_ = std::make_shared<rt::Stage>();
    stage_->setBackground(kBackground);
    stage_->setWindowSize(winW, winH);

    if (opt_.headless) {
        sound_ = std::make_unique<rt::RecordingSoundBackend>();
    } else {
        const std::string lang = opt_.lang.empty() ? systemLanguage() : opt_.lang;
        std::string why;
        window_ = rt::SdlWindow::open(*stage_, lang == "pl" ? "Kolvena" : "Tolvo", winW, winH, &why);
        if (!window_) return failWith(why + " (use --headless to run without a window)");
        desktopW_ = window_->desktopWidth();
        desktopH_ = window_->desktopHeight();
        sound_ = std::make_unique<rt::SdlSoundBackend>(*files_);
    }
    loop_ = std::make_unique<rt::AppLoop>(*stage_, *sched_, *clock_);
    loop_->setWindow(window_.get());
    loop_->setSound(sound_.get());
    loop_->setHttp(http_.get());
    return true;
}

AppEnv AppShell::env() {
    AppEnv e;
    e.clock = clock_.get();
    e.sched = sched_.get();
    e.stage = stage_.get();
    e.files = files_.get();
    e.pictures = pictures_.get();
    e.sound = sound_.get();
    e.http = http_.get();
    e.config = config_.get();
    e.platformText = platformText(opt_.platform);
    e.osLanguage = opt_.lang.empty() ? systemLanguage() : opt_.lang;
    e.screenWidth = stage_->windowWidth();
    e.screenHeight = stage_->windowHeight();
    e.desktopWidth = desktopW_;
    e.desktopHeight = desktopH_;
    e.dataDir = dataDir_;
    rt::AppLoop* loop = loop_.get();
    e.exitApp = [loop] { loop->requestQuit(); };
    // The flag is shared with the shell and raised before the quit, so it is already set when
    // run() returns and restartRequested() is asked.
    e.restartApp = [loop, restart = restart_] {
        *restart = true;
        loop->requestQuit();
    };
    if (window_) {
        rt::SdlWindow* w = window_.get();
        e.placeWindow = [w](double x, double y, double width, double height) { w->place(x, y, width, height); };
        e.setWindowTitle = [w](const std::string& title) { w->setTitle(title); };
        auto opener = std::make_shared<rt::SpawnUrlOpener>();
        e.openUrl = [opener](const std::string& url) {
            if (!opener->open(url)) std::fprintf(stderr, "kolvena: cannot open %s\n", url.c_str());
        };
        e.setClipboard = [](const std::string& text) {
            if (SDL_SetClipboardText(text.c_str()) != 0)
                std::fprintf(stderr, "kolvena: cannot use the clipboard: %s\n", SDL_GetError());
        };
    } else {
        // There is no window to move: the position is ignored and the size goes to the stage,
        // rounded to whole pixels (539.6 becomes 540). setWindowTitle and setClipboard are not
        // assigned in this branch.
        rt::Stage* s = stage_.get();
        e.placeWindow = [s](double, double, double width, double height) {
            s->setWindowSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
        };
        e.openUrl = [](const std::string& url) {
            if (rt::UrlOpener::isWebAddress(url)) std::printf("kolvena: would open %s\n", url.c_str());
        };
    }
    return e;
}

void AppShell::setActiveHandler(std::function<void(bool)> h) {
    if (window_) window_->setActiveHandler(std::move(h));
}

int AppShell::run() {
    // The real loop gets runFor as it is, negative included; virtual time gets at least 0, so the
    // default of -1 becomes 0.
    if (virtualClock_)
        loop_->runVirtual(*virtualClock_, std::max(0.0, opt_.runFor));
    else
        loop_->run(opt_.runFor);
    if (!opt_.screenshot.empty() && !stage_->saveScreenshot(opt_.screenshot)) {
        std::fprintf(stderr, "kolvena: cannot write the screenshot %s\n", opt_.screenshot.c_str());
        return 1;
    }
    return 0;
}
