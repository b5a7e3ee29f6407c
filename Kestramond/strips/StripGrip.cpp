/*
 * Builds the grip as a stack of dot rows, swapping the two counts when vertical.
 */
#include "Kestramond/strips/StripGrip.h"

#include <vector>


namespace kestramond {

namespace ui = platform::ui;

ui::View StripGrip::body(ui::Context&) const {
    // Three rows of two measure 8.5 by 14 points (3 + 2.5 + 3 by 3 * 3 + 2 * 2.5); vertical gives
    // 14 by 8.5.
    const int rows = vertical ? 2 : 3;
    const int across = vertical ? 3 : 2;
    std::vector<ui::View> lines;
    for (int r = 0; r < rows; ++r) {
        std::vector<ui::View> dots;
        for (int d = 0; d < across; ++d)
            dots.push_back(ui::fill(ui::Circle{}, ui::Color::label.opacity(0.45)).frame(kDot, kDot));
        lines.push_back(ui::HStack(std::move(dots), kSpacing));
    }
    return ui::VStack(std::move(lines), kSpacing).tag("StripGrip");
}

}  // namespace kestramond
