#include "app/AppShell.hpp"
#include "core/CONST.hpp"
#include "platform/TempDir.hpp"
#include "runtime/AppLoop.hpp"
#include "runtime/BitmapData.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Config.hpp"
#include "runtime/CurlHttpClient.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Stage.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sys/wait.h>

namespace {

rt::Bytes readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return rt::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

AppOptions headless(const TempDir& dir, double seconds) {
    AppOptions o;
    o.headless = true;
    o.runFor = seconds;
    o.screenshot = dir.file("shot.png");
    o.dataDir = dir.file("player1");
    return o;
}

AppPaths paths(const TempDir& dir) { return AppPaths{dir.file("assets"), KV_CONFIG_FILE}; }

TEST(HeadlessRun, RunsVirtualTimeAndWritesTheFrame) {
    TempDir dir;
    std::string error;
    auto app = AppShell::create(headless(dir, 3.0), paths(dir), &error);
    ASSERT_TRUE(app) << error;
    AppEnv env = app->env();
    ASSERT_TRUE(env.clock && env.sched && env.stage && env.files && env.pictures && env.sound && env.config);
    EXPECT_EQ(env.platformText.find("WIN"), 0u);
    EXPECT_EQ(env.dataDir, dir.file("player1"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("player1")));

    app->stage().addChild(std::make_shared<rt::Clip>());
    std::vector<double> ran;
    int tag = 0;
    for (double t : {0.0, 1.0, 2.99, 3.01}) env.sched->schedule(&tag, "probe", t, [&ran, t] { ran.push_back(t); });
    EXPECT_EQ(app->run(), 0);

    EXPECT_EQ(ran, (std::vector<double>{0.0, 1.0, 2.99}));
    EXPECT_NEAR(env.clock->now(), 3.0, 1e-9);
    auto shot = rt::BitmapData::decode(readAll(dir.file("shot.png")));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 768);
    EXPECT_EQ(shot->height(), 1024);
    EXPECT_EQ(shot->pixel(5, 5), 0xFF000000u | AppShell::kBackground);
}

TEST(HeadlessRun, PhoneVariantUsesItsWindowAsTheScreen) {
    TempDir dir;
    AppOptions o = headless(dir, 0.0);
    o.platform = "and";
    o.lang = "pl";
    o.windowWidth = 540;
    o.windowHeight = 960;
    o.server = "http://127.0.0.1:9999/";
    std::string error;
    auto app = AppShell::create(o, paths(dir), &error);
    ASSERT_TRUE(app) << error;
    const AppEnv env = app->env();
    EXPECT_EQ(env.platformText.find("AND"), 0u);
    EXPECT_EQ(env.osLanguage, "pl");
    EXPECT_EQ(env.screenWidth, 540);
    EXPECT_EQ(env.screenHeight, 960);
    EXPECT_EQ(env.config->get(CONST::kServerAddressKey), "http://127.0.0.1:9999/");
    EXPECT_EQ(app->run(), 0);
    auto shot = rt::BitmapData::decode(readAll(dir.file("shot.png")));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 540);
    EXPECT_EQ(shot->height(), 960);
}

TEST(HeadlessRun, TheGameEndingTheAppStopsTheRun) {
    TempDir dir;
    std::string error;
    auto app = AppShell::create(headless(dir, 100.0), paths(dir), &error);
    ASSERT_TRUE(app) << error;
    AppEnv env = app->env();
    int tag = 0;
    env.sched->schedule(&tag, "quit", 1.0, env.exitApp);
    EXPECT_EQ(app->run(), 0);
    EXPECT_LT(env.clock->now(), 1.1);
    EXPECT_TRUE(app->loop().quitRequested());
}

TEST(HeadlessRun, WindowPlacementResizesTheHeadlessFrame) {
    TempDir dir;
    std::string error;
    auto app = AppShell::create(headless(dir, 0.0), paths(dir), &error);
    ASSERT_TRUE(app) << error;
    AppEnv env = app->env();
    env.placeWindow(446.2, 64, 473.7, 640);
    EXPECT_EQ(app->run(), 0);
    auto shot = rt::BitmapData::decode(readAll(dir.file("shot.png")));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 474);
    EXPECT_EQ(shot->height(), 640);
}

TEST(HeadlessRun, AnUnwritableScreenshotIsAnError) {
    TempDir dir;
    AppOptions o = headless(dir, 0.0);
    o.screenshot = dir.file("no/such/folder/shot.png");
    std::string error;
    auto app = AppShell::create(o, paths(dir), &error);
    ASSERT_TRUE(app) << error;
    EXPECT_NE(app->run(), 0);
}

TEST(HeadlessRun, TheServerCaFileSettingReachesTheHttpClient) {
    TempDir dir;
    std::string error;
    {
        auto app = AppShell::create(headless(dir, 0.0), paths(dir), &error);
        ASSERT_TRUE(app) << error;
        auto* curl = dynamic_cast<rt::CurlHttpClient*>(app->env().http);
        ASSERT_TRUE(curl);
        EXPECT_EQ(curl->trustedAuthorities(), "") << "the system's authorities alone";
    }
    ::setenv("KOLVENA_SERVERCAFILE", dir.file("host-ca.crt").c_str(), 1);
    auto app = AppShell::create(headless(dir, 0.0), paths(dir), &error);
    ::unsetenv("KOLVENA_SERVERCAFILE");
    ASSERT_TRUE(app) << error;
    auto* curl = dynamic_cast<rt::CurlHttpClient*>(app->env().http);
    ASSERT_TRUE(curl);
    EXPECT_EQ(curl->trustedAuthorities(), dir.file("host-ca.crt"));
}

// ---------------------------------------------------------------- the kolvena program itself

// The program of this build folder (the asset folder lies beside it).
std::string programPath() { return (std::filesystem::path(KV_ASSET_DIR).parent_path() / "kolvena").string(); }

int runProgram(const std::string& args) {
    const int rc = std::system(("'" + programPath() + "' " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class KolvenaProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(programPath()))
            GTEST_SKIP() << "kolvena is not built in this build folder";
    }
};

TEST_F(KolvenaProgram, HeadlessRunWritesAPng) {
    TempDir dir;
    const std::string shot = dir.file("frame.png");
    EXPECT_EQ(runProgram("--headless --run-for 0.5 --window 600x800 --screenshot '" + shot + "' --data-dir '" +
                         dir.file("p") + "'"),
              0);
    auto pic = rt::BitmapData::decode(readAll(shot));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 600);
    EXPECT_EQ(pic->height(), 800);
}

TEST_F(KolvenaProgram, BadOptionsExitWithTwoAndHelpWithZero) {
    EXPECT_EQ(runProgram("--no-such-option"), 2);
    EXPECT_EQ(runProgram("--window 12"), 2);
    EXPECT_EQ(runProgram("--help"), 0);
}

}  // namespace
