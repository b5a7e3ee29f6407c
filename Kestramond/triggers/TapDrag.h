#pragma once

// A press the tap follows as a drag (the dial panel's face, a corner dial's face): where it began
// and whether the pointer has since gone more than the slop from there. The tap thread begins,
// follows and ends it; the ring hands it a drag already under way from the main thread (a dial
// torn out of the ring), and resets clear it. Start and flag change together under one short
// lock, so neither thread sees a start without its flag.

#include <cmath>
#include <mutex>
#include <optional>

#include "Platform/geometry/Point.h"

namespace kestramond {

class TapDrag {
public:
    TapDrag() = default;
    TapDrag(const TapDrag&) = delete;
    TapDrag& operator=(const TapDrag&) = delete;

    void begin(platform::Point at, bool moved = false) {
        std::lock_guard guard(lock_);
        start_ = at;
        moved_ = moved;
    }
    void clear() {
        std::lock_guard guard(lock_);
        start_.reset();
        moved_ = false;
    }
    std::optional<platform::Point> start() const {
        std::lock_guard guard(lock_);
        return start_;
    }
    bool moved() const {
        std::lock_guard guard(lock_);
        return moved_;
    }
    explicit operator bool() const { return start().has_value(); }

    // A drag event: false when no drag is held; marks it moved once the pointer is more than
    // `slop` from the start.
    bool follow(platform::Point to, double slop) {
        std::lock_guard guard(lock_);
        if (!start_) return false;
        if (!moved_ && std::hypot(to.x - start_->x, to.y - start_->y) > slop) moved_ = true;
        return true;
    }
    // The release: whether the drag moved, none when none was held; none is held afterwards.
    std::optional<bool> end() {
        std::lock_guard guard(lock_);
        if (!start_) return std::nullopt;
        const bool moved = moved_;
        start_.reset();
        moved_ = false;
        return moved;
    }

private:
    mutable std::mutex lock_;
    std::optional<platform::Point> start_;
    bool moved_ = false;
};

}  // namespace kestramond
