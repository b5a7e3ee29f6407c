#pragma once

// A font by size and weight, and the size a line of text takes in it. The text shaper does not
// exist yet: until it does, text is measured with fixed metrics (0.6 em per character, a line
// 1.2 em high, whatever the weight), so measured sizes are exact numbers tests can state.

#include <string_view>

#include "Platform/foundation/Text.h"
#include "Platform/geometry/Size.h"

namespace platform::drawing {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

struct Font {
    static constexpr double kCharacterWidth = 0.6;
    static constexpr double kLineHeight = 1.2;

    double size = 13;
    FontWeight weight = FontWeight::regular;

    static Font system(double size, FontWeight weight = FontWeight::regular) { return {size, weight}; }

    // One line of `text`.
    Size measure(std::string_view text) const {
        return {static_cast<double>(text::characterCount(text)) * kCharacterWidth * size,
                kLineHeight * size};
    }

    bool operator==(const Font&) const = default;
};

}  // namespace platform::drawing
