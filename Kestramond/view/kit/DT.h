#pragma once

// The settings window's design tokens, shared with the landing marker, the navigation preset
// cards, the section cards and the empty-seat box; and the text styles the settings views set
// their text in (the system's sizes for them).

#include <array>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"

namespace kestramond {

struct DT {
    struct Landing {
        static platform::drawing::Color tint() { return platform::drawing::Color::accent; }
    };
    struct Palette {
        static platform::drawing::Color hairline() {
            return platform::drawing::Color::primary.opacity(0.06);
        }
        static platform::drawing::Color cardFill() {
            return platform::drawing::Color::primary.opacity(0.045);
        }
    };
    struct EmptySlot {
        // 5 points drawn, 4 points gap.
        static constexpr std::array<double, 2> dash{5, 4};
    };
    struct TextStyle {
        using Font = platform::drawing::Font;
        using Weight = platform::drawing::FontWeight;
        static Font body(Weight w = Weight::regular) { return Font::system(13, w); }
        static Font subheadline(Weight w = Weight::regular) { return Font::system(11, w); }
        static Font caption(Weight w = Weight::regular) { return Font::system(10, w); }
        static Font title2(Weight w = Weight::regular) { return Font::system(17, w); }
    };
};

}  // namespace kestramond
