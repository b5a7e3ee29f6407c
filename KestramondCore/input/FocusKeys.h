#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

// Which layer of a menu a modifier key focuses.
struct FocusKeys {
    // The focus key names in the order the layer popover offers them.
    static constexpr std::array<std::string_view, 4> offered{"option", "command", "control",
                                                             "shift"};

    // What a focus key means when its menu is already showing.
    struct OnOpenMenu {
        enum class Kind { switchTo, toggle };
        Kind kind = Kind::toggle;
        int layer = 0;  // with switchTo: the layer to show

        static OnOpenMenu switchTo(int layer) { return {Kind::switchTo, layer}; }
        static OnOpenMenu toggle() { return {Kind::toggle, 0}; }
        bool operator==(const OnOpenMenu&) const = default;
    };

    // The first layer whose focus key equals `key`; none when switched off, the key is empty or
    // no layer matches.
    static std::optional<int> layerIndex(std::string_view key,
                                         const std::vector<std::string>& focusKeys, bool switchOn);
    // True when at least one layer has a focus key.
    static bool isFocused(const std::vector<std::string>& focusKeys);
    static OnOpenMenu onOpenMenu(int keyLayer, int showingLayer);
};

}  // namespace kestramond
