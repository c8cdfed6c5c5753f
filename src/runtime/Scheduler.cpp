#include "runtime/Scheduler.hpp"

#include "runtime/Clock.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace rt {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
double nonNegative(double v) { return v > 0.0 ? v : 0.0; }  // NaN and negatives become 0
} // namespace

// A tween's time runs from 0 (creation) through its delay to delay + duration (the end). It is
// kept as an anchor, elapsed(t) = anchorElapsed + (t - anchorClock) * scale, re-anchored whenever
// the speed changes or the tween pauses, so nothing accumulates rounding frame by frame.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    enum class State { Waiting, Running, Done, Killed };
    struct Prop {
        TweenProperty p;
        double from = 0.0;
        bool live = true;
    };

    Scheduler* sched = nullptr;
    const void* target = nullptr;
    uint64_t seq = 0;
    uint64_t version = 0;  // heap entries of older versions are stale
    State state = State::Waiting;
    bool paused = false;
    bool atEnd = false;  // end values set (the completion event may still be pending)
    bool replaceAll = false;      // replaces every other tween of the target, not only shared properties
    bool replacePending = false;  // properties added since the last replacement
    double delay = 0.0;
    double duration = 0.0;
    double scale = 1.0;
    double anchorClock = 0.0;
    double anchorElapsed = 0.0;
    double lastElapsed = -1.0;  // elapsed at the last update
    double due = kNever;        // time of the next start or end event
    Ease ease = Ease::Linear;
    std::vector<Prop> props;
    size_t liveProps = 0;
    Callback onUpdate;
    Callback onComplete;

    bool alive() const { return state == State::Waiting || state == State::Running; }
    // Running, or about to start without a delay: such a tween is replaced by a later one at once.
    bool started() const { return state == State::Running || (state == State::Waiting && delay <= 0.0); }
    double elapsedAt(double t) const { return paused ? anchorElapsed : anchorElapsed + (t - anchorClock) * scale; }
};

// All work is one heap of events ordered by (due time, sequence number): delayed calls, tween
// starts (after the delay) and tween ends. Removed work stays in the heap and is skipped when it
// reaches the top, so cancelling costs nothing per frame.
struct Scheduler::Impl {
    struct Call {
        const void* target;
        std::string op;
        Callback fn;
    };
    struct Entry {
        double due;
        uint64_t seq;
        uint64_t version;  // tweens only
        bool tween;
    };
    // Min-heap on (due, seq) through std::push_heap's max-heap order.
    static bool later(const Entry& a, const Entry& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }

    Scheduler& self;
    std::vector<Entry> heap;
    std::unordered_map<uint64_t, Call> calls;
    std::unordered_map<const void*, std::unordered_set<uint64_t>> callsByTarget;
    std::vector<std::shared_ptr<Tween>> tweens;  // creation order; dead ones dropped when not iterating
    std::unordered_map<uint64_t, Tween*> tweenBySeq;  // live tweens
    std::unordered_map<const void*, std::vector<Tween*>> tweensByTarget;
    double lastTweenTime = 0.0;
    int iterating = 0;
    size_t deadTweens = 0;
    bool busy = false;
    // Tweens whose properties were set since control last came back to the scheduler; their
    // replacement is decided once the builder is done (a delay set after the properties counts).
    std::vector<std::weak_ptr<Tween>> pendingReplace;

    explicit Impl(Scheduler& s) : self(s) {}

    // ---- heap

    bool valid(const Entry& e) const {
        if (!e.tween) return calls.count(e.seq) != 0;
        auto it = tweenBySeq.find(e.seq);
        return it != tweenBySeq.end() && it->second->version == e.version;
    }

    void push(const Entry& e) {
        heap.push_back(e);
        std::push_heap(heap.begin(), heap.end(), later);
        // Lazy deletion leaves stale entries behind; rebuild when they outnumber the live ones.
        const size_t live = calls.size() + tweenBySeq.size();
        if (heap.size() > 64 && heap.size() > 4 * live) {
            heap.erase(std::remove_if(heap.begin(), heap.end(), [this](const Entry& x) { return !valid(x); }),
                       heap.end());
            std::make_heap(heap.begin(), heap.end(), later);
        }
    }

