// The kolvena-server executable on a free loopback port: every operation over HTTP, refusals and
// their log lines, size bounds, a clean stop on SIGTERM and nothing lost across SIGKILL.
#include "ServerTestSupport.hpp"
#include "support/ServerProcess.hpp"
#include "support/TestDir.hpp"

#include "runtime/Config.hpp"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kvtest::Form;
using kvtest::ServerProcess;
using nlohmann::json;

// Each test gets a directory and a server process of its own. The helpers stack up: post() sends
// one HTTP request, op() adds the counter and checks the echo, and the named calls below build on
// op(). The cipher comes from KV_CONFIG_FILE, so replies decrypt here only while the server runs
// with the same key.
class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = kvtest::freshTestDir("kv-server");
        rt::Config config;
        // A failed ASSERT leaves SetUp and skips the test body, but TearDown still runs, so it has
        // to cope with a server that was not created.
        ASSERT_TRUE(config.loadFile(KV_CONFIG_FILE));
        cipher = CryptoCode::fromConfig(config).server;
        server = std::make_unique<ServerProcess>((dir / "server.db").string(), (dir / "server.log").string());
        // start() gives the port the server listens on; anything not above 0 means it did not come
        // up, and its log is then printed.
        ASSERT_GT(server->start(), 0) << server->log();
    }
    void TearDown() override {
        // The server object goes before the directory, because its database and log files lie in
        // there.
        server.reset();
        std::filesystem::remove_all(dir);
    }

    struct Answer {
        // Stays 0 when no HTTP reply arrived, which matches no status the tests expect.
        int status = 0;
        std::string body;
        json j;
    };
    Answer post(const std::string& path, const std::string& body,
                const std::string& type = "application/x-www-form-urlencoded") {
        // A new client for each request takes the port afresh, so the helpers go on working after
        // a test has restarted the server.
        httplib::Client cli("127.0.0.1", server->port());
        cli.set_connection_timeout(2, 0);
        cli.set_read_timeout(5, 0);
        auto res = cli.Post(path.c_str(), body, type.c_str());
        Answer a;
        if (!res) return a;
        a.status = res->status;
        a.body = res->body;
        // With exceptions off, a body that is not JSON gives a discarded value instead of a throw;
        // the encrypted reply of serverData.php comes through here too.
        a.j = json::parse(a.body, nullptr, false);
        return a;
    }
    // The form is taken by value, so the stamp never reaches the caller's copy. The counter is
    // raised before use: the first request carries 1766000000001, and the reply must echo that
    // number and the operation name.
    json op(const std::string& name, Form f) {
        f["controlNr"] = std::to_string(++controlNr);
        Answer a = post("/" + name + ".php", kvtest::formEncode(f));
        EXPECT_EQ(a.status, 200) << name << " " << a.body;
        EXPECT_EQ(a.j.value("token", ""), name);
        EXPECT_EQ(a.j.value("controlNr", int64_t{0}), controlNr);
        return a.j;
    }
    std::string enc(const std::string& s) { return cipher->encrypt(s); }
    // Sending "clear" as the sId makes the server hand out a code, which the reply carries back in
    // the same field.
    std::string newPlayer() {
        return op("getCheckSID", {{"ewld", enc("exp,0,win,0,lose,0,draw,0")}, {"sId", "clear"}, {"appVer", "1.8.2"},
                                  {"os", "win"}, {"lng", "1"}, {"deviceID", "id1"}, {"hours", "9"}})
            .value("sId", "");
    }
    // gameId 0 goes with a search, before the player has a game; a host waiting for a guest passes
    // the id it was given.
    json poll(const std::string& sId, const std::string& status, int64_t gameId = 0) {
        return op("createConnection", {{"sId", sId}, {"status", status}, {"gameId", std::to_string(gameId)},
                                       {"joinPrivNr", "0"}, {"appVer", "1.8.2"}, {"os", "win"}, {"lng", "1"},
                                       {"deviceID", "id1"}, {"exp", "0"}, {"sendNotify", "0"}, {"forceHost", "0"}});
    }
    // confirmData is the encrypted text followed directly by the game id: "am,33,y" in game 12
    // encrypts "am,33,y12".
    json save(const std::string& sId, int64_t id, unsigned nr, const std::string& text) {
        return op("saveAction", {{"nr", std::to_string(nr)}, {"sId", sId}, {"gameId", std::to_string(id)},
                                 {"userData", text}, {"confirmData", enc(text + std::to_string(id))}});
    }
    // Here the confirmation joins number, player code and game id without separators: action 1,
    // player ABC234 and game 12 give "1ABC23412".
    json check(const std::string& sId, int64_t id, unsigned nr) {
        return op("checkActions", {{"nr", std::to_string(nr)}, {"sId", sId}, {"status", "gReady"},
                                   {"gameId", std::to_string(id)}, {"isLeague", "1"},
                                   {"confirmData", enc(std::to_string(nr) + sId + std::to_string(id))}});
    }
    int refusedLines() const {
        const std::string log = server->log();
        int n = 0;
        std::istringstream lines(log);
        // rfind() from position 0 can match only at the start of the line, so the same words
        // further along a line are not counted.
        for (std::string line; std::getline(lines, line);) n += line.rfind("kolvena-server: refused ", 0) == 0;
        return n;
    }

    std::filesystem::path dir;
    std::shared_ptr<CryptoCode> cipher;
    std::unique_ptr<ServerProcess> server;
    // Kept by the fixture and not by the server, so the numbers go on rising across a restart
    // within one test.
    int64_t controlNr = 1'766'000'000'000;
};

