#pragma once

// Stand-in for the usage counter until recommendations are built: the chords the user pressed
// (keys that are no lane chord, with a modifier, not repeated, not the program's own), kept in
// order. The event tap records from its thread.

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class UsageObserver {
public:
    static UsageObserver& shared() {
        static UsageObserver& instance = *[] {
            auto* made = new UsageObserver;
            platform::ResetHooks::add("UsageObserver", [made] {
                std::lock_guard lock(made->mutex_);
                made->chords_.clear();
            });
            return made;
        }();
        return instance;
    }

    void recordChord(std::uint16_t keyCode, std::uint64_t flags) {
        std::lock_guard lock(mutex_);
        chords_.emplace_back(keyCode, flags);
    }
    std::vector<std::pair<std::uint16_t, std::uint64_t>> chords() const {
        std::lock_guard lock(mutex_);
        return chords_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::uint16_t, std::uint64_t>> chords_;
};

}  // namespace kestramond
