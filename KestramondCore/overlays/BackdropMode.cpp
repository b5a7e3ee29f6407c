/*
 * Translates the backdrop mode to and from its text names and its stored flags, and swaps the mode
 * shown while arranging.
 */
#include "KestramondCore/overlays/BackdropMode.h"

namespace kestramond {

namespace {

struct BackdropModeNames {
    BackdropMode::Value mode;
    std::string_view raw;
    std::string_view label;
};

// Rows must stand in enum order, because rawValue() and label() use the mode's value as the index.
constexpr std::array<BackdropModeNames, 6> kBackdropModeNames = {{
    {BackdropMode::off, "off", "Off"},
    {BackdropMode::around, "around", "Around the menu"},
    {BackdropMode::whole, "whole", "Whole screen"},
    {BackdropMode::faded, "faded", "Faded at top"},
    {BackdropMode::glass, "glass", "Glass"},
    {BackdropMode::glassFull, "glassFull", "Glass, full screen"},
}};

}  // namespace

std::optional<BackdropMode> BackdropMode::fromRawValue(std::string_view raw) {
    for (const auto& names : kBackdropModeNames)
        if (names.raw == raw) return BackdropMode(names.mode);
    return std::nullopt;
}

std::string_view BackdropMode::rawValue() const {
    return kBackdropModeNames[value_].raw;
}

std::string_view BackdropMode::label() const {
    return kBackdropModeNames[value_].label;
}

// The first match wins, so spotlight also beats a top fade. With the veil enabled and no other
// flag set, a fade of 0.3 reads as `faded` and 0 as `whole`.
BackdropMode BackdropMode::of(bool enabled, bool spotlight, double topFade, bool glassPad,
                              bool glassFull) {
    if (glassFull) return BackdropMode::glassFull;
    if (glassPad) return glass;
    if (!enabled) return off;
    if (spotlight) return around;
    if (topFade > 0) return faded;
    return whole;
}

// `whole` must store 0, or a fade left from before would make of() read it back as `faded`. For
// the same reason `fadedDefault` has to be above 0.
std::optional<double> BackdropMode::topFade(double fadedDefault) const {
    switch (value_) {
        case off:
        case glass:
            return std::nullopt;
        case faded:
            return fadedDefault;
        default:
            return 0.0;
    }
}

BackdropMode BackdropMode::effective(bool arranging) const {
    if (value_ == glass && arranging) return glassFull;
    return *this;
}

}  // namespace kestramond
