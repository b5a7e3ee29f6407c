#pragma once

// Stand-in for the settings window's landing marker until its sections are built: the outlined
// square that shows where a dragged pill would land.

#include "Platform/ui/View.h"

namespace kestramond {

struct LandingMarker {
    double size = 0;
    double corner = 0;
    double inset = 0;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        const ui::RoundedRectangle shape{corner, ui::Corners::continuous, inset};
        ui::StrokeStyle line;
        line.lineWidth = 2;
        return ui::ZStack({ui::fill(shape, ui::Color::accent.opacity(0.1)),
                           ui::strokeBorder(shape, ui::Color::accent.opacity(0.9), line)})
            .frame(size, size);
    }
    bool operator==(const LandingMarker&) const = default;
};

}  // namespace kestramond
