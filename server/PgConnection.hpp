#pragma once
// One PostgreSQL connection through libpq: statements prepared once per connection ("?" becomes
// "$n"), parameters sent apart from the text, results read as text. Used by one thread at a time.
// A reading transaction runs its statements on their own (each sees the latest committed state),
// as does a single write; a writing one is a READ COMMITTED transaction block, its decisions held
// by the rows it locks.
#include "SqlConnection.hpp"

#include <map>
#include <string>

struct pg_conn;

namespace kvserver {

class PgConnection final : public SqlConnection {
public:
    // Throws StoreError when the server cannot be reached.
    explicit PgConnection(const std::string& address);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    void begin(Access access) override;
    void commit() override;
    void rollback() noexcept override;
    void run(const SqlStatement& st, std::initializer_list<SqlParam> params, const RowReader& row = {}) override;

    void exec(const std::string& sql);       // statements without parameters (schema)
    int64_t queryInt(const std::string& sql);  // the first column of the first row
    bool usable() const;                     // false once the connection was lost

    // The address without its password, fit for a log line.
    static std::string describe(const std::string& address);
    // "?" parameters as "$1", "$2"... (outside quoted texts)
    static std::string numberedParameters(const char* sql);

private:
    pg_conn* conn_ = nullptr;
    std::map<const SqlStatement*, std::string> prepared_;  // statement name on the server
    bool inBlock_ = false;
};

} // namespace kvserver
