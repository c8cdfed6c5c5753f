#pragma once
#include "duel/Duel.hpp"
#include "duel/DuelEvents.hpp"

#include <deque>
#include <functional>
#include <type_traits>
#include <variant>
#include <vector>

namespace rt {
class Scheduler;
}

// Plays a duel on the battle screen's clock: each rule step the duel makes is woken on the
// scheduler at its own due time (one wake per step, made when the step is made, so it runs in the
// scheduler's order among the screen's other work), and what the steps report is handed to the
// handlers of each event kind in order. The duel's time outside a step follows the scheduler's.
// It is also the duel's viewer: what a rule shows at once (Duel::show) is handed to the handlers
// there and then, unless a handler is running, whose events come first.
// busy() tells whether a picture an event started is still running.
class DuelPlayer {
public:
    DuelPlayer(Duel& duel, rt::Scheduler& sched);
    ~DuelPlayer();
    DuelPlayer(const DuelPlayer&) = delete;
    DuelPlayer& operator=(const DuelPlayer&) = delete;

    template <class E, class F>
    void on(F handler) {
        handlers_[DuelEvents::IndexOf<E>::value].push_back(
            [h = std::move(handler)](const DuelEvent& e) { h(e, std::get<E>(e.what)); });
    }

    // Hands events to their handlers in order. Events handed over while a handler runs follow the
    // ones before them.
    void play(std::vector<DuelEvent> events);
    // The duel's time set to the scheduler's, before an action outside a step is applied.
    void syncTime();
    // Runs a rule of the duel and hands what it reported to the handlers. Outside the duel's own
    // steps the duel's time is first set to the scheduler's; inside one it stays the step's.
    template <class F>
    auto apply(F&& rule) -> decltype(rule()) {
        if (!stepping_) syncTime();
        if constexpr (std::is_void_v<decltype(rule())>) {
            rule();
            play(duel_.takeEvents());
        } else {
            auto result = rule();
            play(duel_.takeEvents());
            return result;
        }
    }

    // A picture started by an event runs until then (scheduler time).
    void busyUntil(double t);
    bool busy() const;
    // The pending wakes and pictures of the duel are dropped (the battle ends).
    void stop();

    // --- events shown at once
    // Hands one event to its handlers now, even while another handler runs (the duel's instant
    // viewer): the events in line stay there.
    void playAtOnce(const DuelEvent& e);

private:
    void wake(DuelTimeline::StepId step);

    Duel& duel_;
    rt::Scheduler& sched_;
    std::vector<std::vector<std::function<void(const DuelEvent&)>>> handlers_;
    std::deque<DuelEvent> queue_;
    bool dispatching_ = false;
    bool stepping_ = false;  // a wake is running the duel's steps
    double busyUntil_ = 0;
};
