#include "Platform/ui/Observation.h"

#include <algorithm>

namespace platform::ui {

namespace {
thread_local TrackingScope* gTrackingScope = nullptr;
// Lists of read signals given back by ended scopes, so a scope opened every frame reuses one.
thread_local std::vector<std::vector<const Signal*>> gSpareSignalLists;
}

Cancellation Signal::subscribe(std::function<void()> callback) {
    const std::uint64_t id = state_->nextId++;
    state_->entries.push_back({id, std::move(callback)});
    std::weak_ptr<State> weak = state_;
    return Cancellation([weak, id] {
        auto state = weak.lock();
        if (!state) return;
        for (auto& e : state->entries)
            if (e.id == id) {
                // Erased only outside a notification: the callback may be running now.
                e.id = 0;
                state->removed = true;
            }
        if (state->depth == 0 && state->removed) {
            std::erase_if(state->entries, [](const Entry& e) { return e.id == 0; });
            state->removed = false;
        }
    });
}

void Signal::notify() const {
    // The state stays alive while callbacks run, even if the owner goes away meanwhile.
    std::shared_ptr<State> state = state_;
    ++state->depth;
    const std::size_t count = state->entries.size();
    for (std::size_t i = 0; i < count && i < state->entries.size(); ++i) {
        if (state->entries[i].id == 0) continue;
        // A callback may subscribe (reallocating the list), so a copy runs; small callbacks
        // copy without allocating.
        auto callback = state->entries[i].callback;
        if (callback) callback();
    }
    if (--state->depth == 0 && state->removed) {
        std::erase_if(state->entries, [](const Entry& e) { return e.id == 0; });
        state->removed = false;
    }
}

std::size_t Signal::subscriberCount() const {
    return static_cast<std::size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                                  [](const Entry& e) { return e.id != 0; }));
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
    struct Shared {
        std::vector<Cancellation> subscriptions;
        std::function<void()> onChange;
        bool fired = false;
    };
    auto shared = std::make_shared<Shared>();
    shared->onChange = std::move(onChange);
    TrackingScope scope;
    apply();
    // Subscribing reads nothing, so the scope may stay open; the scope's list is read in place.
    const std::vector<const Signal*>& read = scope.signals();
    shared->subscriptions.reserve(read.size());
    // Each signal's callback holds the record; when the first fires, it cancels them all, and a
    // signal that goes away first takes its hold with it.
    for (const Signal* s : read)
        shared->subscriptions.push_back(const_cast<Signal*>(s)->subscribe([shared] {
            if (shared->fired) return;
            shared->fired = true;
            auto callback = std::move(shared->onChange);
            auto subscriptions = std::move(shared->subscriptions);
            if (callback) callback();
        }));
}

}  // namespace platform::ui
