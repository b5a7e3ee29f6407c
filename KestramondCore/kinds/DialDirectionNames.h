#pragma once

// The names of a dial's two turning directions: on the ring a dial turns clockwise and
// counter-clockwise; parked in a corner it is swiped up and down.

#include <optional>
#include <string>

namespace kestramond {

struct DialDirectionNames {
    struct Name {
        std::string title;
        std::optional<std::string> detail;
        std::string symbol;
        std::string glyph;  // one arrow character
        bool operator==(const Name&) const = default;
    };

    static Name raise(bool parked) {
        if (parked) return {"Swipe up", "clockwise in the menu", "arrow.up", "↑"};
        return {"Clockwise", std::nullopt, "arrow.clockwise", "↻"};
    }
    static Name lower(bool parked) {
        if (parked) return {"Swipe down", "counter-clockwise in the menu", "arrow.down", "↓"};
        return {"Counter-clockwise", std::nullopt, "arrow.counterclockwise", "↺"};
    }
};

}  // namespace kestramond
