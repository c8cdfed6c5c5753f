// The cost of a real window in one state of the game: the state is reached on the virtual clock
// with the tests' fixtures, then a window opens on the display (a virtual one: see
// bench/window_cost.sh) with the SDL sound backend, and the frame loop runs in real time for a
// while. Printed: the process's CPU share, its wake-ups a second (all threads, and the loop's own
// thread), frames run and drawn, resident memory, and the display server's CPU share when its
// process id is given.
//
//   bench_window STATE [--seconds S] [--warmup S] [--size WxH] [--platform win|and] [--xserver PID]
//                [--minimised]
//   bench_window --prepare DIR   (a player's data folder that has accepted the first-run warning,
//                                 for the real app in bench/window_cost.sh)
//   STATE: intro (the home screen's intro), home (the menu at rest), battle-turn (an own turn
//          where only the timer moves), gave-up (the opponent's give-up dialog over the stopped
//          battle), result (a finished result screen)
#include "battle/BattleFixture.hpp"
#include "result/ResultFixture.hpp"
#include "support/TestClient.hpp"

#include "battle/McGame.hpp"
#include "core/McExtImg.hpp"
#include "core/McInfo.hpp"
#include "home/McHome.hpp"
#include "online/McGameResult.hpp"
#include "runtime/AppLoop.hpp"
#include "runtime/FileLoader.hpp"
#include "runtime/SdlSoundBackend.hpp"
#include "runtime/SdlWindow.hpp"

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct Options {
    std::string state;
    double seconds = 10.0;
    double warmup = 2.0;
    int width = 768, height = 1024;
    std::string platform = "WIN 10";
    long xserver = 0;
    bool minimised = false;
};

// Whatever client the state needs, seen as its stage.
struct Scene {
    virtual ~Scene() = default;
    virtual rt::Stage& stage() = 0;
    virtual rt::Scheduler& sched() = 0;
};

template <class Client>
struct Holder final : Scene {
    std::unique_ptr<Client> c;
    std::function<kvtest::TestClient&(Client&)> test;
    rt::Stage& stage() override { return test(*c).stage; }
    rt::Scheduler& sched() override { return test(*c).sched; }
};

std::unique_ptr<Scene> reach(const Options& o, rt::VirtualClock& clock, rt::SoundBackend& sound, std::string& error) {
    if (o.state == "intro" || o.state == "home") {
        kvtest::ClientSetup s;
        s.platform = o.platform;
        s.osLanguage = "en";
        s.sound = &sound;
        s.screenWidth = o.width;
        s.screenHeight = o.height;
        auto h = std::make_unique<Holder<kvtest::TestClient>>();
        h->c = std::make_unique<kvtest::TestClient>(s, &clock);
        h->test = [](kvtest::TestClient& c) -> kvtest::TestClient& { return c; };
        kvtest::TestClient& c = *h->c;
        c.startAtHome();
        if (o.state == "home") {
            c.runUntil([&] { return !c.main->home_mc->isIntroPlaying(); }, 30);
            c.main->home_mc->showHideMenu(true);
            c.advance(3);
            if (!c.main->home_mc->isMenuOpen()) error = "the menu did not open";
        }
        return h;
    }
    if (o.state == "battle-turn" || o.state == "gave-up") {
        kvtest::BattleSetup s;
        s.myTurn = o.state == "battle-turn";
        s.manualPictures = false;
        s.platform = o.platform;
        s.screenWidth = o.width;
        s.screenHeight = o.height;
        s.sound = &sound;
        auto h = std::make_unique<Holder<kvtest::BattleClient>>();
        h->c = std::make_unique<kvtest::BattleClient>(s, &clock);
        h->test = [](kvtest::BattleClient& b) -> kvtest::TestClient& { return b.client; };
        kvtest::BattleClient& b = *h->c;
        b.game().imgBg->imgLoad("content/bg-game.rys");
        b.toPlay();
        b.advance(2);
        if (s.myTurn) b.runUntil([&] { return b.timer().used() > 0.0; }, 10);
        if (o.state == "gave-up") {
            kvtest::putPiece(b.main(), "c3", 9);
            kvtest::putPiece(b.main(), "b6", 5, true);
            b.game().showEnemyGiveUp();
            b.advance(1.5);
            if (!b.main().info_mc->isOpen()) error = "the give-up dialog did not open";
        } else if (!b.timer().visible() || b.timer().used() <= 0.0) {
            error = "the turn timer does not run (shown " + std::to_string(b.timer().visible()) + ", used " +
                    std::to_string(b.timer().used()) + ")";
        }
        return h;
    }
    if (o.state == "result") {
        kvtest::ResultSetup s{o.platform, 2, true, o.width, o.height};
        s.sound = &sound;
        auto h = std::make_unique<Holder<kvtest::ResultClient>>();
        h->c = std::make_unique<kvtest::ResultClient>(s, &clock);
        h->test = [](kvtest::ResultClient& r) -> kvtest::TestClient& { return r.client; };
        kvtest::ResultClient& r = *h->c;
        r.game().imgBg->imgLoad("content/bg-game.rys");
        kvtest::putPiece(r.main(), "c3", 9);
        kvtest::putPiece(r.main(), "d2", 5, true);
        r.advance(0.5);
        r.gc().nrDeck = 0;
        r.gr().show("win", 66, 0);
        r.advance(0.6);
        r.answer("endGame", {{"place", 17}});
        r.advance(8);
        return h;
    }
    error = "unknown state " + o.state;
    return nullptr;
}

