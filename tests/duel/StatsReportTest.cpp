// A refresh's hit and stats reported by the duel: handed to the instant viewer at once, leaving the events
// in line as they were, or without one kept in line after them.
#include "duel/Duel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Turns events into short texts so that a whole sequence, order included, compares in one check.
// An event of any other kind adds no text.
std::vector<std::string> describe(const std::vector<DuelEvent>& events) {
    std::vector<std::string> out;
    for (const DuelEvent& e : events) {
        if (const auto* n = std::get_if<DuelEvents::Notice>(&e.what)) out.push_back(n->key);
        if (const auto* h = std::get_if<DuelEvents::Hit>(&e.what))
            out.push_back(h->target->sId + " hit " + std::to_string(h->amount));
        // Shows the values before the change: reportStats(p, 4, 7) on c3 gives "c3 from 4/7".
        if (const auto* s = std::get_if<DuelEvents::StatsChanged>(&e.what))
            out.push_back(s->piece->sId + " from " + std::to_string(s->attackBefore) + "/" +
                          std::to_string(s->healthBefore));
    }
    return out;
}

}  // namespace

TEST(StatsReport, GoesToTheInstantViewerAtOnceOrWaitsInLineWithoutOne) {
    for (bool instant : {false, true}) {
        SCOPED_TRACE(instant ? "instant viewer" : "no instant viewer");
        Duel duel;
        // Set ahead of the reports, as the last one must carry this time.
        duel.timeline().setNow(2.5);
        std::vector<DuelEvent> atOnce;
        if (instant) duel.setInstantViewer([&](const DuelEvent& e) { atOnce.push_back(e); });
        auto p = std::make_shared<DuelPiece>();
        p->sId = "c3";
        // Stays in line in both passes, which shows that a report to the viewer doesn't flush what
        // already waits.
        duel.emit(DuelEvents::Notice{"before"});
        duel.reportHit(p, 3);
        duel.reportStats(p, 4, 7);
        const std::vector<DuelEvent> inLine = duel.takeEvents();
        const std::vector<DuelEvent>& reported = instant ? atOnce : inLine;
        // Ends the test on an empty list, where back() would be undefined.
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.back().at, 2.5);
        // The stats are reported last, so back() holds them in either list; std::get throws on
        // another kind.
        EXPECT_EQ(std::get<DuelEvents::StatsChanged>(reported.back().what).piece, p);
        EXPECT_EQ(describe(atOnce),
                  instant ? (std::vector<std::string>{"c3 hit 3", "c3 from 4/7"}) : std::vector<std::string>{});
        // With a viewer only the notice remains, so neither report arrives twice.
        EXPECT_EQ(describe(inLine), instant ? std::vector<std::string>{"before"}
                                            : (std::vector<std::string>{"before", "c3 hit 3", "c3 from 4/7"}));
    }
}
