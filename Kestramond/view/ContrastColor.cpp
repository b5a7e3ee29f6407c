/*
 * Parses hex colour strings, darkens them until white is legible on top, and writes colours back
 * as hex. A tint request goes through a locked cache keyed by the exact string; a miss parses the
 * string and lowers its brightness step by step against the contrast ratio. Colours are resolved
 * in the light scheme, so a result does not depend on the current appearance.
 */
#include "Kestramond/view/ContrastColor.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace kestramond {

namespace {

using platform::drawing::Color;

struct TintCaches {
    std::mutex lock;
    std::unordered_map<std::string, Color> tint;
    std::unordered_map<std::string, Color> color;
};

TintCaches& tintCaches() {
    static auto* caches = new TintCaches;  // kept for the life of the process, any thread
    return *caches;
}

double contrastLinear(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The uncached darkening: brightness down in steps of 0.02 until white reads on it.
Color computePillTint(const std::string& hex) {
    const Color base = colorFromHex(hex);
    const platform::drawing::Hsb hsb = base.hsbComponents();
    double brightness = hsb.brightness;
    Color candidate = base;
    // The first pass tests the base itself, so a colour already dark enough comes back untouched,
    // alpha included; a darkened one is opaque. White starts at ratio 1 and stops after 24 steps
    // at brightness 0.52, ratio about 3.7. From brightness 1 the 0.28 floor is reached before the
    // 40-step cap.
    for (int steps = 0;; ++steps) {
        if (ContrastColor::contrastAgainstWhite(candidate) >= 3.5 || brightness <= 0.28 ||
            steps >= 40)
            return candidate;
        brightness -= 0.02;
        candidate = Color::hsb(hsb.hue, hsb.saturation, brightness, 1);
    }
}

// The lock is not held while make runs: pillTintColor's make calls pillTint, which takes the same
// non-recursive mutex and would deadlock. Two threads missing on one string may both compute it,
// and the later insert overwrites an equal value.
template <class Make>
Color cachedTint(std::unordered_map<std::string, Color> TintCaches::*map, const std::string& hex,
                 Make make) {
    TintCaches& caches = tintCaches();
    {
        std::lock_guard guard(caches.lock);
        auto it = (caches.*map).find(hex);
        if (it != (caches.*map).end()) return it->second;
    }
    const Color made = make(hex);  // outside the lock
    std::lock_guard guard(caches.lock);
    (caches.*map).insert_or_assign(hex, made);
    return made;
}

bool contrastIsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

Color ContrastColor::pillTint(const std::string& hex) {
    return cachedTint(&TintCaches::tint, hex, computePillTint);
}

Color ContrastColor::pillTintColor(const std::string& hex) {
    return cachedTint(&TintCaches::color, hex,
                      [](const std::string& h) { return ContrastColor::pillTint(h); });
}

double ContrastColor::contrastAgainstWhite(const Color& color) {
    const platform::drawing::Rgba c = color.resolved(platform::drawing::ColorScheme::light);
    const double luminance =
        0.2126 * contrastLinear(c.r) + 0.7152 * contrastLinear(c.g) + 0.0722 * contrastLinear(c.b);
    // Ranges from 1 for white to 21 for black; alpha plays no part.
    return 1.05 / (luminance + 0.05);
}

Color colorFromHex(std::string_view hex) {
    while (!hex.empty() && contrastIsBlank(hex.front())) hex.remove_prefix(1);
    while (!hex.empty() && contrastIsBlank(hex.back())) hex.remove_suffix(1);
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);

    std::string_view digits = hex;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    std::uint64_t value = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) break;
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    auto byte = [value](int n) {  // 1 is the least significant
        return static_cast<double>((value >> (8 * (n - 1))) & 0xff) / 255.0;
    };
    // Eight characters carry alpha last: #80FF0040 gives red 128, green 255, blue 0 and alpha 64,
    // each over 255. Other lengths give white, the empty string and three-digit shorthand
    // included.
    switch (hex.size()) {
        case 8:
            return Color::rgb(byte(4), byte(3), byte(2), byte(1));
        case 6:
            return Color::rgb(byte(3), byte(2), byte(1), 1);
        default:
            return Color::white(1);
    }
}

std::string hexString(const Color& color) {
    const platform::drawing::Rgba c = color.resolved(platform::drawing::ColorScheme::light);
    auto component = [](double v) { return static_cast<int>(std::lround(v * 255)); };
    // Seven characters and the terminator, which holds for components from 0 to 1. Alpha is
    // dropped.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", component(c.r), component(c.g),
                  component(c.b));
    return text;
}

}  // namespace kestramond
