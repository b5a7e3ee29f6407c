#pragma once

// The hover flag of each root row, one observed flag per row so a hover move redraws only the
// two rows involved.

#include <map>
#include <memory>
#include <optional>

#include "Platform/ui/Observation.h"

namespace kestramond {

class RowHoverFlag {
public:
    // An equal write is stored silently.
    platform::ui::Observed<bool> on{false};
};

class RowHoverTable : public platform::ui::ObservableObject {
public:
    std::map<int, std::shared_ptr<RowHoverFlag>> flags;

    // The flag of one row, created on demand.
    RowHoverFlag& flag(int index) {
        auto& slot = flags[index];
        if (!slot) slot = std::make_shared<RowHoverFlag>();
        return *slot;
    }

    // Turns the old row's flag off (never creating it) and the new row's on.
    void move(std::optional<int> from, std::optional<int> to) {
        if (from) {
            auto it = flags.find(*from);
            if (it != flags.end() && it->second->on.peek()) it->second->on = false;
        }
        if (to) {
            auto& f = flag(*to);
            if (!f.on.peek()) f.on = true;
        }
    }
};

}  // namespace kestramond