    const Entry* top() {
        while (!heap.empty() && !valid(heap.front())) pop();
        return heap.empty() ? nullptr : &heap.front();
    }

    void pop() {
        std::pop_heap(heap.begin(), heap.end(), later);
        heap.pop_back();
    }

    // ---- delayed calls

    void removeCall(uint64_t seq) {
        auto it = calls.find(seq);
        if (it == calls.end()) return;
        auto t = callsByTarget.find(it->second.target);
        if (t != callsByTarget.end()) {
            t->second.erase(seq);
            if (t->second.empty()) callsByTarget.erase(t);
        }
        calls.erase(it);
    }

    void runCall(uint64_t seq) {
        auto it = calls.find(seq);
        Callback fn = std::move(it->second.fn);
        removeCall(seq);
        if (fn) fn();
    }

    // ---- tweens

    void reschedule(Tween& tw) {
        ++tw.version;
        tw.due = kNever;
        if (!tw.alive() || tw.paused || !(tw.scale > 0.0)) return;
        const double mark = tw.state == Tween::State::Waiting ? tw.delay : tw.delay + tw.duration;
        tw.due = tw.anchorClock + nonNegative(mark - tw.anchorElapsed) / tw.scale;
        push(Entry{tw.due, tw.seq, tw.version, true});
    }

    // Re-anchors at the scheduler's current time (before a change of speed or pause).
    void reanchor(Tween& tw) {
        tw.anchorElapsed = tw.elapsedAt(self.now_);
        tw.anchorClock = self.now_;
    }

    void unlink(Tween& tw) {
        ++tw.version;
        tw.due = kNever;
        tweenBySeq.erase(tw.seq);
        auto t = tweensByTarget.find(tw.target);
        if (t != tweensByTarget.end()) {
            auto& v = t->second;
            v.erase(std::remove(v.begin(), v.end(), &tw), v.end());
            if (v.empty()) tweensByTarget.erase(t);
        }
        ++deadTweens;
        // Dropped in bulk: at the end of the next update pass, or here once they are many.
        if (deadTweens > 64 && deadTweens * 2 > tweens.size()) compact();
    }

    void kill(Tween& tw) {
        if (!tw.alive()) return;
        tw.state = Tween::State::Killed;
        unlink(tw);
    }

