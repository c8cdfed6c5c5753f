#pragma once
// The tables of both SQL backends, as the steps that bring a database from one schema version to
// the next (version n is reached by the first n steps). The texts differ only where the dialects do.
#include <string>
#include <vector>

namespace kvserver {

enum class SqlDialect { Sqlite, Postgres };

std::vector<std::string> schemaSteps(SqlDialect dialect);

} // namespace kvserver
