#pragma once

// Pill tints are stored as hex strings and carry white glyphs, so a light tint is darkened until
// white reads on it. Computed once per hex string (the exact string as passed) and cached for the
// life of the process; callable from any thread, the lock guarding only the maps.

#include <string>
#include <string_view>

#include "Platform/drawing/Color.h"

namespace kestramond {

struct ContrastColor {
    // The contrast-safe tint of a hex colour.
    static platform::drawing::Color pillTint(const std::string& hex);
    // The same, for views (its own cache).
    static platform::drawing::Color pillTintColor(const std::string& hex);
    // White's contrast ratio against a colour (relative luminance, white counting 1).
    static double contrastAgainstWhite(const platform::drawing::Color& color);
};

// "#RRGGBB" or "#RRGGBBAA" (the hash optional, blanks around it ignored); any other length is
// white. Digits are read up to the first character that is not one.
platform::drawing::Color colorFromHex(std::string_view hex);
// "#RRGGBB", upper case, alpha dropped.
std::string hexString(const platform::drawing::Color& color);

}  // namespace kestramond
