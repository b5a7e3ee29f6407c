#pragma once

// What the chooser strip shows: one pill per lane, the lane the target opens now, the pill under
// the pointer, the pill just picked, and the strip's scale, opacity and caption. Every field
// announces its writes; the strip observes the whole object.

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class ModifierChooserModel final : public platform::ui::ObservableObject {
public:
    // One choice, identified by its lane.
    struct Item {
        std::string lane;
        SliceConfig slice;
        bool operator==(const Item&) const = default;
    };

    platform::ui::Published<std::vector<Item>> lanes{this};
    platform::ui::Published<std::string> current{this, "off"};
    platform::ui::Published<std::optional<std::string>> hovered{this};
    platform::ui::Published<std::optional<std::string>> popped{this};
    platform::ui::Published<double> appearScale{this, 1.0};
    platform::ui::Published<double> opacity{this, 1.0};
    platform::ui::Published<std::string> caption{this};
};

}  // namespace kestramond
