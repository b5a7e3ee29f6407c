#pragma once

// A view's or window's appearance: light or dark, with the system's name for it.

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
};

}  // namespace platform::drawing
