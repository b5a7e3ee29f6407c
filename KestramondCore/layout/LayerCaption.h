#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestramond {

// The caption that names the layer on show.
struct LayerCaption {
    static constexpr std::string_view separator = " \u00B7 ";
    static constexpr std::string_view keyboardLockedHint = "Keyboard locked by a password prompt";

    // The layer number, then the separator and the name trimmed of white space when any is left.
    static std::string text(int index, std::string_view name);
    static std::optional<std::string> capsule(bool keyboardLocked,
                                              const std::optional<std::string>& layerText);
    static bool shows(int current, int start, bool lingering);
};

}  // namespace kestramond