TEST_F(ServerProcessTest, PlaysADuelOverHttp) {
    // This operation has each field encrypted and answers with ciphertext instead of a JSON echo,
    // so it goes through post() and not op().
    const Answer boot = post("/serverData.php", kvtest::formEncode({{"os", enc("win")}, {"lng", enc("1")},
                                                                    {"appVer", enc("1.8.2")}, {"forConfirm", enc("a1m")}}));
    ASSERT_EQ(boot.status, 200);
    EXPECT_EQ(cipher->decrypt(boot.body), server->baseAddress() + "||5#5#5#65#2||ok");

    const std::string a = newPlayer(), b = newPlayer();
    // The order matters: the first search opens a game and yields its id, the second search joins
    // it as guest, and only then does the waiting host read hReady.
    const int64_t id = poll(a, "search").value("gameId", int64_t{0});
    EXPECT_EQ(poll(b, "search").value("status", ""), "gReady");
    EXPECT_EQ(poll(a, "hWait", id).value("status", ""), "hReady");
    EXPECT_EQ(save(a, id, 1, "am,33,y").value("action", ""), "am,33,y");
    // The reply repeats the stored text; the letter Ć shows that UTF-8 passes unchanged through
    // form encoding, storage and JSON.
    EXPECT_EQ(save(a, id, 2, "ac|a1,b2|1,2,3,4,Ćma").value("action", ""), "ac|a1,b2|1,2,3,4,Ćma");
    const json got = check(b, id, 1);
    // Both actions come back in one string joined by '#', counted from the number that was asked
    // for.
    EXPECT_EQ(got.value("enemyActions", ""), "am,33,y#ac|a1,b2|1,2,3,4,Ćma");
    EXPECT_EQ(got.value("firstEnemyActionNr", 0), 1);
    EXPECT_EQ(refusedLines(), 0) << server->log();
}

