#pragma once

// The control that gives a pill a tint: a swatch that opens a popover of 29 presets, a hex entry,
// the system colour picker and, while a tint is set, "Remove Tint". As a row (a small clear
// button and a capsule swatch) or as a round badge. The value belongs to the caller; a tint is
// written as "#" and six upper-case hex digits, or no value for no tint. Main thread only.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/View.h"

namespace kestramond {

struct TintField {
    static constexpr std::array<std::string_view, 29> kPresets{
        "#000000", "#FFFFFF", "#8E8E93", "#48484A", "#AC8E68", "#FF453A", "#FF9F0A", "#FFD60A",
        "#32D74B", "#00C7BE", "#30B0C7", "#64D2FF", "#0A84FF", "#5E5CE6", "#BF5AF2", "#FF375F",
        "#D1D1D6", "#D70015", "#C93400", "#248A3D", "#0040DD", "#3634A3", "#8944AB", "#FF6961",
        "#5AC8FA", "#66D4CF", "#7D7AFF", "#DA8FFF", "#E0C7A8"};

    // No value, or an empty text: no tint.
    platform::ui::Binding<std::optional<std::string>> hex;
    bool badge = false;

    // The typed entry as a stored tint: one leading "#" dropped, then exactly six hex digits
    // (either case), upper-cased behind a "#"; none for anything else.
    static std::optional<std::string> normalizedHex(std::string_view typed);

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
