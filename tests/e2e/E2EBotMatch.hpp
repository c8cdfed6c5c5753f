#pragma once
// The fixture of the bot matches over HTTP: the duel table of the two clients, the match played
// with its boards checked, and what both sides must agree on at its end (stored actions, result
// screens) and after it (the rematch).
#include "E2EFixture.hpp"
#include "HttpDuel.hpp"

#include "support/BotMatch.hpp"

#include "core/McBtn.hpp"
#include "online/McGameResult.hpp"
#include "online/McResultLevel.hpp"

#include "GameStore.hpp"
#include "PgConnection.hpp"
#include "SqliteConnection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

namespace kvtest {

class E2EBotMatch : public E2EMatch {
protected:
    // A bot match of HTTP clients bounded in virtual time (the game) and in real time (each wait).
    static constexpr double kMaxMatch = 3600;
    static constexpr double kRealPerWait = 60;

    HttpDuel& table() {
        if (!table_) table_ = std::make_unique<HttpDuel>(*this, kRealPerWait);
        return *table_;
    }
    void toFirstTurn(uint64_t seed) { ASSERT_TRUE(table().toFirstTurn(seed)) << server->log() << table().log(); }

    // Plays on to the end of the battle (or where `stop` holds) and checks the boards on the way.
    MatchResult playOn(DuelBot& bot, const std::function<bool()>& stop = nullptr) {
        const MatchResult m = playMatch(table(), bot, kMaxMatch, stop);
        EXPECT_EQ(m.diff, "") << table().log();
        std::printf("%u actions, %u turns, %u quiet points, %.0f s, %s/%s\n", bot.stats.actions,
                    bot.stats.turnsEnded, m.quietPoints, m.seconds, m.resultA.c_str(), m.resultB.c_str());
        return m;
    }

    // The match is over on both sides with results that agree; every action of each side is
    // stored on the server as it was sent, in its order, and the other side took in each of them
    // up to its own game end.
    void expectEnded(const MatchResult& m, const std::string& database) {
        EXPECT_TRUE(m.over) << table().log();
        EXPECT_TRUE(resultsAgree(m.resultA, m.resultB)) << m.resultA << " / " << m.resultB;
        EXPECT_TRUE(run([this] { return a.sf().actionsToSave.empty() && b.sf().actionsToSave.empty(); }, 30));
        const auto store = kvserver::GameStore::open(database);
        for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            const auto stored = store->read([from = from](kvserver::StoreSession& db) {
                return db.actionsFrom(from->gc().gameId(), from->so().sId(), 1, 100000, 1 << 22);
            });
            EXPECT_EQ(stored, from->gc().sentTexts());
            EXPECT_LE(to->gc().actionNrEnemy, from->gc().actionNrMy);
            EXPECT_GE(to->gc().actionNrEnemy + 2, from->gc().actionNrMy) << "only the last steps of a game end";
        }
    }

    // One query over everything stored: each game and sender holds each action number once, from
    // 1 on without a gap. On SQLite the file also passes its integrity check.
    static void expectActionsOnceWithoutGaps(const std::string& database) {
        std::unique_ptr<kvserver::SqlConnection> c;
        if (kvserver::GameStore::isPostgresAddress(database)) c = std::make_unique<kvserver::PgConnection>(database);
        else c = std::make_unique<kvserver::SqliteConnection>(database, false, 5000);
        static const kvserver::SqlStatement kRuns{
            "SELECT game_id, sender, COUNT(*), COUNT(DISTINCT nr), MIN(nr), MAX(nr) FROM actions GROUP BY game_id, sender",
            nullptr};
        unsigned runs = 0;
        c->run(kRuns, {}, [&](const kvserver::SqlRow& r) {
            ++runs;
            const std::string what = "game " + r.s(0) + ", sender " + r.s(1);
            EXPECT_EQ(r.i(2), r.i(3)) << what << ": a number stored twice";
            EXPECT_EQ(r.i(4), 1) << what;
            EXPECT_EQ(r.i(5), r.i(2)) << what << ": a gap";
            return true;
        });
        EXPECT_GT(runs, 0u);
        if (kvserver::GameStore::isPostgresAddress(database)) return;
        static const kvserver::SqlStatement kIntegrity{"PRAGMA integrity_check", nullptr};
        c->run(kIntegrity, {}, [](const kvserver::SqlRow& r) {
            EXPECT_EQ(r.s(0), "ok");
            return true;
        });
    }

