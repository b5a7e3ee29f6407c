#pragma once

// A view's backing layer: what a layer-backed view draws behind its content. Only the looks the
// program's plain views set so far: a background colour, rounded corners, a border, an opacity.

#include <optional>

#include "Platform/drawing/Color.h"

namespace platform::drawing {

struct Layer {
    std::optional<Color> backgroundColor;
    double cornerRadius = 0;
    std::optional<Color> borderColor;
    double borderWidth = 0;
    double opacity = 1;
};

}  // namespace platform::drawing