    // Drops finished tweens; never while an update pass walks the list.
    void compact() {
        if (iterating > 0 || deadTweens == 0) return;
        deadTweens = 0;
        tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const auto& t) { return !t->alive(); }),
                     tweens.end());
    }

    std::vector<Tween*> tweensOf(const void* target) const {
        auto t = tweensByTarget.find(target);
        return t == tweensByTarget.end() ? std::vector<Tween*>{} : t->second;
    }

    void setEnd(Tween& tw) {
        tw.atEnd = true;
        for (size_t i = 0; i < tw.props.size() && tw.alive(); ++i) {
            auto& p = tw.props[i];
            if (p.live && p.p.set) p.p.set(p.p.to);
        }
    }

    // Sets the values of a running tween at time t and reports the update.
    void render(Tween& tw, double t) {
        const double e = tw.elapsedAt(t);
        if (e == tw.lastElapsed) return;
        tw.lastElapsed = e;
        const double progress = (t >= tw.due || tw.duration <= 0.0) ? 1.0 : (e - tw.delay) / tw.duration;
        if (progress >= 1.0) {
            setEnd(tw);
        } else {
            const double k = applyEase(tw.ease, progress < 0.0 ? 0.0 : progress);
            for (size_t i = 0; i < tw.props.size() && tw.alive(); ++i) {
                auto& p = tw.props[i];
                if (p.live && p.p.set) p.p.set(p.from + (p.p.to - p.from) * k);
            }
        }
        if (tw.alive() && tw.onUpdate) tw.onUpdate();
    }

    void updateTweens(double t) {
        lastTweenTime = t;
        ++iterating;
        struct Done {
            Impl& i;
            ~Done() {
                --i.iterating;
                i.compact();
            }
        } done{*this};
        const size_t n = tweens.size();  // tweens made during the pass start later
        for (size_t i = 0; i < n; ++i) {
            Tween& tw = *tweens[i];
            if (tw.state == Tween::State::Running && !tw.paused && !tw.atEnd) render(tw, t);
        }
    }

    void start(Tween& tw) {
        if (tw.delay > 0.0 || tw.replacePending) {
            // Values of the target's running tweens at this moment are the new tween's start.
            for (Tween* other : tweensOf(tw.target))
                if (other != &tw && other->state == Tween::State::Running && !other->paused && !other->atEnd)
                    render(*other, self.now_);
            if (tw.alive()) replaceFor(tw);
            if (!tw.alive()) return;
        }
        tw.state = Tween::State::Running;
        for (size_t i = 0; i < tw.props.size(); ++i) {
            auto& p = tw.props[i];
            if (p.live) p.from = p.p.get ? p.p.get() : p.p.to;
        }
        if (tw.alive()) reschedule(tw);
    }

    void complete(Tween& tw) {
        std::shared_ptr<Tween> keep = tw.shared_from_this();
        if (!tw.atEnd) {
            setEnd(tw);
            if (tw.alive() && tw.onUpdate) tw.onUpdate();
        }
        if (!tw.alive()) return;  // killed during its last update
        tw.state = Tween::State::Done;
        unlink(tw);
        if (tw.onComplete) tw.onComplete();
    }

    void runTweenEvent(uint64_t seq) {
        Tween& tw = *tweenBySeq.at(seq);
        std::shared_ptr<Tween> keep = tw.shared_from_this();
        ++tw.version;  // this event is consumed
        tw.due = kNever;
        if (tw.state == Tween::State::Waiting)
            start(tw);
        else
            complete(tw);
    }

    // Removes the property from every other started tween of the target; a tween left with none
    // dies. Tweens still waiting out a delay are left alone: they replace in their turn.
    void replaceProperty(Tween& owner, const std::string& name) {
        for (Tween* other : tweensOf(owner.target)) {
            if (other == &owner || !other->started()) continue;
            bool had = false;
            for (auto& p : other->props)
                if (p.live && p.p.name == name) {
                    p.live = false;
                    --other->liveProps;
                    had = true;
                }
            if (had && other->liveProps == 0) kill(*other);
        }
    }

    // Applies the replacement rules of a tween against the tweens started now.
    void replaceFor(Tween& tw) {
        tw.replacePending = false;
        if (tw.replaceAll) {
            for (Tween* other : tweensOf(tw.target))
                if (other != &tw && other->started()) kill(*other);
            return;
        }
        for (size_t i = 0; i < tw.props.size() && tw.alive(); ++i)
            if (tw.props[i].live) replaceProperty(tw, tw.props[i].p.name);
    }

    // Decides the replacements of the tweens built since the last call: a started tween (no delay)
    // replaces at once; a delayed one when it starts.
    void flush() {
        if (pendingReplace.empty()) return;
        std::vector<std::weak_ptr<Tween>> pending;
        pending.swap(pendingReplace);
        for (auto& w : pending) {
            auto tw = w.lock();
            if (tw && tw->sched == &self && tw->replacePending && tw->started()) replaceFor(*tw);
        }
    }

    void markPending(Tween& tw) {
        if (!tw.replacePending) pendingReplace.push_back(tw.weak_from_this());
        tw.replacePending = true;
    }

    // Runs one event at exactly time t. A delayed call first sees every tween brought to t; a tween
    // event touches only its own target's tweens, so a frame full of tween starts and ends costs one
    // pass over the tweens, not one per distinct time.
    void runOneAt(double t) {
        flush();
        if (t > self.now_) self.now_ = t;
        const Entry* e = top();
        if (!e || e->due != t) return;
        const Entry ev = *e;
        if (!ev.tween && t != lastTweenTime) {
            updateTweens(t);
            e = top();
            if (!e || e->due != t || e->seq != ev.seq) return;
        }
        pop();
        if (ev.due > self.now_) self.now_ = ev.due;
        if (ev.tween)
            runTweenEvent(ev.seq);
        else
            runCall(ev.seq);
    }
};

