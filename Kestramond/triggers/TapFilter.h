#pragma once

// A callback the tap thread asks synchronously (true swallows the event) while the main thread
// may set or clear it at any time (the corner dials rewire theirs at every refresh). The body is
// swapped under a lock the call holds shared; a cleared filter answers false. The old body is
// destroyed outside the lock.

#include <functional>
#include <shared_mutex>
#include <utility>

namespace kestramond {

template <class... Args>
class TapFilter {
public:
    using Body = std::function<bool(Args...)>;

    TapFilter() = default;
    // A copy holds the body of the moment, under a lock of its own.
    TapFilter(const TapFilter& other) {
        std::shared_lock guard(other.lock_);
        body_ = other.body_;
    }
    TapFilter& operator=(const TapFilter&) = delete;

    TapFilter& operator=(Body body) {
        {
            std::unique_lock guard(lock_);
            std::swap(body_, body);
        }
        return *this;
    }
    TapFilter& operator=(std::nullptr_t) { return *this = Body{}; }

    explicit operator bool() const {
        std::shared_lock guard(lock_);
        return static_cast<bool>(body_);
    }
    // A copy of the body as it is now (empty when cleared).
    Body body() const {
        std::shared_lock guard(lock_);
        return body_;
    }
    bool operator()(Args... args) const {
        std::shared_lock guard(lock_);
        return body_ && body_(args...);
    }

private:
    mutable std::shared_mutex lock_;
    Body body_;
};

}  // namespace kestramond
