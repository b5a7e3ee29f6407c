#pragma once

// Stand-in for the product mark's view until the ring's view model is built: rendering it yields
// an image value of the right size and scale that says what it shows, with no pixels; each render
// is recorded. A test can make the render fail.

#include <optional>

#include "Kestramond/StandInCalls.h"
#include "Platform/drawing/Image.h"

namespace kestramond {

struct KestramondMark {
    // The mark's side in points; it is drawn from a 760-unit design.
    double size = 18;

    // The mark padded by `padding` on every edge, through the view-to-image renderer at `scale`;
    // none when rendering fails.
    std::optional<platform::drawing::Image> rendered(double padding, double scale) const {
        StandInCalls::record("KestramondMark.render");
        if (renderFails) return std::nullopt;
        auto image = platform::drawing::Image::blank({size + 2 * padding, size + 2 * padding},
                                                     "KestramondMark");
        image.scale = scale;
        return image;
    }

    static inline bool renderFails = false;
};

}  // namespace kestramond
