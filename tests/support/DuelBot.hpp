#pragma once
// A player that plays the side on turn only through the production input: the pointer is pressed
// on one of its pieces or hand cards, swept over the sixteen fields, and released over one of the
// fields the target rules lit (or off the board, or on the trash can). It chooses with a random
// source of its own, never the game's. In a match that seeks the rarer forms (the duel table's
// `seeking`) it also sends megaphone messages and gives up, through the same pointer; and it takes
// every notice that ends a battle, as a player does. At every drag it checks that the fields the
// sweep found are those the duel model names for that drag.
#include "support/DuelTable.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McBtnSettings.hpp"
#include "battle/McGameSettings.hpp"
#include "battle/McVoice.hpp"
#include "battle/McVoiceCloud.hpp"
#include "battle/McVoices.hpp"
#include "core/McInfo.hpp"
#include "duel/DuelRules.hpp"
#include "home/McSettings.hpp"
#include "pieces/McAlpha.hpp"
#include "pieces/McCard.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

class DuelBot {
public:
    DuelBot(DuelTable& d, uint64_t seed)
        : duel_(d), rng_(seed), seekRng_(seed ^ kSeekSalt), giveUpTurn_(kGiveUpFrom + seekRng_() % kGiveUpSpread) {}

    struct Stats {
        unsigned actions = 0, turnsEnded = 0, cancelled = 0, trashed = 0, messages = 0, gaveUp = 0;
    } stats;
    // The first drag whose swept fields were not the model's targets ("" while all agreed).
    std::string targetsDiffer;

    // At a quiet point of the side on turn: one action, or the end of its turn. Answers false when
    // no side is on turn.
    bool step() {
        TestClient* side = duel_.sideOnTurn();
        if (!side) return false;
        if (side != lastSide_) {
            lastSide_ = side;
            actionsLeft_ = 1 + static_cast<unsigned>(rng_() % 6);
        }
        if (seekAtTurnStart(*side)) return true;
        if (actionsLeft_ > 0 && playOne(*side)) {
            --actionsLeft_;
            ++stats.actions;
            return true;
        }
        endTurn(*side);
        return true;
    }

    // Presses the button of every open dialog that ends a battle (on either side), as its player
    // would: only then does that side's result come.
    void finishNotices() {
        for (TestClient* c : {&duel_.sideA(), &duel_.sideB()}) {
            McInfo* info = DuelTable::mainOf(*c).info_mc.get();
            if (info && info->isOpen() && info->mcBtn1->visible()) c->press(*info->mcBtn1);
        }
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

    // The model's drop fields for the drag in progress against the swept ones.
    void checkTargets(const McGame& g, const McMini& dragged, const std::vector<unsigned>& swept) {
        if (!targetsDiffer.empty()) return;
        const std::optional<unsigned> cost =
            dragged.cardToUnload_mc ? std::optional<unsigned>(dragged.cardToUnload_mc->points) : std::nullopt;
        const DuelRules::Drag drag = DuelRules::dragOf(g.duel(), *dragged.piece(), cost);
        const std::vector<unsigned> model =
            DuelRules::targetsFor(g.duel(), *dragged.piece(), drag.mode, drag.isThrow, cost.has_value()).dropFields();
        if (model == swept) return;
        auto list = [](const std::vector<unsigned>& v) {
            std::string s;
            for (unsigned i : v) s += (s.empty() ? "" : ",") + std::to_string(i);
            return "[" + s + "]";
        };
        std::ostringstream out;
        out << "targets of " << dragged.sId << " in mode " << drag.mode << (drag.isThrow ? " (throw)" : "")
            << ": swept " << list(swept) << ", the model's " << list(model) << "\n";
        targetsDiffer = out.str();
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
            checkTargets(g, *dragged, legal);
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

    // --- the rarer forms, in a seeking match only (a source of their own: the ordinary choices
    // stay those of every other match)

    // At the first step of each turn of a side: giving up in its turn of the mark, else a megaphone
    // message every other turn or so. Answers whether it did either.
    bool seekAtTurnStart(TestClient& c) {
        const Seeking& s = duel_.seeking;
        if (!s.megaphone && !s.giveUp) return false;
        const std::vector<std::string> sent = DuelTable::gcOf(c).sentTexts();
        auto isTurnEnd = [](const std::string& t) { return t.starts_with("endTurn"); };
        const unsigned turn = 1 + static_cast<unsigned>(std::count_if(sent.begin(), sent.end(), isTurnEnd));
        if (turnSeen_[&c] == turn) return false;
        turnSeen_[&c] = turn;
        if (s.giveUp && turn == giveUpTurn_ && giveUp(c)) return true;
        return s.megaphone && seekRng_() % 2 == 0 && speak(c);
    }

    // The megaphone, then a message of either page of the picker.
    bool speak(TestClient& c) {
        McGame& g = game(c);
        McVoices* picker = DuelTable::mainOf(c).voices_mc.get();
        if (!picker || !g.voice_mc->visible() || g.voice_mc->isDisable) return false;
        c.press(*g.voice_mc->mcMegafon);
        if (!picker->visible()) return false;
        if (seekRng_() % 2 == 0) c.press(*picker->mcSwitch);
        std::vector<McVoiceCloud*> shown;
        for (const auto& cloud : picker->clouds)
            if (cloud->visible()) shown.push_back(cloud.get());
        if (shown.empty()) return false;
        c.press(*shown[seekRng_() % shown.size()]);
        ++stats.messages;
        return true;
    }

    // The settings button, the give-up button, then yes.
    bool giveUp(TestClient& c) {
        McGameSettings* overlay = DuelTable::mainOf(c).gameSettings_mc.get();
        if (!overlay || !game(c).settings_mc->visible()) return false;
        c.press(*game(c).settings_mc);
        McSettings& panel = *overlay->settings_mc;
        if (!duel_.waitFor([&panel] { return panel.visible() && panel.mcGiveUp->visible(); }, kPanelWait)) return false;
        c.press(*panel.mcGiveUp);
        if (!duel_.waitFor([&panel] { return panel.mcYes->visible(); }, kPanelWait)) return false;
        c.press(*panel.mcYes);
        ++stats.gaveUp;
        return true;
    }

    static constexpr uint64_t kSeekSalt = 0x5eec;
    static constexpr unsigned kGiveUpFrom = 4, kGiveUpSpread = 12;  // the turn of a side that gives up
    static constexpr double kPanelWait = 3;

    DuelTable& duel_;
    std::mt19937_64 rng_;
    std::mt19937_64 seekRng_;
    unsigned giveUpTurn_;
    std::map<const TestClient*, unsigned> turnSeen_;  // the last turn of each side seen (seeking matches)
    TestClient* lastSide_ = nullptr;
    unsigned actionsLeft_ = 0;
};

}  // namespace kvtest
