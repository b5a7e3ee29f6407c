#pragma once

// A font by size, weight and design, and the size a line of text takes in it. Measuring goes
// through the installed text shaper: Pango with DejaVu Sans in the program, the fixed shaper in
// tests (0.6 em per character, a line 1.2 em high), so measured sizes there are exact numbers.

#include <string_view>

#include "Platform/geometry/Size.h"

namespace platform::drawing {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class FontDesign { default_, rounded, monospaced };

struct Font {
    static constexpr double kCharacterWidth = 0.6;
    static constexpr double kLineHeight = 1.2;

    double size = 13;
    FontWeight weight = FontWeight::regular;
    FontDesign design = FontDesign::default_;
    bool monospacedDigits = false;

    static Font system(double size, FontWeight weight = FontWeight::regular,
                       FontDesign design = FontDesign::default_) {
        return {size, weight, design, false};
    }
    Font withWeight(FontWeight w) const {
        Font f = *this;
        f.weight = w;
        return f;
    }
    Font withMonospacedDigits() const {
        Font f = *this;
        f.monospacedDigits = true;
        return f;
    }

    // One line of `text`, through the installed shaper.
    Size measure(std::string_view text) const;

    bool operator==(const Font&) const = default;
};

const char* toString(FontWeight weight);

}  // namespace platform::drawing
