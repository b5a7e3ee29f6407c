#include "Platform/ui/Observation.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace platform::ui {

// One `withObservationTracking` call: its change handler and the subscriptions it made. Each of
// its signal entries holds it; the last hold given back returns it to the pool with its list's
// storage kept, so a scope tracked every frame reuses records instead of making closures.
struct ObservationTracker {
    struct Link {
        std::weak_ptr<Signal::State> state;
        std::uint64_t id = 0;
    };
    std::function<void()> onChange;
    std::vector<Link> links;
    std::atomic<int> holds{0};
    std::atomic<bool> fired{false};
};

namespace {

thread_local TrackingScope* gTrackingScope = nullptr;
// Lists of read signals given back by ended scopes, so a scope opened every frame reuses one.
thread_local std::vector<std::vector<const Signal*>> gSpareSignalLists;

}  // namespace

// Named, not anonymous: a signal's entry holds a `TrackerHold`.
namespace tracking {

struct TrackerPool {
    std::mutex mutex;  // a record can be given back on the thread that wrote a change
    std::vector<ObservationTracker*> spare;
};

TrackerPool& trackerPool() {
    static auto* pool = new TrackerPool;  // leaked: signals may give records back at exit
    return *pool;
}

// A record with room for `links` subscriptions if the pool has one (the newest such), else the
// newest: a scope that reads many signals does not take a small record and grow it.
ObservationTracker* takeTracker(std::size_t links) {
    TrackerPool& pool = trackerPool();
    {
        std::lock_guard guard(pool.mutex);
        if (!pool.spare.empty()) {
            auto at = std::find_if(
                pool.spare.rbegin(), pool.spare.rend(),
                [links](const ObservationTracker* t) { return t->links.capacity() >= links; });
            if (at != pool.spare.rend()) std::iter_swap(at, pool.spare.rbegin());
            ObservationTracker* t = pool.spare.back();
            pool.spare.pop_back();
            return t;
        }
    }
    return new ObservationTracker;
}

void releaseTracker(ObservationTracker* t) {
    if (t->holds.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Ended outside the lock: its captures may end other subscriptions as they go.
    std::function<void()> unfired = std::move(t->onChange);
    t->onChange = nullptr;
    t->links.clear();
    t->fired.store(false, std::memory_order_relaxed);
    TrackerPool& pool = trackerPool();
    std::lock_guard guard(pool.mutex);
    pool.spare.push_back(t);
}

// A signal entry's hold on a tracker. Move-only.
class TrackerHold {
public:
    TrackerHold() = default;
    // Adopts a hold already counted.
    explicit TrackerHold(ObservationTracker* t) : t_(t) {}
    TrackerHold(TrackerHold&& o) noexcept : t_(std::exchange(o.t_, nullptr)) {}
    TrackerHold& operator=(TrackerHold&& o) noexcept {
        if (this != &o) {
            reset();
            t_ = std::exchange(o.t_, nullptr);
        }
        return *this;
    }
    TrackerHold(const TrackerHold&) = delete;
    TrackerHold& operator=(const TrackerHold&) = delete;
    ~TrackerHold() { reset(); }
    ObservationTracker* get() const { return t_; }

private:
    void reset() {
        if (t_) releaseTracker(std::exchange(t_, nullptr));
    }
    ObservationTracker* t_ = nullptr;
};

}  // namespace tracking

struct Signal::State {
    struct Entry {
        std::uint64_t id = 0;  // 0: cancelled, erased once no notification runs
        std::function<void()> callback;
        tracking::TrackerHold tracker;  // instead of a callback, a tracking record
    };
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
    int depth = 0;
    bool removed = false;

