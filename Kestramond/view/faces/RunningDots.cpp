/*
 * Draws a centred run of small dots whose number is capped by the width of the pill.
 * RunningDotsBelow works out the number with shown(), builds that many RunningDot views and
 * animates the row when the count changes.
 */
#include "Kestramond/view/faces/RunningDots.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/ui/Animation.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

const platform::drawing::Color& RunningDot::grayColor() {
    static const auto color = platform::drawing::Color::white(0.55);
    return color;
}

platform::ui::View RunningDot::body(platform::ui::Context&) const {
    namespace ui = platform::ui;
    return ui::fill(ui::Circle{}, gray ? grayColor() : ui::Color::white(1))
        .frame(4 * scale, 4 * scale)
        .shadow(ui::Color::black.opacity(0.6), 1.5 * scale, 0, 0.5 * scale)
        .transition(ui::Transition::fadeAndScale(0.85));
}

int RunningDotsBelow::shown(int count, double pillSize) {
    if (count <= 0) return 0;
    // A dot is 4 wide and a gap 3, so n dots take 7n - 3, which may fill 0.8 of the pill. A pill
    // of 60 gives (48 + 3) / 7 = 7.28, so 7 dots.
    const double room = (0.8 * pillSize + 3) / 7;
    // Non-finite or huge sizes leave the count as the bound.
    const int fits =
        std::isfinite(room) && room < count ? static_cast<int>(std::trunc(room)) : count;
    return std::min(count, std::max(1, fits));
}

platform::ui::View RunningDotsBelow::body(platform::ui::Context& ctx) const {
    namespace ui = platform::ui;
    const int n = shown(count, pillSize);
    std::vector<ui::View> dots;
    // The index as identity lets existing dots stay in place when the count changes, so only those
    // at the end come or go.
    for (int i = 0; i < n; ++i) dots.push_back(ui::View(RunningDot{scale, gray}).id(i));
    const auto motion =
        ctx.reduceMotion() ? ui::Animation::easeOut(0.12) : ui::Animation::spring(0.32, 0.85, 0);
    return ui::HStack(dots, 3 * scale)
        .offset(0, 8 * scale)
        .animation(motion, count)
        .allowsHitTesting(false);
}

}  // namespace kestramond
