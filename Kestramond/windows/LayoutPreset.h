#pragma once

// The six region sets a window layout starts from: each a list of placement window commands
// ("left-half", "right-half"...), whose places on the screen the commands give. The editor
// offers them as buttons, a new layout pill starts from "⅔ + ⅓", and the library offers one
// ready-made pill per preset.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/LayoutPlacement.h"

namespace kestramond {

enum class LayoutPreset { halves, thirds, twoThirdsLeft, twoThirdsRight, quarters, topBottom };

struct LayoutPresets {
    static const std::array<LayoutPreset, 6>& allCases();
    // The case name, which is also its id.
    static const std::string& rawValue(LayoutPreset preset);
    // Exact match of a case name only.
    static std::optional<LayoutPreset> fromRawValue(std::string_view raw);
    // What the editor shows ("Halves", "⅔ + ⅓"...).
    static const std::string& title(LayoutPreset preset);
    // The stored names of its regions, in order.
    static const std::vector<std::string>& regions(LayoutPreset preset);
    // One blank placement per region, in order, each with a fresh id.
    static std::vector<LayoutPlacement> emptyPlacements(LayoutPreset preset);
};

}  // namespace kestramond
