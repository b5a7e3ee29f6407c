#pragma once

// Whether an audio process belongs to an app. An app's sound often comes from a helper or a child
// process, so a process belongs by its own pid, by a bundle identifier equal to the app's or
// extending it with a further dotted component, or by an ancestor that is one of the app's
// processes. Pure; any thread.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kestramond {

struct AppProcessFamily {
    // One audio process.
    struct Candidate {
        std::int32_t pid = 0;  // 0 when the system reported none
        std::string bundleId;  // empty when the process has none
        // Parent first, then the parent's parent, ... (at most six, never 0 or 1).
        std::vector<std::int32_t> ancestors;

        Candidate() = default;
        Candidate(std::int32_t pid, std::string bundleId, std::vector<std::int32_t> ancestors)
            : pid(pid), bundleId(std::move(bundleId)), ancestors(std::move(ancestors)) {}
        bool operator==(const Candidate&) const = default;
    };

    // `pids`: the app's running processes.
    static bool belongs(const Candidate& candidate, const std::string& appBundleId,
                        const std::set<std::int32_t>& pids);
};

}  // namespace kestramond
