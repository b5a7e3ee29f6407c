#pragma once

// The dial pill being turned on the ring, and the face model and spinning wheel of every dial
// pill turned since the ring opened.

#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "Kestramond/view/MenuDialTurn.h"
#include "Kestramond/view/dials/DialModel.h"
#include "Kestramond/view/dials/DialWheel.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class MenuDialTurnClock : public platform::ui::ObservableObject {
public:
    struct Spin {
        std::shared_ptr<DialModel> dial;
        std::shared_ptr<DialWheel> wheel;
    };

    platform::ui::Published<std::optional<MenuDialTurn>> turn{this, std::nullopt};
    std::unordered_map<platform::Uuid, Spin> wheels;
    platform::ui::Published<std::set<platform::Uuid>> spun{this, {}};

    // The wheel of one dial pill, created (and its id published in `spun`) on first use.
    DialWheel& wheel(const platform::Uuid& id);
    // Stops every running wheel (reporting its frames) and drops them all.
    void forgetSpins();
};

}  // namespace kestramond
