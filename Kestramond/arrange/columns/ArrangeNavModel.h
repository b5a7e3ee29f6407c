#pragma once

// The navigator column's list: the menus arrange mode can move to, in display order, and the one
// being arranged now. The arrange session publishes both each time arrange mode opens or moves;
// the navigator's view observes them. Main thread.

#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/arrange/ArrangeNav.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class ArrangeNavModel : public platform::ui::ObservableObject {
public:
    struct Row {
        ArrangeNav::Dest dest;
        std::string title;
        // A symbol name; none for an app's row (its icon shows instead).
        std::optional<std::string> glyph;
        bool operator==(const Row&) const = default;
    };

    static ArrangeNavModel& shared();

    platform::ui::Published<std::vector<Row>> rows{this};
    platform::ui::Published<std::optional<ArrangeNav::Dest>> current{this};
};

}  // namespace kestramond
