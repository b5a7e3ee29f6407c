#pragma once

// What the Wayland backend's parts share across threads: the layout of the screens (the
// compositor's logical space measured as X measures its root window, so the X11 backend's
// coordinate turns serve both), the chords each trigger group stands for, whether a ring holds
// every key and click, the modifier flags the keyboard last reported, and where the pointer was
// last seen over one of the program's surfaces. No lock is held for longer than a copy.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/geometry/Rect.h"
#include "Platform/input/EventTaps.h"
#include "Platform/freedesktop/ScreenLayout.h"

namespace platform::wayland {

using Layout = freedesktop::Layout;

class Shared {
public:
    Layout layout() const {
        std::lock_guard lock(mutex_);
        return layout_;
    }
    void setLayout(const Layout& layout) {
        std::lock_guard lock(mutex_);
        layout_ = layout;
    }

    // The chords of `group`, as the taps' owner named them.
    std::vector<TapChord> chords(int group) const {
        std::lock_guard lock(mutex_);
        auto it = chords_.find(group);
        return it == chords_.end() ? std::vector<TapChord>{} : it->second;
    }
    void setChords(int group, std::vector<TapChord> chords) {
        std::lock_guard lock(mutex_);
        chords_[group] = std::move(chords);
    }

    // Where the pointer was last seen, in the compositor's layout; none before it was.
    std::optional<Point> pointer() const {
        std::lock_guard lock(mutex_);
        return pointer_;
    }
    void setPointer(Point logical) {
        std::lock_guard lock(mutex_);
        pointer_ = logical;
    }

    // The modifier flags the keyboard holds, and those a trigger command holds.
    std::atomic<std::uint64_t> flags{0};
    std::atomic<std::uint64_t> triggerFlags{0};
    std::atomic<bool> exclusive{false};

private:
    mutable std::mutex mutex_;
    Layout layout_;
    std::map<int, std::vector<TapChord>> chords_;
    std::optional<Point> pointer_;
};

}  // namespace platform::wayland
