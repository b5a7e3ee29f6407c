#pragma once

// One value derived from the standard user defaults, derived lazily and again after any change
// of the defaults, so hot paths (view bodies, the frame clock) read a locked cached value instead
// of the defaults. The read function runs under the lock and must not touch the same cache.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

template <class T>
class DefaultsCache {
public:
    using Read = std::function<T(const platform::UserDefaults&)>;

    explicit DefaultsCache(Read read) : state_(std::make_shared<State>(std::move(read))) {
        // The registration holds the cache weakly: it never keeps a released cache alive, and a
        // notification after the release touches nothing.
        std::weak_ptr<State> weak = state_;
        watch_ = platform::NotificationCenter::default_().addObserver(
            std::string(platform::UserDefaults::didChangeNotification),
            [weak](const platform::Notification&) {
                if (auto state = weak.lock()) {
                    std::lock_guard guard(state->lock);
                    state->cached.reset();
                }
            });
    }

    ~DefaultsCache() { platform::NotificationCenter::default_().removeObserver(watch_); }

    DefaultsCache(const DefaultsCache&) = delete;
    DefaultsCache& operator=(const DefaultsCache&) = delete;

    // Any thread.
    T value() const {
        std::lock_guard guard(state_->lock);
        if (!state_->cached) state_->cached = state_->read(platform::UserDefaults::standard());
        return *state_->cached;
    }
    // Back to not yet read: the next read takes the defaults as they are now. Any thread.
    void forget() {
        std::lock_guard guard(state_->lock);
        state_->cached.reset();
    }

private:
    struct State {
        explicit State(Read r) : read(std::move(r)) {}
        Read read;
        std::optional<T> cached;
        std::mutex lock;
    };

    std::shared_ptr<State> state_;
    platform::NotificationCenter::Token watch_ = 0;
};

}  // namespace kestramond
