/*
 * Builds a phone's services on one shared scheduler and stage, and picks the game service's name
 * by platform and its record file from the data folder.
 */
#include "mobile/sim/SimDevice.hpp"

#include <filesystem>

namespace sim {

namespace {
std::string gamesFile(const std::string& dataDir) {
    if (dataDir.empty()) return {};
    return (std::filesystem::path(dataDir) / SimDevice::kGamesFile).string();
}
}  // namespace

SimDevice::SimDevice(rt::Scheduler& sched, rt::Stage* stage, const std::string& dataDir, bool ios)
    : isIOS(ios), ads(sched, stage), push(sched), games(sched, stage, gamesFile(dataDir)) {
    games.name = ios ? "Game Center" : "Play Games";
}

}  // namespace sim
