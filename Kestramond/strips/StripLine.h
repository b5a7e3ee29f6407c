#pragma once

// A plain stroke of a width (butt caps, miter joins, no dash), as the strips' outlines draw.

#include "Platform/drawing/Path.h"

namespace kestramond {

inline platform::drawing::StrokeStyle stripLine(double width) {
    platform::drawing::StrokeStyle style;
    style.lineWidth = width;
    return style;
}

}  // namespace kestramond
