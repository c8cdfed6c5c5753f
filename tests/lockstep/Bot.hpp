#pragma once
// A player that plays the side on turn only through the production input: the pointer is pressed
// on one of its pieces or hand cards, swept over the sixteen fields, and released over one of the
// fields the target rules lit (or off the board, or on the trash can). It chooses with a random
// source of its own, never the game's.
#include "Duel.hpp"

#include "battle/McBtnFinish.hpp"
#include "online/McGameResult.hpp"
#include "pieces/McAlpha.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace lockstep {

class Bot {
public:
    Bot(Duel& d, uint64_t seed) : duel_(d), rng_(seed) {}

    struct Stats {
        unsigned actions = 0, turnsEnded = 0, cancelled = 0, trashed = 0;
    } stats;

    // At a quiet point of the side on turn: one action, or the end of its turn. Answers false when
    // no side is on turn.
    bool step() {
        kvtest::BattleClient* side = duel_.onTurn();
        if (!side) return false;
        if (side != lastSide_) {
            lastSide_ = side;
            actionsLeft_ = 1 + static_cast<unsigned>(rng_() % 6);
        }
        if (actionsLeft_ > 0 && playOne(*side)) {
            --actionsLeft_;
            ++stats.actions;
            return true;
        }
        endTurn(*side);
        return true;
    }

private:
    struct Source {
        rt::Point at;  // stage point to press
        bool isCard;
    };

    rt::Stage& stageOf(kvtest::BattleClient& c) { return c.client.stage; }

    rt::Point fieldPoint(kvtest::BattleClient& c, unsigned i) {
        const McField& f = *c.game().fields_array[i];
        return c.game().localToGlobal({f.x(), f.y()});
    }

    std::vector<Source> sources(kvtest::BattleClient& c) {
        std::vector<Source> out;
        McGame& g = c.game();
        for (auto& f : g.fields_array) {
            McMini* p = f->mini_mc.get();
            if (p && !p->isEnemy && !p->isDeath && p->miniMode == McMini::kModeOwn && p->actionCount != 2)
                out.push_back({g.localToGlobal({p->x(), p->y()}), false});
        }
        for (auto& z : g.alphas_array)
            if (z->visible() && z->card() && g.isInHand(z->card()))
                out.push_back({z->localToGlobal({0, 0}), true});
        std::shuffle(out.begin(), out.end(), rng_);
        return out;
    }

    // The lit fields for the drag in progress, swept field by field: the field recorded for the drop.
    std::vector<unsigned> sweep(kvtest::BattleClient& c, McMini& dragged) {
        std::vector<unsigned> legal;
        for (unsigned i = 0; i < 16; ++i) {
            const rt::Point p = fieldPoint(c, i);
            stageOf(c).pointerMove(p.x, p.y);
            if (dragged.actionField_mc && !dragged.actionType.empty() &&
                std::find(legal.begin(), legal.end(), dragged.actionField_mc->index) == legal.end())
                legal.push_back(dragged.actionField_mc->index);
        }
        return legal;
    }

    bool playOne(kvtest::BattleClient& c) {
        McGame& g = c.game();
        rt::Stage& st = stageOf(c);
        for (const Source& s : sources(c)) {
            st.pointerMove(s.at.x, s.at.y);  // a hand card rises under the pointer first
            st.pointerDown(s.at.x, s.at.y);
            std::shared_ptr<McMini> dragged = g.miniDragging_mc;
            if (!dragged) {
                st.pointerUp(s.at.x, s.at.y);
                continue;
            }
            // beyond the press slop, then over every field
            st.pointerMove(s.at.x + McMini::kDragSlop + 5, s.at.y - McMini::kDragSlop - 5);
            if (!g.miniDragging_mc) continue;  // the piece refused the drag (it acted this turn)
            const std::vector<unsigned> legal = sweep(c, *dragged);
            if (legal.empty()) {
                if (s.isCard && rng_() % 3 == 0) {
                    // a card it cannot play goes to the trash now and then
                    const rt::Point t = g.localToGlobal({g.finish_mc->x(), g.finish_mc->y()});
                    st.pointerMove(t.x, t.y);
                    st.pointerUp(t.x, t.y);
                    ++stats.trashed;
                    return true;
                }
                cancel(c);
                continue;
            }
            const unsigned target = legal[rng_() % legal.size()];
            const rt::Point p = fieldPoint(c, target);
            st.pointerMove(p.x, p.y);
            st.pointerUp(p.x, p.y);
            return true;
        }
        return false;
    }

    // Released off the board and off the trash: the piece or card goes back.
    void cancel(kvtest::BattleClient& c) {
        rt::Stage& st = stageOf(c);
        st.pointerMove(384, 120);
        st.pointerUp(384, 120);
        ++stats.cancelled;
    }

    void endTurn(kvtest::BattleClient& c) {
        McBtnFinish& f = *c.game().finish_mc;
        const rt::Point p = c.game().localToGlobal({f.x(), f.y()});
        stageOf(c).pointerMove(p.x, p.y);
        stageOf(c).pointerDown(p.x, p.y);
        stageOf(c).pointerUp(p.x, p.y);
        ++stats.turnsEnded;
        lastSide_ = nullptr;
    }

    Duel& duel_;
    std::mt19937_64 rng_;
    kvtest::BattleClient* lastSide_ = nullptr;
    unsigned actionsLeft_ = 0;
};

struct MatchResult {
    std::string diff;       // the first difference between the boards ("" when they always agreed)
    bool over = false;      // both sides reached the end of the battle
    std::string resultA, resultB;
    unsigned quietPoints = 0;
    double seconds = 0;     // virtual time played
};

// Plays until the battle ends on both sides or the virtual time runs out, checking the mirrored
// boards at every quiet point while both battles run.
inline MatchResult playMatch(Duel& d, Bot& bot, double maxSeconds) {
    MatchResult m;
    const double start = d.clock.now(), end = start + maxSeconds;
    auto over = [&d] { return d.a.game().isGameOver && d.b.game().isGameOver; };
    while (d.clock.now() < end && !over()) {
        if (!d.runUntil([&d, &over] { return d.quiet() || over(); }, end - d.clock.now())) break;
        if (d.a.game().isGameOver || d.b.game().isGameOver) {
            // the other side follows within the same boundary
            d.runUntil(over, 10);
            break;
        }
        ++m.quietPoints;
        if (d.onQuiet) d.onQuiet();
        m.diff = d.mirrorDiff();
        if (!m.diff.empty()) break;
        if (!bot.step()) d.clock.advance(0.5);  // nobody on turn yet: a turn boundary is on its way
        d.acted();
    }
    m.over = over();
    if (m.over) {
        d.runUntil([&d] { return !d.a.main().gr_mc->gameResult.empty() && !d.b.main().gr_mc->gameResult.empty(); }, 10);
        m.resultA = d.a.main().gr_mc->gameResult;
        m.resultB = d.b.main().gr_mc->gameResult;
    }
    m.seconds = d.clock.now() - start;
    return m;
}

// The results of one battle as the two sides see it agree: a win is the other's loss.
inline bool resultsAgree(const std::string& a, const std::string& b) {
    return (a == "win" && b == "lose") || (a == "lose" && b == "win") || (a == "draw" && b == "draw");
}

}  // namespace lockstep
