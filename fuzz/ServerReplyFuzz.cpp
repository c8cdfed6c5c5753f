// Reply parsing of the game server's answers: any bytes, read the way the request channel reads
// them. Nothing may crash, hang or read out of bounds.
#include "online/PendingActions.hpp"
#include "online/ServerReply.hpp"
#include "online/ServerText.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (auto r = ServerReply::parse(body)) {
        static const char* keys[] = {"token", "controlNr", "info", "sId", "exp", "v4vc", "status", "gameId",
                                     "privNr", "myTurn", "leagueData", "enemyLevel", "enemyName", "enemyAvatar",
                                     "nr", "action", "firstEnemyActionNr", "enemyActions", "place", "answer",
                                     "rematchGameId", "playerWin", "cards0", "color10"};
        for (const char* k : keys) {
            (void)r->has(k);
            (void)r->text(k);
            (void)r->number(k);
            (void)r->integer(k);
            (void)r->isTextTrue(k);
        }
        // the opponent's batch and the pending entries are cut apart as the client cuts them
        for (const auto& piece : ServerText::split(r->text("enemyActions"), "#")) (void)PendingActions::read(piece);
        PendingActions p;
        p.add(r->number("nr"), r->text("action"));
        p.remove(r->number("nr"), r->text("action"));
    }
    for (const auto& part : ServerText::split(body, "||")) (void)ServerText::split(part, "#");
    (void)PendingActions::read(body);
    (void)ServerReply::unsignedOf(body);
    return 0;
}