    void compact() {
        if (depth != 0 || !removed) return;
        std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
        removed = false;
    }
    void cancel(std::uint64_t id) {
        for (auto& e : entries)
            if (e.id == id) {
                // Erased only outside a notification: the callback may be running now.
                e.id = 0;
                removed = true;
                break;
            }
        compact();
    }
};

namespace {

// The first change of anything the record read: its subscriptions end and its handler runs,
// once, however many of its signals change or notify at the same time.
void fireTracker(ObservationTracker* t) {
    if (t->fired.exchange(true, std::memory_order_acq_rel)) return;
    // Held until the handler returns: ending the subscriptions gives back the entries' holds.
    t->holds.fetch_add(1, std::memory_order_relaxed);
    const tracking::TrackerHold keep(t);
    std::function<void()> callback = std::move(t->onChange);
    t->onChange = nullptr;
    for (const ObservationTracker::Link& link : t->links)
        if (auto state = link.state.lock()) state->cancel(link.id);
    if (callback) callback();
}

}  // namespace

Signal::Signal() : state_(std::make_shared<State>()) {}

Cancellation Signal::subscribe(std::function<void()> callback) {
    const std::uint64_t id = state_->nextId++;
    state_->entries.push_back({id, std::move(callback), {}});
    std::weak_ptr<State> weak = state_;
    return Cancellation([weak, id] {
        if (auto state = weak.lock()) state->cancel(id);
    });
}

namespace {

std::atomic<std::uint64_t> gSignalNotifications{0};

}  // namespace

std::uint64_t Signal::notifications() {
    return gSignalNotifications.load(std::memory_order_relaxed);
}

void Signal::notify() const {
    gSignalNotifications.fetch_add(1, std::memory_order_relaxed);
    // The state stays alive while callbacks run, even if the owner goes away meanwhile.
    std::shared_ptr<State> state = state_;
    ++state->depth;
    const std::size_t count = state->entries.size();
    for (std::size_t i = 0; i < count && i < state->entries.size(); ++i) {
        State::Entry& entry = state->entries[i];
        if (entry.id == 0) continue;
        if (ObservationTracker* t = entry.tracker.get()) {
            fireTracker(t);
            continue;
        }
        // A callback may subscribe (reallocating the list), so a copy runs; small callbacks
        // copy without allocating.
        auto callback = entry.callback;
        if (callback) callback();
    }
    --state->depth;
    state->compact();
}

std::size_t Signal::subscriberCount() const {
    return static_cast<std::size_t>(
        std::count_if(state_->entries.begin(), state_->entries.end(),
                      [](const State::Entry& e) { return e.id != 0; }));
}

TrackingScope::TrackingScope() : outer_(gTrackingScope) {
    if (!gSpareSignalLists.empty()) {
        signals_ = std::move(gSpareSignalLists.back());
        gSpareSignalLists.pop_back();
        signals_.clear();
    } else {
        signals_.reserve(16);
    }
    gTrackingScope = this;
}

TrackingScope::~TrackingScope() {
    gTrackingScope = outer_;
    if (gSpareSignalLists.size() < 8) gSpareSignalLists.push_back(std::move(signals_));
}

void TrackingScope::record(const Signal& signal) {
    if (!gTrackingScope) return;
    auto& list = gTrackingScope->signals_;
    if (std::find(list.begin(), list.end(), &signal) == list.end()) list.push_back(&signal);
}

void withObservationTracking(const std::function<void()>& apply, std::function<void()> onChange) {
    TrackingScope scope;
    apply();
    // Subscribing reads nothing, so the scope may stay open; the scope's list is read in place.
    const std::vector<const Signal*>& read = scope.signals();
    if (read.empty()) return;
    ObservationTracker* t = tracking::takeTracker(read.size());
    t->onChange = std::move(onChange);
    // The setup's own hold: the record cannot go back to the pool before every entry holds it.
    t->holds.store(1, std::memory_order_relaxed);
    t->links.reserve(read.size());
    for (const Signal* s : read) {
        const std::shared_ptr<Signal::State>& state = s->state_;
        const std::uint64_t id = state->nextId++;
        t->holds.fetch_add(1, std::memory_order_relaxed);
        state->entries.push_back({id, {}, tracking::TrackerHold(t)});
        t->links.push_back({state, id});
    }
    tracking::releaseTracker(t);
}

}  // namespace platform::ui
