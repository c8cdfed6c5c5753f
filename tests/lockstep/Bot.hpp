#pragma once
// The lockstep duel's player and match loop: the transport-independent bot and match of the test
// support, played here over the in-process relay.
#include "Duel.hpp"

#include "support/BotMatch.hpp"
#include "support/DuelBot.hpp"

namespace lockstep {

using Bot = kvtest::DuelBot;
using kvtest::MatchResult;
using kvtest::playMatch;
using kvtest::resultsAgree;

}  // namespace lockstep
