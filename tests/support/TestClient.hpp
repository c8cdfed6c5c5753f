#pragma once
// One whole client on a virtual clock, headless: a stage, test loaders, a recording sound backend,
// the shipped settings and a fresh data folder of its own. Two clients may share one clock.
#include "battle/MegaphoneTexts.hpp"
#include "core/CryptoCode.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "mobile/GoogleAnalytics.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Config.hpp"
#include "runtime/FileLoader.hpp"
#include "runtime/PictureLoader.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/SoundBackend.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TestHttpClient.hpp"
#include "support/TextFiles.hpp"

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

struct ClientSetup {
    std::string platform = "WIN 10";  // "WIN ...", "AND ...", "IOS ..."
    std::string osLanguage = "pl";
    int screenWidth = 768, screenHeight = 1024;
    // cards.xml: the shipped file unless given; withheld, or not provided (the request stays
    // pending until the test fails it) on request
    std::optional<std::string> cardsXml;
    bool cardsMissing = false;
    bool cardsWithheld = false;
    // pictures: from the build's asset folder, or a test loader that the test settles by hand
    bool manualPictures = false;
    bool autoStart = true;
    std::string dataDir;  // a fresh folder when empty (removed at the end)
    // the server stand-in answers the bootstrap (base address on a closed loopback port, default
    // delays, no notice) and leaves every other request open
    bool answerBootstrap = true;
    // a real HTTP client instead of the stand-in (the test pumps it)
    rt::HttpClient* http = nullptr;
    // a real sound backend instead of the recording stand-in
    rt::SoundBackend* sound = nullptr;
};

class TestClient {
public:
    using Setup = ClientSetup;

    TestClient() : TestClient(Setup{}) {}
    explicit TestClient(Setup s, rt::VirtualClock* sharedClock = nullptr)
        : setup_(std::move(s)),
          ownClock_(sharedClock ? nullptr : std::make_unique<rt::VirtualClock>()),
          clock(sharedClock ? *sharedClock : *ownClock_),
          sched(clock),
          files(sched),
          assetFiles(sched, KV_ASSET_DIR),
          filePictures(assetFiles, sched) {
        config.loadFile(KV_CONFIG_FILE);
        if (setup_.cardsMissing) {
            // nothing provided: the request fails
        } else {
            files.provideText("cards.xml", setup_.cardsXml ? *setup_.cardsXml : shippedCardsXml());
            if (setup_.cardsWithheld) files.withhold("cards.xml");
        }
        // the megaphone's words, as the build packages them (a build without its assets has none)
        if (std::string words = readText(std::string(KV_ASSET_DIR) + "/" + MegaphoneTexts::kFile); !words.empty())
            files.provideText(MegaphoneTexts::kFile, words);
        if (setup_.answerBootstrap) answerBootstrapOnly();
        if (setup_.dataDir.empty()) {
            dataDir = (std::filesystem::temp_directory_path() /
                       ("kvclient_" + std::to_string(getpid()) + "_" +
                        std::to_string(reinterpret_cast<uintptr_t>(this))))
                          .string();
            std::filesystem::remove_all(dataDir);
            std::filesystem::create_directories(dataDir);
            ownsDataDir_ = true;
        } else {
            dataDir = setup_.dataDir;
        }
    }

    ~TestClient() {
        if (main) main->removeFromParent();
        main.reset();
        if (ownsDataDir_) {
            std::error_code ec;
            std::filesystem::remove_all(dataDir, ec);
        }
    }

    AppEnv makeEnv() {
        AppEnv e;
        e.clock = &clock;
        e.sched = &sched;
        e.stage = &stage;
        e.files = &files;
        e.pictures = setup_.manualPictures ? static_cast<rt::PictureLoader*>(&testPictures)
                                           : static_cast<rt::PictureLoader*>(&filePictures);
        e.sound = setup_.sound ? setup_.sound : static_cast<rt::SoundBackend*>(&sound);
        e.http = setup_.http ? setup_.http : static_cast<rt::HttpClient*>(&http);
        e.config = &config;
        e.platformText = setup_.platform;
        e.osLanguage = setup_.osLanguage;
        e.screenWidth = setup_.screenWidth;
        e.screenHeight = setup_.screenHeight;
        e.desktopWidth = 1366;
        e.desktopHeight = 768;
        e.dataDir = dataDir;
        e.randomSeed = 12345;
        e.exitApp = [this] { ++exitCalls; };
        e.restartApp = [this] { ++restartCalls; };
        e.placeWindow = [this](double x, double y, double w, double h) { placements.push_back({x, y, w, h}); };
        e.openUrl = [this](const std::string& u) { openedUrls.push_back(u); };
        e.setWindowTitle = [this](const std::string& t) { windowTitles.push_back(t); };
        e.analyticsSink = [this](const std::string& ev) { analytics.push_back(ev); };
        return e;
    }

