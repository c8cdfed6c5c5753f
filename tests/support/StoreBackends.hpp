#pragma once
// Tests that run on both storage backends: SQLite, and PostgreSQL on the program's throwaway
// cluster (skipped, with the reason, where PostgreSQL's programs are missing; a failure instead
// when KV_REQUIRE_POSTGRES is set, as the test command sets it).
#include "support/PgCluster.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kvtest {

enum class Backend { Sqlite, Postgres };

inline bool postgresRequired() {
    const char* v = std::getenv("KV_REQUIRE_POSTGRES");
    return v && *v && std::string(v) != "0";
}

// Skips the running test for `why`, or fails it where PostgreSQL is required.
#define KV_SKIP_WITHOUT_POSTGRES(why)                                             \
    do {                                                                          \
        if (kvtest::postgresRequired()) FAIL() << "PostgreSQL is required: " << (why); \
        GTEST_SKIP() << (why);                                                    \
    } while (0)

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// A fresh database of `backend`: `sqlite` for SQLite (a file or ":memory:"), a new database on the
// cluster for PostgreSQL. When there is none, `sqlite` stands in and `skip` tells why.
inline std::string testDatabase(Backend backend, const std::string& sqlite, std::string& skip) {
    if (backend == Backend::Sqlite) return sqlite;
    PgCluster* cluster = PgCluster::shared(&skip);
    if (!cluster) return sqlite;
    const std::string address = cluster->freshDatabase();
    if (address.empty()) skip = "cannot make a database on the PostgreSQL cluster: " + cluster->log();
    return address.empty() ? sqlite : address;
}

// A test fixture on one backend; database() is a fresh database for the test.
class BackendTest : public ::testing::TestWithParam<Backend> {
protected:
    explicit BackendTest(const std::string& sqlite = ":memory:") : database_(testDatabase(GetParam(), sqlite, skip_)) {}
    void SetUp() override {
        if (!skip_.empty()) KV_SKIP_WITHOUT_POSTGRES(skip_);
    }
    const std::string& database() const { return database_; }
    bool postgres() const { return GetParam() == Backend::Postgres; }

private:
    std::string skip_;
    std::string database_;
};

}  // namespace kvtest

#define KV_ON_BOTH_BACKENDS(Suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(kvtest::Backend::Sqlite, kvtest::Backend::Postgres), \
                             kvtest::backendName)
