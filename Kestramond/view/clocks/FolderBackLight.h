#pragma once

// Which folder pill shows the back arrow, and the direction from it toward the hub.

#include <optional>

#include "Platform/ui/Observation.h"

namespace kestramond {

class FolderBackLight : public platform::ui::ObservableObject {
public:
    platform::ui::Published<std::optional<int>> pill{this, std::nullopt};
    platform::ui::Published<double> towardHubDeg{this, 0};

    static FolderBackLight& shared() {
        static auto* light = new FolderBackLight();  // kept for the life of the process
        return *light;
    }

    // Publishes each value only when it changed; the direction first, so a reader of the pill
    // sees the new direction. A missing direction keeps the stored one.
    void set(std::optional<int> newPill, std::optional<double> newTowardHubDeg) {
        if (newTowardHubDeg && *newTowardHubDeg != towardHubDeg()) towardHubDeg = *newTowardHubDeg;
        if (newPill != pill()) pill = newPill;
    }
};

}  // namespace kestramond