    // The turns ended on both sides in this duel, as they went over the wire.
    unsigned turnEnds() {
        unsigned n = 0;
        for (E2EPlayer* p : {&a, &b})
            for (const auto& t : p->gc().sentTexts()) n += t.rfind("endTurn", 0) == 0;
        return n;
    }

    // Both result screens after a duel of the kind `counted` tells (quick: experience and ranking
    // place; private: neither): the result each screen reported, the duel's experience in each
    // store (`expBefore` as the duel started), and the counters of what died on both boards agreeing.
    void expectResultScreens(const MatchResult& m, const unsigned (&expBefore)[2], bool counted) {
        McGameResult& ra = *a.main().gr_mc;
        McGameResult& rb = *b.main().gr_mc;
        ASSERT_TRUE(run([&] { return (!counted || (ra.place > 0 && rb.place > 0)) && ra.back_mc->visible() &&
                                     rb.back_mc->visible(); },
                        20))
            << server->log();
        EXPECT_EQ(ra.gameResult, m.resultA);
        EXPECT_EQ(rb.gameResult, m.resultB);
        EXPECT_EQ(ra.expAdded() > 0, counted);
        EXPECT_EQ(rb.expAdded() > 0, counted);
        EXPECT_EQ(a.so().exp(), expBefore[0] + ra.expAdded());
        EXPECT_EQ(b.so().exp(), expBefore[1] + rb.expAdded());
        EXPECT_EQ(ra.kill, rb.dead);
        EXPECT_EQ(ra.dead, rb.kill);
        EXPECT_GT(ra.points + rb.points, 0u);
        EXPECT_GT(ra.damage + rb.damage, 0u);
        for (McGameResult* r : {&ra, &rb}) EXPECT_EQ(r->mcLevel->visible(), counted) << "the level bar";
        if (!counted) {
            EXPECT_EQ(ra.place, 0u);
            EXPECT_EQ(rb.place, 0u);
            EXPECT_FALSE(ra.mcPlace->visible());
            EXPECT_FALSE(rb.mcPlace->visible());
            return;
        }
        // the place as the player reads it on the screen's panel
        for (McGameResult* r : {&ra, &rb}) {
            EXPECT_TRUE(r->mcPlace->visible());
            EXPECT_NE(r->line1_txt->text().find(": " + std::to_string(r->place)), std::string::npos)
                << r->line1_txt->text();
        }
        // two players on this server, each ranked when its result arrived: the one with more
        // experience is first
        for (McGameResult* r : {&ra, &rb}) EXPECT_TRUE(r->place == 1 || r->place == 2) << r->place;
        if (a.so().exp() > b.so().exp()) EXPECT_EQ(ra.place, 1u);
        if (b.so().exp() > a.so().exp()) EXPECT_EQ(rb.place, 1u);
        EXPECT_EQ((m.resultA == "win" ? a : b).so().win(), 1u);
        EXPECT_EQ((m.resultA == "win" ? b : a).so().lose(), 1u);
    }

    // Both press Rematch on their result screens: the same new duel for both, after `duel`.
    void pressRematch(unsigned duel) {
        McGameResult& ra = *a.main().gr_mc;
        McGameResult& rb = *b.main().gr_mc;
        ASSERT_TRUE(ra.mcRematch->visible());
        ASSERT_TRUE(rb.mcRematch->visible());
        a.client->press(*ra.mcRematch);
        b.client->press(*rb.mcRematch);
        ASSERT_TRUE(
            run([&] { return a.gc().gameId() != duel && b.gc().gameId() != duel && inDuel(a) && inDuel(b); }, 30))
            << server->log();
        EXPECT_FALSE(ra.visible());
        EXPECT_FALSE(rb.visible());
        EXPECT_EQ(a.gc().gameId(), b.gc().gameId());
    }

    std::unique_ptr<HttpDuel> table_;
};

}  // namespace kvtest
