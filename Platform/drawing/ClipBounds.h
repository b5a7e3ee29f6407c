#pragma once

// What a context's clip lets through, as a rectangle in its current user space: drawing that
// lies wholly outside it can be skipped.

#include "Platform/drawing/Canvas.h"

namespace platform::drawing {

Rect clipBounds(const GraphicsContext& g);

}  // namespace platform::drawing
