#pragma once

// Stand-in for the usage counter until recommendations are built: the chords the user pressed
// (keys that are no lane chord, with a modifier, not repeated, not the program's own), kept in
// order; and its counters' snapshot, which holds what a test puts there (nothing at first). The
// event tap records from its thread.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

// A copy of the usage counters.
struct UsageSnapshot {
    std::map<std::string, int> chords;                                  // chord key → count
    std::map<std::string, std::map<std::string, int>> chordsByDay;      // "yyyy-MM-dd" → key → count
    std::map<std::string, double> lastUsed;                             // key → seconds since 1970
    std::map<std::string, int> appActivations;
    std::map<std::string, int> appPairs;
    std::string since;
    bool operator==(const UsageSnapshot&) const = default;
};

class UsageObserver {
public:
    static UsageObserver& shared() {
        static UsageObserver& instance = *[] {
            auto* made = new UsageObserver;
            platform::ResetHooks::add("UsageObserver", [made] {
                std::lock_guard lock(made->mutex_);
                made->chords_.clear();
                made->snapshot_ = {};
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

    // Any thread.
    UsageSnapshot snapshot() const {
        std::lock_guard lock(mutex_);
        return snapshot_;
    }
    void setSnapshotForTesting(UsageSnapshot snapshot) {
        std::lock_guard lock(mutex_);
        snapshot_ = std::move(snapshot);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::uint16_t, std::uint64_t>> chords_;
    UsageSnapshot snapshot_;
};

}  // namespace kestramond
