/*
 * Defines the shared colour constants and the conversions that need more than component copying:
 * hue, saturation and brightness to and from RGB, and a text form for keys. A named constant holds
 * its light and dark components side by side, and nothing is chosen between them until a scheme is
 * passed to resolved(), as hsbComponents does. hsb() goes the other way and yields a colour that
 * is the same in both schemes.
 */
#include "Platform/drawing/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::drawing {

// rgb and dynamic are constexpr, so these constants are set up before any code runs and other
// static objects can read them in their own initializers. A factory that is not constexpr, such as
// hsb, would lose that.
const Color Color::black = Color::rgb(0, 0, 0);
const Color Color::clear = Color::rgb(0, 0, 0, 0);
const Color Color::red =
    Color::dynamic(Color::rgb(1, 0.231, 0.188), Color::rgb(1, 0.271, 0.227), "red");
const Color Color::green =
    Color::dynamic(Color::rgb(0.204, 0.78, 0.349), Color::rgb(0.188, 0.82, 0.345), "green");
const Color Color::blue =
    Color::dynamic(Color::rgb(0, 0.478, 1), Color::rgb(0.039, 0.518, 1), "blue");
const Color Color::orange =
    Color::dynamic(Color::rgb(1, 0.584, 0), Color::rgb(1, 0.624, 0.039), "orange");
const Color Color::yellow =
    Color::dynamic(Color::rgb(1, 0.8, 0), Color::rgb(1, 0.839, 0.039), "yellow");
const Color Color::mint =
    Color::dynamic(Color::rgb(0, 0.78, 0.745), Color::rgb(0.388, 0.902, 0.886), "mint");
const Color Color::purple =
    Color::dynamic(Color::rgb(0.686, 0.322, 0.871), Color::rgb(0.749, 0.353, 0.949), "purple");
const Color Color::gray =
    Color::dynamic(Color::rgb(0.557, 0.557, 0.576), Color::rgb(0.557, 0.557, 0.576), "gray");
const Color Color::indigo =
    Color::dynamic(Color::rgb(0.345, 0.337, 0.839), Color::rgb(0.369, 0.361, 0.902), "indigo");
const Color Color::teal =
    Color::dynamic(Color::rgb(0.188, 0.690, 0.780), Color::rgb(0.251, 0.784, 0.878), "teal");
const Color Color::cyan =
    Color::dynamic(Color::rgb(0.196, 0.678, 0.902), Color::rgb(0.392, 0.824, 1), "cyan");
const Color Color::pink =
    Color::dynamic(Color::rgb(1, 0.176, 0.333), Color::rgb(1, 0.216, 0.373), "pink");
const Color Color::primary = Color::dynamic(Color::rgb(0, 0, 0), Color::rgb(1, 1, 1), "primary");
const Color Color::secondary = Color::dynamic(Color::rgb(0.235, 0.235, 0.263, 0.6),
                                              Color::rgb(0.922, 0.922, 0.961, 0.6), "secondary");
const Color Color::tertiary = Color::dynamic(Color::rgb(0.235, 0.235, 0.263, 0.3),
                                             Color::rgb(0.922, 0.922, 0.961, 0.3), "tertiary");
const Color Color::label =
    Color::dynamic(Color::rgb(0, 0, 0, 0.85), Color::rgb(1, 1, 1, 0.85), "label");
const Color Color::windowBackground = Color::dynamic(
    Color::rgb(0.925, 0.925, 0.925), Color::rgb(0.196, 0.196, 0.196), "windowBackground");
const Color Color::accent =
    Color::dynamic(Color::rgb(0, 0.478, 1), Color::rgb(0.039, 0.518, 1), "accent");
const Color Color::systemGray =
    Color::dynamic(Color::rgb(0.557, 0.557, 0.576), Color::rgb(0.557, 0.557, 0.576), "systemGray");
const Color Color::separator = Color::dynamic(Color::rgb(0, 0, 0, 0.1), Color::rgb(1, 1, 1, 0.1),
                                              "separator");