double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

long switches(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

// utime + stime of another process, in seconds (0 when it cannot be read).
double processCpu(long pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!pid || !std::getline(f, line)) return 0.0;
    std::istringstream in(line.substr(line.rfind(')') + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

long statusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

double steady() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--seconds" && more) o.seconds = std::atof(argv[++i]);
        else if (a == "--warmup" && more) o.warmup = std::atof(argv[++i]);
        else if (a == "--size" && more) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2) return false;
        } else if (a == "--platform" && more) {
            const std::string p = argv[++i];
            o.platform = p == "and" ? "AND 13" : p == "ios" ? "IOS 17" : "WIN 10";
        } else if (a == "--xserver" && more) o.xserver = std::atol(argv[++i]);
        else if (a == "--minimised") o.minimised = true;
        else if (a[0] != '-' && o.state.empty()) o.state = a;
        else return false;
    }
    return !o.state.empty() && o.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--prepare") {
        kvtest::ClientSetup s;
        s.dataDir = argv[2];
        kvtest::TestClient(s).seedAcceptedWarning();
        return 0;
    }
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bench_window intro|home|battle-turn|gave-up|result [--seconds S] [--warmup S] "
                     "[--size WxH] [--platform win|and] [--xserver PID] [--minimised]\n");
        return 2;
    }
    rt::VirtualClock clock;
    rt::Scheduler loaderSched(clock);
    rt::DiskFileLoader files(loaderSched, KV_ASSET_DIR);
    rt::SdlSoundBackend sound(files);
    std::string error;
    std::unique_ptr<Scene> scene = reach(o, clock, sound, error);
    if (!scene || !error.empty()) {
        std::fprintf(stderr, "bench_window: %s\n", error.c_str());
        return 1;
    }
    auto window = rt::SdlWindow::open(scene->stage(), "bench", o.width, o.height, &error);
    if (!window) {
        std::fprintf(stderr, "bench_window: %s\n", error.c_str());
        return 1;
    }
    rt::AppLoop loop(scene->stage(), scene->sched(), clock);
    loop.setWindow(window.get());
    loop.setSound(&sound);
    loop.runPaced(clock, o.warmup);  // the first frames, whole, and the pictures they load
    // A still state is measured once its sounds (the home music, say) have played out and the
    // sound device has been closed, as a player would find it a minute later.
    const bool still = o.state == "home" || o.state == "gave-up" || o.state == "result";
    for (int i = 0; still && i < 90 && !sound.devicePaused(); ++i) loop.runPaced(clock, 1.0);
    if (o.minimised) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;  // as a window manager reports it
        SDL_PushEvent(&e);
    }

    const long frames0 = loop.framesRun();
    const uint64_t drawn0 = scene->stage().framesDrawn();
    const double cpu0 = cpuSeconds(RUSAGE_SELF), loopCpu0 = cpuSeconds(RUSAGE_THREAD);
    const long sw0 = switches(RUSAGE_SELF), loopSw0 = switches(RUSAGE_THREAD);
    const double x0 = processCpu(o.xserver), t0 = steady();
    loop.runPaced(clock, o.seconds);
    const double t = steady() - t0;
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpu0, loopCpu = cpuSeconds(RUSAGE_THREAD) - loopCpu0;
    const long sw = switches(RUSAGE_SELF) - sw0, loopSw = switches(RUSAGE_THREAD) - loopSw0;
    const double x = processCpu(o.xserver) - x0;

    std::printf("state=%s%s seconds=%.1f output=%s cpu=%.2f%% loop-cpu=%.2f%% wakeups=%.1f/s loop-wakeups=%.1f/s "
                "frames=%ld drawn=%llu rss=%.1fMB xserver-cpu=%.2f%% sound-device=%s\n",
                o.state.c_str(), o.minimised ? "-minimised" : "", t,
                window->output() == rt::SdlWindow::Output::Surface ? "surface" : "renderer", 100.0 * cpu / t,
                100.0 * loopCpu / t, double(sw) / t, double(loopSw) / t, loop.framesRun() - frames0,
                static_cast<unsigned long long>(scene->stage().framesDrawn() - drawn0), statusKb("VmRSS:") / 1024.0,
                o.xserver ? 100.0 * x / t : 0.0, sound.devicePaused() ? "closed" : "open");
    if (std::getenv("KV_BENCH_AREA"))
        for (const rt::Rect& r : scene->stage().lastDrawnArea()) std::printf("area %g %g %g %g\n", r.x, r.y, r.w, r.h);
    window.reset();
    scene.reset();
    return 0;
}