    // The bootstrap reply of a server whose operation scripts are at `base`.
    std::string bootstrapReply(const std::string& base = "http://127.0.0.1:9/",
                               const std::string& rest = "5#5#5#65#2||ok") {
        return CryptoCode::fromConfig(config).server->encrypt(base + "||" + rest);
    }
    void answerBootstrapOnly() {
        const std::string reply = bootstrapReply();
        http.setResponder(
            [reply](const rt::TestHttpClient::Request& r) -> std::optional<rt::TestHttpClient::Answer> {
                if (r.script() == "serverData") return rt::TestHttpClient::Answer{200, reply};
                return std::nullopt;
            },
            &sched);
    }

    // Builds Main and puts it on the stage (which starts the chain unless autoStart is off).
    Main& start() {
        Main::Options o;
        o.autoStart = setup_.autoStart;
        main = std::make_shared<Main>(makeEnv(), o);
        stage.addChild(main);
        return *main;
    }

    // Leaves the store as an earlier run that accepted the first-run warning would have (call before start()).
    void seedAcceptedWarning(unsigned lng = 0) {
        Main::Options o;
        o.autoStart = false;
        auto m = std::make_shared<Main>(makeEnv(), o);
        auto keys = CryptoCode::fromConfig(config);
        m->cc = keys.store;
        m->ccNew = keys.server;
        m->so = std::make_shared<SO>(*m);
        m->so->setAcceptedWarning(true);
        if (lng) m->so->setLng(lng);
        m->so.reset();
    }

    // Starts and runs the chain to its end (the home screen), the warning accepted in an earlier run.
    Main& startAtHome(double maxSeconds = 15) {
        seedAcceptedWarning();
        start();
        runUntil([this] { return main->initStep == 10; }, maxSeconds);
        return *main;
    }

    // For widget tests without the chain (autoStart off): the ciphers, the store, the audio service
    // and the analytics facade, as the start-up would build them.
    Main& startWithCoreServices() {
        setup_.autoStart = false;
        start();
        auto keys = CryptoCode::fromConfig(config);
        main->cc = keys.store;
        main->ccNew = keys.server;
        main->so = std::make_shared<SO>(*main);
        main->ga = std::make_shared<GoogleAnalytics>(main->env.analyticsSink);
        main->sounds = std::make_shared<Sounds>(*main);
        clock.advance(0.01);
        return *main;
    }

    // How often the backend was asked to play a file (the built-in effects live in sfx/builtin/).
    int plays(const std::string& path) const {
        int n = 0;
        for (const auto& e : sound.events())
            if (e.what == "play" && e.path == path) ++n;
        return n;
    }

    void advance(double seconds) { clock.advance(seconds); }

    // Runs the clock in small steps until the condition holds or the time is up; answers the condition.
    template <class Cond>
    bool runUntil(Cond cond, double maxSeconds, double step = 0.05) {
        for (double t = 0; t <= maxSeconds; t += step) {
            if (cond()) return true;
            clock.advance(step);
        }
        return cond();
    }

    // Presses (pointer down, then up) at the centre of a node on the stage.
    void press(rt::DisplayObject& node) {
        rt::Rect b = node.boundsIn(&stage);
        double x = b.x + b.w / 2, y = b.y + b.h / 2;
        stage.pointerDown(x, y);
        stage.pointerUp(x, y);
    }
    // Pointer down only, at a stage point.
    void pressAt(double x, double y) {
        stage.pointerDown(x, y);
        stage.pointerUp(x, y);
    }

    // The stage point of a node's centre.
    rt::Point centreOf(rt::DisplayObject& node) {
        rt::Rect b = node.boundsIn(&stage);
        return {b.x + b.w / 2, b.y + b.h / 2};
    }

    Setup setup_;
    std::unique_ptr<rt::VirtualClock> ownClock_;
    rt::VirtualClock& clock;
    rt::Scheduler sched;
    rt::Stage stage;
    rt::TestFileLoader files;
    rt::DiskFileLoader assetFiles;
    rt::FilePictureLoader filePictures;
    rt::TestPictureLoader testPictures;
    rt::RecordingSoundBackend sound;
    rt::TestHttpClient http;  // every server request; the test settles them
    rt::Config config;
    std::string dataDir;
    bool ownsDataDir_ = false;

    std::shared_ptr<Main> main;
    int exitCalls = 0;
    int restartCalls = 0;
    std::vector<std::string> openedUrls;
    std::vector<std::string> analytics;  // every analytics call, "operation:arguments"
    std::vector<std::string> windowTitles;
    struct Placement { double x, y, w, h; };
    std::vector<Placement> placements;
};

}  // namespace kvtest