const Color Color::controlBackground = Color::dynamic(
    Color::rgb(1, 1, 1), Color::rgb(0.361, 0.361, 0.376), "controlBackground");
const Color Color::textBackground =
    Color::dynamic(Color::rgb(1, 1, 1), Color::rgb(0.118, 0.118, 0.118), "textBackground");
const Color Color::quaternary = Color::dynamic(Color::rgb(0, 0, 0, 0.05),
                                               Color::rgb(1, 1, 1, 0.06), "quaternary");
const Color Color::selectedContentBackground =
    Color::dynamic(Color::rgb(0, 0.388, 0.882), Color::rgb(0, 0.345, 0.816),
                   "selectedContentBackground");
// Nothing behind them is frosted, so they are dense enough that text on them stays readable
// over any desktop (secondary text over black or white at least 3:1).
const Color Material::regular = Color::dynamic(
    Color::rgb(0.965, 0.965, 0.965, 0.96), Color::rgb(0.157, 0.157, 0.165, 0.96), "material.regular");
// Thinner than the regular material: more of what is behind shows through.
const Color Material::ultraThin =
    Color::dynamic(Color::rgb(0.965, 0.965, 0.965, 0.93), Color::rgb(0.157, 0.157, 0.165, 0.93),
                   "material.ultraThin");

// Hue is a turn that wraps, so -0.25 means 0.75 and 1 means 0, while saturation and brightness are
// clamped to 0...1. Alpha is passed on as given.
Color Color::hsb(double hue, double saturation, double brightness, double a) {
    double h = hue - std::floor(hue);
    double s = std::clamp(saturation, 0.0, 1.0), v = std::clamp(brightness, 0.0, 1.0);
    double f = h * 6;
    // The circle has six sectors. A tiny negative hue can round to h = 1 and so f = 6; the
    // remainder brings that back to sector 0.
    int i = static_cast<int>(std::floor(f)) % 6;
    double frac = f - std::floor(f);
    // p is the lowest component, q falls and t rises across a sector. Hue 0.5 at full saturation
    // and brightness gives f = 3, frac = 0, p = 0 and q = 1, so case 3 returns (0, 1, 1).
    double p = v * (1 - s), q = v * (1 - s * frac), t = v * (1 - s * (1 - frac));
    switch (i) {
        case 0:
            return rgb(v, t, p, a);
        case 1:
            return rgb(q, v, p, a);
        case 2:
            return rgb(p, v, t, a);
        case 3:
            return rgb(p, q, v, a);
        case 4:
            return rgb(t, p, v, a);
        default:
            return rgb(v, p, q, a);
    }
}

// Seventeen significant digits tell any two different doubles apart, so nearby colours do not
// share a text. Color::black, which has no name, gives "rgba(0 0 0 1 | 0 0 0 1)".
std::string Color::description() const {
    char text[200];
    std::snprintf(text, sizeof text, "%s(%.17g %.17g %.17g %.17g | %.17g %.17g %.17g %.17g)",
                  name_ ? name_ : "rgba", light_.r, light_.g, light_.b, light_.a, dark_.r,
                  dark_.g, dark_.b, dark_.a);
    return text;
}

Hsb Color::hsbComponents(ColorScheme scheme) const {
    Rgba c = resolved(scheme);
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    double d = mx - mn;
    Hsb out;
    out.brightness = mx;
    // Black has no largest component to divide by, so its saturation is set to 0.
    out.saturation = mx == 0 ? 0 : d / mx;
    out.alpha = c.a;
    // A grey has no hue; returning here keeps the default 0 and avoids dividing by d = 0 below.
    if (d == 0) return out;
    // Hue is counted in sixths from the largest component: red at 0, green at 2, blue at 4.
    // Between red and blue the red case would go negative, so 6 is added: (1, 0, 0.5) gives -0.5 +
    // 6 = 5.5, a hue of about 0.917.
    double h;
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    out.hue = h / 6;
    return out;
}

}  // namespace platform::drawing
