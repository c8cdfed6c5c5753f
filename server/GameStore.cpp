/*
 * Picks the storage backend from the form of the address, and runs work as a reading transaction
 * that turns into a writing one on demand.
 */
#include "GameStore.hpp"

#include "PgStore.hpp"
#include "SqliteStore.hpp"

namespace kvserver {

bool GameStore::isPostgresAddress(const std::string& spec) {
    return spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0;
}

std::unique_ptr<GameStore> GameStore::open(const std::string& spec, StoreOptions options) {
    if (isPostgresAddress(spec)) return std::make_unique<PgStore>(spec, std::move(options));
    return std::make_unique<SqliteStore>(spec, std::move(options));
}

void GameStore::readThenWrite(const std::function<void(StoreSession&)>& body) {
    try {
        transaction(Access::Read, body);
    } catch (const WriteNeeded&) {
        // The body starts again from the top, so it must overwrite what it captured.
        transaction(Access::Write, body);
    }
}

} // namespace kvserver
