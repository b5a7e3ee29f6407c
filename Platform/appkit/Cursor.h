#pragma once

// The system's cursors as images with their hot spots (in the image's points, y down).

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Point.h"

namespace platform {

struct Cursor {
    drawing::Image image;
    Point hotSpot;

    // The simulated desktop's arrow: a black arrow with a white rim, pointing at its hot spot.
    static const Cursor& arrow();
};

}  // namespace platform
