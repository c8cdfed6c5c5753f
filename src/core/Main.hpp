#pragma once
#include "core/AppEnv.hpp"
#include "runtime/Clip.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class SO;
class Sounds;
class AppXML;
class MegaphoneTexts;
class CryptoCode;
class CONST;
class Jux;
class ServerData;
class ServerFunctions;
class GameConnect;
class AdsAdMob;
class GoogleAnalytics;
class MobileGameServices;
class PushMsg;
class RateBox;
class ShareIt;
class Bzzz;
class McHome;
class McBg;
class McDecks;
class McDeckEdit;
class McSzalikEdit;
class McGame;
class BattleLink;
class McGameSettings;
class McVoices;
class McGameResult;
class McTutorial;
class McInfo;
class McKeys;
class McDesc;
class McSS;
class McToast;
class McWarning;
namespace sim {
class SimDevice;
}

// The application object: the root clip of one client. It owns every service and screen (built
// once by the start-up chain and kept for the run) and the device facts.
class Main : public rt::Clip {
public:
    struct Options {
        bool autoStart = true;  // run the start-up chain once on the stage; tests may build parts by hand
    };
    explicit Main(AppEnv env);
    Main(AppEnv env, Options opt);
    ~Main() override;

    AppEnv env;  // runtime services and device facts of this client
    // The phone's device services (the phone variants only; null on the desktop). Declared before the
    // services so that it outlives them.
    std::shared_ptr<sim::SimDevice> device;

    // Services (shared_ptr so that this header needs no complete types)
    std::shared_ptr<CONST> constants;  // settings and rule tables of this client
    std::shared_ptr<Jux> jux;          // time base and random source of this client
    std::shared_ptr<SO> so;
    std::shared_ptr<Sounds> sounds;
    std::shared_ptr<AppXML> appXML;
    std::shared_ptr<MegaphoneTexts> megaphoneTexts;  // the words of the megaphone's clouds
    std::shared_ptr<ServerData> sd;
    std::shared_ptr<ServerFunctions> sf;
    std::shared_ptr<GameConnect> gameConnect;
    std::shared_ptr<AdsAdMob> adMob;
    std::shared_ptr<GoogleAnalytics> ga;
    std::shared_ptr<MobileGameServices> gs;
    std::shared_ptr<PushMsg> pm;
    std::shared_ptr<RateBox> rb;
    std::shared_ptr<ShareIt> share;
    std::shared_ptr<Bzzz> bzzz;
    std::shared_ptr<CryptoCode> cc;
    std::shared_ptr<CryptoCode> ccNew;

    // Screens (display clips; null until step 8 builds them)
    std::shared_ptr<McHome> home_mc;
    std::shared_ptr<McBg> bg_mc;
    std::shared_ptr<McDecks> decks_mc;
    std::shared_ptr<McDeckEdit> deckEdit_mc;
    std::shared_ptr<McSzalikEdit> avatarEdit_mc;
    std::shared_ptr<McGame> game_mc;
    std::shared_ptr<BattleLink> battle;  // the battle screen as the network side reaches it (after game_mc: goes first)
    std::shared_ptr<McGameSettings> gameSettings_mc;
    std::shared_ptr<McVoices> voices_mc;
    std::shared_ptr<McGameResult> gr_mc;
    std::shared_ptr<McTutorial> tutorial_mc;
    std::shared_ptr<McInfo> info_mc;
    std::shared_ptr<McKeys> keys_mc;
    std::shared_ptr<McDesc> desc_mc;
    std::shared_ptr<McSS> ss_mc;
    std::shared_ptr<McToast> toast_mc;
    std::shared_ptr<rt::Clip> splashscreen_mc;
    std::shared_ptr<McWarning> warning_mc;
    std::shared_ptr<rt::DisplayObject> blackFrame_mc;  // the black frame (desktop) or side bars

    // Device facts
    std::string os;      // "win", "ios" or "and"
    bool isWin = false;
    bool isIOS = false;
    unsigned lngOS = 2;
    unsigned lng = 2;
    std::string appVer = "1.8.2";
    unsigned initStep = 0;
    bool isActive = false;
    int noScaleWidth = 768, noScaleHeight = 1024;
    int heightMod = 0, yBottom = 1024;
    double dif169 = 0.0;

    // Shortcuts to the runtime of this client.
    rt::Scheduler& sched() const { return *env.sched; }
    rt::Stage& stageRef() const { return *env.stage; }
    // A new piece's seed for its looks (the hit marker's), counted per client so that a
    // client's pictures repeat from run to run.
    uint32_t nextPieceLookSeed() { return ++pieceLooks_ * 2654435761u; }

    void nextInit();
    void setFPS(const std::string& mode);
    void sQuality(bool isLow = false);
    void onActivate();
    void onDeactivate();
    void quitMessage();
    void quit();
    void backPress();
    std::string deviceID() const;
    // Every set of the store's credit total is posted to the server through `sf` (once both exist).
    void postCreditsToServer();
    void none() {}

    // The player's language: the store's `lng` once it is open, else the OS language.
    unsigned playerLng() const;
    // The window title and the splash follow the player's language (the store's, else the OS's).
    void showPlayerLanguage();
    // Plays an effect through the audio service once it exists.
    void playSound(const std::string& name);
    // Shows why the start-up cannot go on, on the splash picture.
    void showStartupProblem(const std::string& text);
    const std::string& startupProblem() const;

    bool isRunInBg() const;
    bool quitOnDeactivate() const;
    bool keepsScreenAwake() const;

    // Screen metrics from the screen's pixels (W x H; the desktop uses the design size).
    struct Metrics {
        int noScaleWidth, noScaleHeight, heightMod, yBottom;
        double dif169;
    };
    static Metrics screenMetrics(bool isWin, int screenW, int screenH);
    // Where the desktop window goes: centred, and on a screen under 1200 pixels high sized to it.
    struct WindowRect {
        double x, y, width, height;
    };
    static WindowRect windowPlacement(int screenW, int screenH, int windowW, int windowH, int noScaleW,
                                      int noScaleH);

    // Scheduler keys of this class.
    static constexpr const char* kNextInit = "nextInit";
    static constexpr const char* kQuit = "quit";
    static constexpr const char* kDropWarning = "dropWarning";
    static constexpr double kBackgroundQuit = 150.0;
    static constexpr double kAfterServerData = 2.5;
    static constexpr double kAfterSounds = 0.1;
    static constexpr double kAfterScreens = 0.5;

protected:
    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    void runStep(unsigned step);
    void subscribeKeys();
    void buildScreens();

    struct Private;
    std::unique_ptr<Private> p_;
    uint32_t pieceLooks_ = 0;
};