TEST_F(ServerProcessTest, RefusesHostileRequestsWithOneLogLineEach) {
    const std::string a = newPlayer();
    struct Bad {
        std::string path, body, type;
        int status;
    };
    // In order: a form without fields such as ewld, an amount that decodes to "1'; DROP TABLE
    // players", a wrong content type, two unknown paths, and a body of 5 + 20480 bytes, beyond the
    // 16384 allowed by default.
    const std::vector<Bad> cases = {
        {"/getCheckSID.php", "sId=clear&controlNr=1", "application/x-www-form-urlencoded", 400},
        {"/saveV4VC.php", "sId=" + a + "&amount=1%27%3B+DROP+TABLE+players&controlNr=2", "application/x-www-form-urlencoded", 400},
        {"/saveV4VC.php", "sId=" + a + "&amount=5&controlNr=3", "application/json", 415},
        {"/../etc/passwd.php", "a=1", "application/x-www-form-urlencoded", 404},
        {"/nothing.php", "a=1", "application/x-www-form-urlencoded", 404},
        {"/saveAction.php", "nr=1&" + std::string(20 * 1024, 'x'), "application/x-www-form-urlencoded", 413},
    };
    for (const auto& c : cases) EXPECT_EQ(post(c.path, c.body, c.type).status, c.status) << c.path;
    // the server writes its log line once the reply is out: wait for it, 2 s at most
    for (int i = 0; i < 200 && refusedLines() < static_cast<int>(cases.size()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Equality also catches a request that logged two lines, not just one that logged none.
    EXPECT_EQ(refusedLines(), static_cast<int>(cases.size())) << server->log();
    EXPECT_EQ(server->log().find(a), std::string::npos) << "player codes are not logged";
    // and the server still serves
    EXPECT_EQ(op("saveV4VC", {{"sId", a}, {"amount", "7"}}).value("token", ""), "saveV4VC");
}

TEST_F(ServerProcessTest, StopsCleanlyOnSigtermAndLosesNothingToSigkill) {
    const std::string a = newPlayer(), b = newPlayer();
    const int64_t id = poll(a, "search").value("gameId", int64_t{0});
    // Without this search b would not be the guest of the game, and the check at the end would
    // have no opponent's actions to return.
    poll(b, "search");
    save(a, id, 1, "am,66,n");
    // An exit status of 0 means the server handled the signal and ended by itself.
    EXPECT_EQ(server->kill(SIGTERM), 0);

    // The same object starts again on the same database file, which is how the game outlives the
    // process.
    ASSERT_GT(server->start(), 0) << server->log();
    save(a, id, 2, "ac|a1|1,1,1,1,X");
    // Death by a signal is reported as 128 plus its number, so 137 here. The reply to the second
    // save has already arrived, so that action must be in the database by now.
    EXPECT_EQ(server->kill(SIGKILL), 128 + SIGKILL);

    ASSERT_GT(server->start(), 0) << server->log();
    // Action 1 was saved before the SIGTERM and action 2 before the SIGKILL; the third process
    // returns them as one unbroken run.
    EXPECT_EQ(check(b, id, 1).value("enemyActions", ""), "am,66,n#ac|a1|1,1,1,1,X");
    EXPECT_EQ(poll(a, "hWait", id).value("status", ""), "hReady");
}

TEST(ServerCommandLine, TheCipherKeyFollowsItsEnvironmentOverride) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("kv-server-env-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("KOLVENA_CIPHERSERVERKEY", "Other#Ky", 1);
    ServerProcess server((dir / "s.db").string(), (dir / "s.log").string());
    // The server has to be started while the variable is set, because a process gets its
    // environment at its start. The variable is removed before the port is checked, so a failed
    // start does not leave it to later tests.
    const int port = server.start();
    ::unsetenv("KOLVENA_CIPHERSERVERKEY");
    ASSERT_GT(port, 0) << server.log();
    // Built straight from the overriding value: the reply below decrypts to the expected text only
    // if the server took the same key.
    const CryptoCode key("Other#Ky");
    httplib::Client cli("127.0.0.1", port);
    auto res = cli.Post("/serverData.php",
                        kvtest::formEncode({{"os", key.encrypt("win")}, {"lng", key.encrypt("1")},
                                            {"appVer", key.encrypt("1.8.2")}, {"forConfirm", key.encrypt("x")}}),
                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(key.decrypt(res->body), server.baseAddress() + "||5#5#5#65#2||ok");
    EXPECT_EQ(server.kill(SIGTERM), 0);
    std::filesystem::remove_all(dir);
}

TEST(ServerCommandLine, HelpBadOptionsAndMissingSettings) {
    // Gives the exit status of a run that ended normally and -1 for one that did not, so a crash
    // matches none of the expected codes.
    auto run = [](const std::string& args) {
        const int rc = std::system((std::string(ServerProcess::kDefaultBinary) + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    EXPECT_EQ(run("--help"), 0);
    // 2 stands for a command line that was refused, here a port above 65535 and then an unknown
    // option.
    EXPECT_EQ(run("--port 70000"), 2);
    EXPECT_EQ(run("--frobnicate 1"), 2);
    // The options are well formed, so this run gets past them and ends with 1 over the settings
    // file that is not there.
    EXPECT_EQ(run("--config /nonexistent/settings.json --db /tmp/kv-never.db --port 0"), 1);
}

} // namespace
