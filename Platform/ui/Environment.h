#pragma once

// The values a view tree passes down: colour scheme, accent colour, display scale, font,
// foreground, line limit, minimum scale factor, enabled, appears active.

#include <optional>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"

namespace platform::ui {

using drawing::Color;
using drawing::ColorScheme;
using drawing::Font;
using drawing::FontWeight;

struct EnvironmentValues {
    ColorScheme colorScheme = ColorScheme::light;
    Color accentColor = Color::accent;
    double displayScale = 2;
    Font font = Font::system(13);
    std::optional<Color> foreground;
    std::optional<int> lineLimit;
    double minimumScaleFactor = 1;
    bool enabled = true;
    // Whether controls and materials draw as in the key window; off for backgrounds that must
    // look the same whatever window is key.
    bool appearsActive = true;
};

}  // namespace platform::ui
