#pragma once

// Stand-in for the navigator column's model until the side panel is built: the rows it lists and
// the lit destination, with a count of their replacements so a republish of the same list can
// be told apart. Main thread.

#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/arrange/ArrangeNav.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class ArrangeNavModel {
public:
    struct Row {
        ArrangeNav::Dest dest;
        std::string title;
        std::optional<std::string> glyph;
        bool operator==(const Row&) const = default;
    };

    static ArrangeNavModel& shared() {
        static ArrangeNavModel& instance = *[] {
            auto* made = new ArrangeNavModel;
            platform::ResetHooks::add("ArrangeNavModel", [made] { *made = ArrangeNavModel{}; });
            return made;
        }();
        return instance;
    }

    std::vector<Row> rows;
    std::optional<ArrangeNav::Dest> current;
    int rowWrites = 0;
};

}  // namespace kestramond