namespace {
struct BusyGuard {
    bool& b;
    explicit BusyGuard(bool& flag, const char* what) : b(flag) {
        if (b) throw std::logic_error(std::string("Scheduler::") + what + " called from inside a scheduled callback");
        b = true;
    }
    ~BusyGuard() { b = false; }
};
} // namespace

// ---------------------------------------------------------------- Scheduler

Scheduler::Scheduler(Clock& clock) : clock_(&clock), now_(clock.now()), impl_(std::make_unique<Impl>(*this)) {
    impl_->lastTweenTime = now_;
    clock_->attach(this);
}

Scheduler::~Scheduler() {
    clock_->detach(this);
    for (auto& t : impl_->tweens) {
        if (t->alive()) t->state = Tween::State::Killed;
        t->sched = nullptr;
    }
}

void Scheduler::syncTime(double t) {
    if (t > now_ && !impl_->busy) now_ = t;
}

uint64_t Scheduler::schedule(const void* target, std::string_view op, double delaySeconds, Callback fn) {
    Impl& m = *impl_;
    const uint64_t seq = clock_->nextSequence();
    m.calls.emplace(seq, Impl::Call{target, std::string(op), std::move(fn)});
    m.callsByTarget[target].insert(seq);
    m.push(Impl::Entry{now_ + nonNegative(delaySeconds), seq, 0, false});
    return seq;
}

void Scheduler::unschedule(const void* target, std::string_view op) {
    Impl& m = *impl_;
    auto t = m.callsByTarget.find(target);
    if (t == m.callsByTarget.end()) return;
    std::vector<uint64_t> hit;
    for (uint64_t seq : t->second)
        if (m.calls.at(seq).op == op) hit.push_back(seq);
    for (uint64_t seq : hit) m.removeCall(seq);
}

void Scheduler::unscheduleTarget(const void* target) {
    Impl& m = *impl_;
    auto t = m.callsByTarget.find(target);
    if (t == m.callsByTarget.end()) return;
    const std::vector<uint64_t> hit(t->second.begin(), t->second.end());
    for (uint64_t seq : hit) m.removeCall(seq);
}

void Scheduler::cancel(uint64_t id) { impl_->removeCall(id); }

bool Scheduler::isScheduled(const void* target, std::string_view op) const {
    auto t = impl_->callsByTarget.find(target);
    if (t == impl_->callsByTarget.end()) return false;
    for (uint64_t seq : t->second)
        if (impl_->calls.at(seq).op == op) return true;
    return false;
}

size_t Scheduler::pendingCalls() const { return impl_->calls.size(); }

TweenBuilder Scheduler::tween(const void* target, double durationSeconds) {
    Impl& m = *impl_;
    m.flush();  // the previous builder is done
    auto tw = std::make_shared<Tween>();
    tw->sched = this;
    tw->target = target;
    tw->seq = clock_->nextSequence();
    tw->duration = nonNegative(durationSeconds);
    tw->anchorClock = now_;
    m.tweens.push_back(tw);
    m.tweenBySeq.emplace(tw->seq, tw.get());
    m.tweensByTarget[target].push_back(tw.get());
    m.reschedule(*tw);
    return TweenBuilder(*this, tw);
}

void Scheduler::killTweensOf(const void* target) {
    impl_->flush();
    for (Tween* t : impl_->tweensOf(target)) impl_->kill(*t);
}

void Scheduler::pauseTweensOf(const void* target) {
    impl_->flush();
    for (Tween* t : impl_->tweensOf(target)) TweenHandle(t->weak_from_this()).pause();
}

void Scheduler::resumeTweensOf(const void* target) {
    impl_->flush();
    for (Tween* t : impl_->tweensOf(target)) TweenHandle(t->weak_from_this()).resume();
}

bool Scheduler::isTweening(const void* target) const {
    impl_->flush();
    return impl_->tweensByTarget.count(target) != 0;
}

size_t Scheduler::runningTweens() const {
    impl_->flush();
    return impl_->tweenBySeq.size();
}

bool Scheduler::animating() const {
    impl_->flush();
    for (const auto& [seq, tw] : impl_->tweenBySeq)
        if (tw->state == Tween::State::Running && !tw->paused && !tw->atEnd && tw->scale > 0.0) return true;
    return false;
}

