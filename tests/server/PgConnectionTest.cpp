// What the PostgreSQL connection does with texts before the server sees them: the address as
// logged keeps no password, and "?" parameters become numbered ones outside quoted texts.
#include "PgConnection.hpp"

#include <gtest/gtest.h>

namespace {

using kvserver::PgConnection;

TEST(PgConnection, TheLoggedAddressKeepsNoPassword) {
    const struct {
        const char* address;
        const char* logged;
    } cases[] = {
        {"postgresql://kolvena:s3cr%21t@db.example:5433/games", "postgresql://kolvena@db.example:5433/games"},
        {"postgresql://kolvena@db.example/games?password=s3cr%21t&sslmode=require", "postgresql://kolvena@db.example/games"},
        {"postgres://db.example/games", "postgresql://db.example/games"},
        {"postgresql://%zz", "postgresql://(unreadable address)"},
    };
    for (const auto& c : cases) {
        const std::string logged = PgConnection::describe(c.address);
        EXPECT_EQ(logged, c.logged) << c.address;
        EXPECT_EQ(logged.find("s3cr"), std::string::npos);
    }
}

TEST(PgConnection, ParametersAreNumberedOutsideQuotedTexts) {
    EXPECT_EQ(PgConnection::numberedParameters("SELECT a FROM t WHERE b = ? AND c = '?' AND d = ?"),
              "SELECT a FROM t WHERE b = $1 AND c = '?' AND d = $2");
    EXPECT_EQ(PgConnection::numberedParameters("SELECT 1"), "SELECT 1");
}

} // namespace
