#pragma once

#include <set>
#include <string>

#include "Kestramond/session/OnboardingPractice.h"

namespace kestramond {

// Posted with no user info after a tour is recorded done and after either reset.
inline constexpr const char* kestramondDiscoverDidChange = "KestramondDiscoverDidChange";

// Which discover tours are done, kept in the standard user defaults so it survives restarts.
// Main thread.
struct DiscoverProgress {
    // The finished tours' ids, a sorted string array without duplicates.
    static constexpr const char* kDoneKey = "discover.done";

    // Records a tour done; an id naming no tour, or one already done, changes, logs and posts
    // nothing.
    static void mark(const std::string& id);
    static void reset();
    // The stored set; an absent or mistyped value reads as empty.
    static std::set<std::string> done();
};

}  // namespace kestramond
