/*
 * Builds pill outlines, measures the arrange bar, writes the folder rim line and hides the
 * menu-name window. These pieces do not call each other; the probe's last time and the notch
 * height are static, so every user shares them.
 */
#include "Kestramond/view/RingRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Kestramond/log/DebugLog.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

platform::drawing::Path PillBodySpec::path(platform::Point center, double factor,
                                           double roundness) const {
    platform::drawing::Path outline;
    outline.reserve(10);
    addPath(outline, center, factor, roundness);
    return outline;
}

void PillBodySpec::addPath(platform::drawing::Path& into, platform::Point center, double factor,
                           double roundness) const {
    const double side = factor * size;
    const double h = side / 2;
    const double r = std::isfinite(roundness) ? std::clamp(roundness, 0.0, 1.0) : 0.0;
    // Moves from the body's own corner toward half the side: size 40, radius 10, factor 1 and
    // roundness 0.5 give 10 + 0.5 * (20 - 10) = 15.
    const double corner = factor * radius + r * (h - factor * radius);
    into.addRoundedRect(platform::Rect{center.x - h, center.y - h, side, side}, corner,
                        platform::drawing::Corners::continuous);
    if (!flip.isTurning) return;
    // At 90 degrees the cosine is about 0, and the floor keeps the outline from collapsing to a
    // line. The absolute value keeps it from mirroring past 90.
    const double sx = std::max(std::abs(std::cos(flip.degrees * std::numbers::pi / 180)), 0.02);
    // Shifted to the origin and back so the squeeze is about the pill's centre. The transform
    // covers the whole path, so anything already in `into` would be squeezed too.
    into.transform(platform::AffineTransform::translation(-center.x, -center.y)
                       .concatenating(platform::AffineTransform::scale(sx, 1))
                       .concatenating(platform::AffineTransform::translation(center.x, center.y)));
}

ArrangeUndoBar::Extent ArrangeUndoBar::extent(bool contextLane, bool share, int layers) {
    double left = contextLane ? -336 : share ? -232 : -144;
    double right = 232;
    if (layers >= 1) {
        // Layers only ever widen the bar: 8 need 230, still within the right side's 232, while 10
        // need 282 and push it out.
        const double d = 26.0 * layers + 22;
        left = std::min(left, -d);
        right = std::max(right, d);
    }
    return {left, right};
}

void FolderRimProbe::log(double anchorR, double openT, bool tinted, platform::Point centre) {
    const double now = platform::Clock::shared().uptime();
    const double every = openT < 0.97 ? 0.25 : 2.0;
    if (lastAt && now - *lastAt < every) return;
    // Stamped before the log is asked whether it has a reader, so a call that writes nothing still
    // uses up the interval.
    lastAt = now;
    if (!DebugLog::writesFile() && !DebugLog::hasOnLine()) return;
    char line[160];
    std::snprintf(line, sizeof line,
                  "[FOLDERRIM] anchorR=%.1f openT=%.2f tinted=%s centre=(%.0f,%.0f)", anchorR,
                  openT, tinted ? "yes" : "no", centre.x, centre.y);
    DebugLog::write(line);
}

void MenuNameWindowController::hide() {
    // The panel is kept for reuse; the name and the shared height are cleared even when there is
    // no panel.
    if (panel) panel->orderOut();
    currentName.clear();
    notchOccupiedHeight.reset();
}

}  // namespace kestramond
