#pragma once

// Sessions a benchmark keeps for the ones after it (a launched program, its X server) end when
// the run does, before `main` returns: at exit, the values they stand on that were made after
// them (function-local statics first used by a later benchmark) would already be destroyed.

#include <functional>
#include <utility>
#include <vector>

namespace bench {

inline std::vector<std::function<void()>>& sessionEnds() {
    static std::vector<std::function<void()>> ends;
    return ends;
}

// `end` runs once the benchmarks are done, the latest registered first.
inline void endAfterRun(std::function<void()> end) { sessionEnds().push_back(std::move(end)); }

inline void endSessions() {
    auto& ends = sessionEnds();
    while (!ends.empty()) {
        auto end = std::move(ends.back());
        ends.pop_back();
        end();
    }
}

}  // namespace bench
