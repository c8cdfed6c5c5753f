#pragma once
// One connection of an SQL backend as the shared session code uses it: a statement given in the
// texts of both backends, parameters bound by position, rows read by column.
#include "GameStore.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kvserver {

// "?" marks a parameter in both texts.
struct SqlStatement {
    const char* sqlite;    // nullptr: nothing to run on SQLite
    const char* postgres;  // nullptr: the SQLite text
};

using SqlParam = std::variant<int64_t, std::string_view>;

class SqlRow {
public:
    virtual int64_t i(int col) const = 0;
    virtual std::string s(int col) const = 0;

protected:
    ~SqlRow() = default;
};

class SqlConnection {
public:
    using RowReader = std::function<bool(const SqlRow&)>;  // false: no more rows wanted

    virtual ~SqlConnection() = default;
    virtual void begin(Access access) = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
    // Runs the statement (prepared once per connection) with `params`; `row` sees each result row.
    // Throws StoreError.
    virtual void run(const SqlStatement& st, std::initializer_list<SqlParam> params, const RowReader& row = {}) = 0;
};

} // namespace kvserver
