/*
 * Builds the object graph a test runs against, with time, file loading and sound output replaced
 * by doubles that the test steers. The Client constructor passes those doubles to Main through
 * AppEnv and then adds Jux, CONST and the two ciphers. The store and the catalogue are left out
 * until openStore and loadCards are called, so a test can prepare the file or the text first.
 * seedStore and storedText go past SO with SQLite connections of their own, which lets a test set
 * up or check the file itself.
 */
#pragma once
// A client's core services on a virtual clock, with a store in a fresh folder of its own.
#include "core/AppXML.hpp"
#include "core/CONST.hpp"
#include "core/CryptoCode.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"
#include "core/Sounds.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Config.hpp"
#include "runtime/FileLoader.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/SoundBackend.hpp"
#include "support/TextFiles.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kvtest {

// A folder removed at the end of the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info ? info->test_suite_name() : "t") + "_" + (info ? info->name() : "t");
        // Parameterised test names contain slashes, which would turn into subfolders. The cast
        // matters because isalnum is undefined for negative char values.
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        // The process id separates parallel runs, and the object's address separates two folders
        // that exist at once within one test.
        path = std::filesystem::temp_directory_path() / ("kvcore_" + std::to_string(getpid()) + "_" + name + "_" +
                                                       std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The overload with an error code does not throw for a file system error, which in a
        // destructor would end the whole run.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& n) const { return (path / n).string(); }
};

// Writes raw rows (key, JSON text) into a store file, as an earlier run would have left them.
inline void seedStore(const std::string& file, const std::vector<std::pair<std::string, std::string>>& rows) {
    sqlite3* db = nullptr;
    // ASSERT_EQ returns from the function on failure, so seedStore has to stay void.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL)",
                 nullptr, nullptr, nullptr);
    for (auto& [k, v] : rows) {
        sqlite3_stmt* st = nullptr;
        // With two rows of the same key, the later one replaces the earlier.
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv VALUES (?1, 'json', ?2)", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, v.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

// The value text a store file holds under a key, read by another connection ("" when absent).
inline std::string storedText(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::string out;
    // Read-only mode creates no file, so asking about a store that was never written leaves the
    // folder as it was and gives "".
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Member order matters: sched is built from clock and files from sched. main comes last and is
// therefore destroyed first, before the folder and the doubles whose addresses it was given.
struct Client {
    rt::VirtualClock clock;
    rt::Scheduler sched{clock};
    rt::TestFileLoader files{sched};
    rt::RecordingSoundBackend sound;
    rt::Config config;
    TempDir dir;
    std::shared_ptr<Main> main;

    // osLanguage "pl" or "en"; platform "win", "and" or "ios".
    explicit Client(const std::string& osLanguage = "pl", const std::string& platform = "win", uint64_t seed = 7) {
        std::string err;
        EXPECT_TRUE(config.loadFile(KV_CONFIG_FILE, &err)) << err;
        AppEnv env;
        env.clock = &clock;
        env.sched = &sched;
        env.files = &files;
        env.sound = &sound;
        env.config = &config;
        env.platformText = platform == "win" ? "WIN 10" : platform == "ios" ? "IOS 17" : "AND 14";
        env.osLanguage = osLanguage;
        env.dataDir = dir.path.string();
        env.randomSeed = seed;
        main = std::make_shared<Main>(env, Main::Options{false});
        main->isWin = platform == "win";
        main->isIOS = platform == "ios";
        main->os = platform;
        main->lngOS = osLanguage == "pl" ? 1 : 2;
        main->jux = std::make_shared<Jux>(clock, seed);
        main->constants = std::make_shared<CONST>(&config, *main->jux);
        auto ciphers = CryptoCode::fromConfig(config);
        EXPECT_TRUE(ciphers.problem.empty()) << ciphers.problem;
        main->cc = ciphers.store;
        main->ccNew = ciphers.server;
    }
    ~Client() {
        if (main) {
            // These three were built from *main, so they are let go while Main still exists, the
            // latest built first.
            main->sounds.reset();
            main->appXML.reset();
            main->so.reset();
        }
    }
    std::string storeFile() const { return dir.file("baza"); }
    SO& openStore() {
        // make_shared runs before the assignment, so without this reset the old SO would still
        // exist while the new one is being built on the same folder.
        main->so.reset();
        main->so = std::make_shared<SO>(*main);
        return *main->so;
    }
    // Loads the catalogue from the given text (the shipped file by default) and lets it arrive.
    AppXML& loadCards(const std::string& xml = shippedCardsXml()) {
        // The text must be in place before AppXML is built. The small step of the clock then lets
        // the load finish, so the returned catalogue is ready to use.
        files.provideText(AppXML::kFile, xml);
        main->appXML = std::make_shared<AppXML>(*main);
        clock.advance(0.01);
        return *main->appXML;
    }
};

} // namespace kvtest
