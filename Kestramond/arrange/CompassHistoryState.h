#pragma once

// The compass's own undo history while it is arranged: one snapshot of its lane order and fixture
// seats per saved drop, at most 50 kept. Held by `ArrangeMode`; main thread only, kept for the
// controller's life.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestramond {

struct CompassSnapshot {
    std::vector<std::string> order;
    std::map<std::string, std::int64_t> fixtures;
    bool operator==(const CompassSnapshot&) const = default;
};

struct CompassHistoryState {
    static constexpr std::size_t kDepth = 50;
    std::vector<CompassSnapshot> compassUndoStack;  // oldest first
    std::vector<CompassSnapshot> compassRedoStack;  // oldest first
};

}  // namespace kestramond