void Scheduler::advanceTo(double t) {
    Impl& m = *impl_;
    BusyGuard guard(m.busy, "advanceTo");
    if (!(t >= now_)) t = now_;  // never backwards (nor NaN)
    m.flush();
    for (const Impl::Entry* e = m.top(); e && e->due <= t; e = m.top()) m.runOneAt(e->due);
    now_ = t;
    m.flush();
    if (t != m.lastTweenTime) m.updateTweens(t);
}

double Scheduler::nextDue() const {
    impl_->flush();
    const Impl::Entry* e = impl_->top();
    return e ? e->due : kNever;
}

bool Scheduler::nextEvent(double& due, uint64_t& seq) const {
    impl_->flush();
    const Impl::Entry* e = impl_->top();
    if (!e) return false;
    due = e->due;
    seq = e->seq;
    return true;
}

void Scheduler::runNextDue() {
    Impl& m = *impl_;
    BusyGuard guard(m.busy, "runNextDue");
    const Impl::Entry* e = m.top();
    if (e) m.runOneAt(e->due);
}

// ---------------------------------------------------------------- TweenBuilder

TweenBuilder& TweenBuilder::prop(TweenProperty p) {
    if (!t_ || t_->sched != s_ || !t_->alive()) return *this;
    Scheduler::Impl& m = *s_->impl_;
    m.markPending(*t_);
    for (auto& own : t_->props)  // the same name twice: the later one drives it
        if (own.live && own.p.name == p.name) {
            own.live = false;
            --t_->liveProps;
        }
    Tween::Prop added{std::move(p), 0.0, true};
    if (t_->state == Tween::State::Running) added.from = added.p.get ? added.p.get() : added.p.to;
    t_->props.push_back(std::move(added));
    ++t_->liveProps;
    return *this;
}

TweenBuilder& TweenBuilder::delay(double seconds) {
    if (!t_ || t_->sched != s_ || t_->state != Tween::State::Waiting) return *this;
    t_->delay = nonNegative(seconds);
    s_->impl_->reschedule(*t_);
    return *this;
}

TweenBuilder& TweenBuilder::ease(Ease e) {
    if (t_) t_->ease = e;
    return *this;
}

TweenBuilder& TweenBuilder::onUpdate(Callback f) {
    if (t_) t_->onUpdate = std::move(f);
    return *this;
}

TweenBuilder& TweenBuilder::onComplete(Callback f) {
    if (t_) t_->onComplete = std::move(f);
    return *this;
}

TweenBuilder& TweenBuilder::overwriteAll() {
    if (!t_ || t_->sched != s_ || !t_->alive()) return *this;
    t_->replaceAll = true;
    s_->impl_->markPending(*t_);
    return *this;
}

// ---------------------------------------------------------------- TweenHandle

bool TweenHandle::active() const {
    auto t = t_.lock();
    if (t && t->sched) t->sched->impl_->flush();
    return t && t->sched && t->alive();
}

void TweenHandle::kill() {
    auto t = t_.lock();
    if (t && t->sched) t->sched->impl_->kill(*t);
}

void TweenHandle::pause() {
    auto t = t_.lock();
    if (!t || !t->sched) return;
    t->sched->impl_->flush();
    if (!t->alive() || t->paused) return;
    Scheduler::Impl& m = *t->sched->impl_;
    m.reanchor(*t);
    t->paused = true;
    m.reschedule(*t);
}

void TweenHandle::resume() {
    auto t = t_.lock();
    if (!t || !t->sched || !t->alive() || !t->paused) return;
    Scheduler::Impl& m = *t->sched->impl_;
    t->anchorClock = t->sched->now_;
    t->paused = false;
    m.reschedule(*t);
}

bool TweenHandle::paused() const {
    auto t = t_.lock();
    return t && t->sched && t->alive() && t->paused;
}

void TweenHandle::setTimeScale(double s) {
    auto t = t_.lock();
    if (!t || !t->sched || !t->alive()) return;
    Scheduler::Impl& m = *t->sched->impl_;
    m.reanchor(*t);
    t->scale = nonNegative(s);
    m.reschedule(*t);
}

double TweenHandle::timeScale() const {
    auto t = t_.lock();
    return t ? t->scale : 1.0;
}

} // namespace rt
