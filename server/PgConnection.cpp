/*
 * Runs SQL on one PostgreSQL connection through libpq and turns failures into StoreError, marked
 * retryable where running the transaction again may help. Statements written with ? placeholders
 * are renumbered to $1, $2 and so on, prepared on first use and kept by name for the life of the
 * connection. Only a writing transaction opens a block, so commit and rollback do nothing for the
 * other access modes. Parameters and results travel as text, and rows are handed to the caller's
 * reader one by one.
 */
#include "PgConnection.hpp"

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace kvserver {

namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A view of one row, valid only while its result lives. A NULL column comes out as an empty
// string, so i gives 0 for it.
class PgRow final : public SqlRow {
public:
    PgRow(const PGresult* r, int row) : r_(r), row_(row) {}
    int64_t i(int col) const override { return std::strtoll(PQgetvalue(r_, row_, col), nullptr, 10); }
    std::string s(int col) const override {
        return std::string(PQgetvalue(r_, row_, col), static_cast<size_t>(PQgetlength(r_, row_, col)));
    }

private:
    const PGresult* r_;
    int row_;
};

void ignoreNotice(void*, const char*) {}

// A failed statement: a serialization failure or a deadlock is worth running the transaction again.
[[noreturn]] void fail(const PGresult* r, pg_conn* c, const std::string& what) {
    // Without a result the failure lies in the connection or in memory: the text then comes from
    // the connection, and with no code the error is not retryable.
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    std::string msg = r ? PQresultErrorMessage(r) : PQerrorMessage(c);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    throw StoreError("postgresql " + what + (code.empty() ? "" : " (" + code + ")") + ": " + msg,
                     code == "40001" || code == "40P01");
}

void check(const Result& r, pg_conn* c, const std::string& what) {
    const ExecStatusType s = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) fail(r.get(), c, what);
}

} // namespace

PgConnection::PgConnection(const std::string& address) {
    // the address's own settings come last and win
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "kolvena-server", address.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!msg.empty() && msg.back() == '\n') msg.pop_back();
        // libpq wants PQfinish even after a failed connect, and the destructor does not run when
        // the constructor throws.
        PQfinish(conn_);
        conn_ = nullptr;
        throw StoreError("cannot connect to " + describe(address) + ": " + msg);
    }
    PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);
}

PgConnection::~PgConnection() { PQfinish(conn_); }

bool PgConnection::usable() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

// Names the server for messages, leaving out the password.
std::string PgConnection::describe(const std::string& address) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(address.c_str(), &err);
    if (!opts) {
        PQfreemem(err);
        return "postgresql://(unreadable address)";
    }
    std::string user, host, port, db;
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val) continue;
        const std::string k = o->keyword;
        if (k == "user") user = o->val;
        else if (k == "host" || (k == "hostaddr" && host.empty())) host = o->val;
        else if (k == "port") port = o->val;
        else if (k == "dbname") db = o->val;
    }
    PQconninfoFree(opts);
    return "postgresql://" + (user.empty() ? "" : user + "@") + host + (port.empty() ? "" : ":" + port) + "/" + db;
}

// Example: "a = ? AND b = '?'" becomes "a = $1 AND b = '?'". A doubled quote inside a literal
// flips the flag twice and so leaves it right.
std::string PgConnection::numberedParameters(const char* sql) {
    std::string out;
    int n = 0;
    bool quoted = false;
    for (const char* p = sql; *p; ++p) {
        if (*p == '\'') quoted = !quoted;
        if (*p == '?' && !quoted) out += "$" + std::to_string(++n);
        else out.push_back(*p);
    }
    return out;
}

void PgConnection::exec(const std::string& sql) {
    Result r(PQexec(conn_, sql.c_str()));
    check(r, conn_, "statement");
}

int64_t PgConnection::queryInt(const std::string& sql) {
    Result r(PQexec(conn_, sql.c_str()));
    check(r, conn_, "query");
    if (PQntuples(r.get()) < 1 || PQnfields(r.get()) < 1) return 0;
    return std::strtoll(PQgetvalue(r.get(), 0, 0), nullptr, 10);
}

void PgConnection::begin(Access access) {
    if (access != Access::Write) return;  // each statement on its own
    exec("BEGIN");
    inBlock_ = true;
}

void PgConnection::commit() {
    if (!inBlock_) return;
    // Cleared first, so a rollback after a failed COMMIT sends nothing.
    inBlock_ = false;
    exec("COMMIT");
}

void PgConnection::rollback() noexcept {
    if (!inBlock_) return;
    inBlock_ = false;
    // The result is freed unread, so a failed ROLLBACK stays silent.
    PQclear(PQexec(conn_, "ROLLBACK"));
}

void PgConnection::run(const SqlStatement& st, std::initializer_list<SqlParam> params, const RowReader& row) {
    const char* text = st.postgres ? st.postgres : st.sqlite;
    if (!text) return;
    // The cache key is the statement's address, so an SqlStatement must stay in place as long as
    // this connection uses it. With two prepared already, the next is named kv3; a failed prepare
    // stores nothing and leaves its name free.
    auto it = prepared_.find(&st);
    if (it == prepared_.end()) {
        const std::string name = "kv" + std::to_string(prepared_.size() + 1);
        Result r(PQprepare(conn_, name.c_str(), numberedParameters(text).c_str(), 0, nullptr));
        check(r, conn_, "prepare");
        it = prepared_.emplace(&st, name).first;
    }
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const SqlParam& p : params) {
        if (const auto* n = std::get_if<int64_t>(&p)) texts.push_back(std::to_string(*n));
        else texts.emplace_back(std::get<std::string_view>(p));
    }
    // These point into texts, so that vector must be complete first and outlive the call.
    std::vector<const char*> values;
    values.reserve(texts.size());
    for (const auto& t : texts) values.push_back(t.c_str());
    Result r(PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                            nullptr, 0));
    check(r, conn_, "step");
    if (!row) return;
    const int rows = PQntuples(r.get());
    for (int i = 0; i < rows; ++i)
        if (!row(PgRow(r.get(), i))) return;
}

} // namespace kvserver
