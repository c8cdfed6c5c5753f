#pragma once
// A player that plays the side on turn only through the production input: the pointer is pressed
// on one of its pieces or hand cards, swept over the sixteen fields, and released over one of the
// fields the target rules lit (or off the board, or on the trash can). It chooses with a random
// source of its own, never the game's.
#include "support/DuelTable.hpp"

#include "battle/McBtnFinish.hpp"
#include "pieces/McAlpha.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>
#include <random>
#include <vector>

namespace kvtest {

class DuelBot {
public:
    DuelBot(DuelTable& d, uint64_t seed) : duel_(d), rng_(seed) {}

    struct Stats {
        unsigned actions = 0, turnsEnded = 0, cancelled = 0, trashed = 0;
    } stats;

    // At a quiet point of the side on turn: one action, or the end of its turn. Answers false when
    // no side is on turn.
    bool step() {
        TestClient* side = duel_.sideOnTurn();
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

    static McGame& game(TestClient& c) { return DuelTable::gameOf(c); }

    rt::Point fieldPoint(TestClient& c, unsigned i) {
        const McField& f = *game(c).fields_array[i];
        return game(c).localToGlobal({f.x(), f.y()});
    }

    std::vector<Source> sources(TestClient& c) {
        std::vector<Source> out;
        McGame& g = game(c);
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
    std::vector<unsigned> sweep(TestClient& c, McMini& dragged) {
        std::vector<unsigned> legal;
        for (unsigned i = 0; i < 16; ++i) {
            const rt::Point p = fieldPoint(c, i);
            c.stage.pointerMove(p.x, p.y);
            if (dragged.actionField_mc && !dragged.actionType.empty() &&
                std::find(legal.begin(), legal.end(), dragged.actionField_mc->index) == legal.end())
                legal.push_back(dragged.actionField_mc->index);
        }
        return legal;
    }

    bool playOne(TestClient& c) {
        McGame& g = game(c);
        rt::Stage& st = c.stage;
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
    void cancel(TestClient& c) {
        c.stage.pointerMove(384, 120);
        c.stage.pointerUp(384, 120);
        ++stats.cancelled;
    }

    void endTurn(TestClient& c) {
        McBtnFinish& f = *game(c).finish_mc;
        const rt::Point p = game(c).localToGlobal({f.x(), f.y()});
        c.stage.pointerMove(p.x, p.y);
        c.stage.pointerDown(p.x, p.y);
        c.stage.pointerUp(p.x, p.y);
        ++stats.turnsEnded;
        lastSide_ = nullptr;
    }

    DuelTable& duel_;
    std::mt19937_64 rng_;
    TestClient* lastSide_ = nullptr;
    unsigned actionsLeft_ = 0;
};

}  // namespace kvtest
