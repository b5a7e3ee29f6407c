#pragma once

// A view's or window's appearance: light or dark, with the system's name for it.

#include <optional>
#include <string_view>

#include "Platform/drawing/Color.h"

namespace platform::drawing {

struct Appearance {
    ColorScheme scheme = ColorScheme::light;

    static constexpr Appearance aqua() { return {ColorScheme::light}; }
    static constexpr Appearance darkAqua() { return {ColorScheme::dark}; }
    constexpr std::string_view name() const {
        return scheme == ColorScheme::dark ? "NSAppearanceNameDarkAqua" : "NSAppearanceNameAqua";
    }
    constexpr bool isDark() const { return scheme == ColorScheme::dark; }
    constexpr bool operator==(const Appearance&) const = default;

    // The system appearance of that name, if the system has it. The simulated desktop can
    // withhold the dark one (`darkAquaAbsent`), as an older system would.
    static std::optional<Appearance> named(std::string_view appearanceName) {
        if (appearanceName == aqua().name()) return aqua();
        if (appearanceName == darkAqua().name() && !darkAquaAbsent) return darkAqua();
        return std::nullopt;
    }
    static inline bool darkAquaAbsent = false;
};

}  // namespace platform::drawing
