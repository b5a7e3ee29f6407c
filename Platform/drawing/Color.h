#pragma once

// Colours: sRGB components with alpha, as doubles. A colour may look different under the light
// and the dark scheme (the semantic colours); `resolved` picks the components for one scheme.

#include <string>
#include <string_view>

namespace platform::drawing {

enum class ColorScheme { light, dark };

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

struct Hsb {
    double hue = 0, saturation = 0, brightness = 0, alpha = 1;  // each 0...1
    bool operator==(const Hsb&) const = default;
};

class Color {
public:
    constexpr Color() = default;
    static constexpr Color rgb(double r, double g, double b, double a = 1) {
        return Color({r, g, b, a}, {r, g, b, a}, nullptr);
    }
    static constexpr Color white(double level, double a = 1) { return rgb(level, level, level, a); }
    static Color hsb(double hue, double saturation, double brightness, double a = 1);
    // One colour per scheme; `name` (static text) names it in dumps.
    static constexpr Color dynamic(Color light, Color dark, const char* name = nullptr) {
        return Color(light.light_, dark.dark_, name);
    }

    // The same colour with its alpha multiplied by `alpha`.
    constexpr Color opacity(double alpha) const {
        Color c = *this;
        c.light_.a *= alpha;
        c.dark_.a *= alpha;
        c.opacity_ *= alpha;
        return c;
    }

    constexpr Rgba resolved(ColorScheme scheme) const {
        return scheme == ColorScheme::dark ? dark_ : light_;
    }
    // A stable text of both schemes' components (and the semantic name), for value keys: equal
    // colours give equal texts.
    std::string description() const;
    Hsb hsbComponents(ColorScheme scheme = ColorScheme::light) const;
    // The semantic name ("primary"), or null for a plain colour.
    constexpr const char* name() const { return name_; }
    // The opacity applied on top of the named colour.
    constexpr double namedOpacity() const { return opacity_; }
    constexpr bool isClear() const { return light_.a == 0 && dark_.a == 0; }

    constexpr bool operator==(const Color& o) const {
        return light_ == o.light_ && dark_ == o.dark_;
    }

    // Plain colours.
    static const Color black, clear, red, green, blue, orange, yellow, gray, mint, purple;
    static const Color indigo, teal, cyan, pink;
    // Semantic colours, resolved against the scheme.
    static const Color primary, secondary, tertiary, label, windowBackground, accent, systemGray;
    // What controls draw with: lines between rows, a control's face, a text field's ground.
    static const Color separator, controlBackground, textBackground, quaternary;
    // The ground of a chosen row or item.
    static const Color selectedContentBackground;

private:
    constexpr Color(Rgba light, Rgba dark, const char* name)
        : light_(light), dark_(dark), name_(name) {}
    Rgba light_{};
    Rgba dark_{};
    const char* name_ = nullptr;
    double opacity_ = 1;
};

// The materials are flat translucent colours here: no blur behind them, and dense enough that
// text on them stays readable over any desktop.
struct Material {
    static const Color regular;
    static const Color ultraThin;
};

}  // namespace platform::drawing
