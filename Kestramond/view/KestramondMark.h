#pragma once

// The brand glyph: a lemniscate rotated by 38 degrees, and the mark drawn from three strokes of
// it with an over-and-under crossing at the centre.

#include <optional>

#include "Platform/drawing/Image.h"
#include "Platform/drawing/Path.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct KestramondGlyph {
    double s = 1;  // scale of the 760-unit design
    double cx = 0;
    double cy = 0;

    // The loop from parameter t0 to t1 (radians) as a polyline of at least 8 segments, 160 for
    // the full loop. A non-finite span gives an empty path.
    platform::drawing::Path arc(double t0, double t1, bool close) const;
};

struct KestramondMark {
    double size = 18;  // side of the square it fills
    double opacity = 1;  // the whole mark's, as one group

    struct Widths {
        double thick = 0;  // the strokes
        double gap = 0;    // the channel on each side of the strand that passes over
    };
    static Widths widths(double size);

    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const KestramondMark&) const = default;

    // The mark padded by `padding` on every edge, rendered at `scale`; none when the renderer
    // fails.
    std::optional<platform::drawing::Image> rendered(double padding, double scale) const;
    // The application's icon, `side` points square at `scale`: the mark in white on a dark tile
    // with continuous corners, inset as desktop icons are; none when the renderer fails.
    static std::optional<platform::drawing::Image> appIcon(double side, double scale);
};

}  // namespace kestramond
