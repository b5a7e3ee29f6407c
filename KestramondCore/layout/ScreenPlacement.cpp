/*
 * Fits rings, cards, bars and windows into the screen by clamping plain coordinates, and flips
 * points between the two global spaces. The placement helpers depend on their arguments alone. The
 * flips read one shared height, which has to be set before their results mean anything.
 */
#include <atomic>
#include "KestramondCore/layout/ScreenPlacement.h"

#include <algorithm>

namespace kestramond {

using platform::Point;
using platform::Rect;

Point ClearZone::freeCentre(const Rect& screen, double wallMinX) {
    // The wall is first brought inside the screen. On a screen from 0 to 1000, a wall at 700 gives
    // x = 350, and a wall at or left of 0 leaves no width, so the whole screen's centre is used.
    const double w = std::min(screen.maxX(), std::max(wallMinX, screen.minX())) - screen.minX();
    if (w > 0) return {screen.minX() + w * 0.5, screen.midY()};
    return {screen.midX(), screen.midY()};
}

ClearZone::Flank ClearZone::flank(Point hub, double ringRadius, double pill, double leftWidth,
                                  double rightWidth, const Rect& screen, double rightWallMinX,
                                  double margin) {
    const double g = flankGap * pill;
    const double h = std::max(std::min(screen.height() - 2 * margin, 2 * ringRadius), 0.0);
    double y = hub.y - h * 0.5;
    y = std::max(y, screen.minY() + margin);
    y = std::min(y, screen.maxY() - margin - h);  // the last clamp wins on a short screen
    const double leftX = std::max(hub.x - ringRadius - g - leftWidth, screen.minX() + margin);
    // The right card is held back by the wall, not by the screen's edge; the clamps move the cards
    // but never narrow them.
    const double rightX = std::min(hub.x + ringRadius + g, rightWallMinX - margin - rightWidth);
    return {{leftX, y, leftWidth, h}, {rightX, y, rightWidth, h}};
}

double ClearZone::barShift(double hubX, double leftEnd, double rightEnd, double minX, double maxX,
                           double room) {
    double s = 0;
    if (hubX + rightEnd > maxX - gap) s = (maxX - gap) - (hubX + rightEnd);
    // The left end is tested with the first shift included, so it wins when the bar is too wide
    // for both ends.
    if (hubX + leftEnd + s < minX + gap) s = (minX + gap) - (hubX + leftEnd);
    // A needed shift of −124 with a room of 100 becomes −100.
    return std::min(std::max(s, -room), room);
}

double ClearZone::tipX(double buttonX, double tipHalfWidth, double spanMinX, double spanMaxX) {
    const double lo = spanMinX + tipHalfWidth;
    const double hi = spanMaxX - tipHalfWidth;
    // A tip wider than its span is centred; std::clamp also requires lo not to exceed hi.
    if (lo > hi) return (spanMinX + spanMaxX) * 0.5;
    return std::clamp(buttonX, lo, hi);
}

Rect ScreenCorners::overlayFrame(Corner corner, const Rect& screen) {
    const double x = corner == Corner::bottomLeft ? screen.minX() : screen.maxX() - 32;
    return {x, screen.minY(), 32, 32};
}

Rect ScreenMove::proportional(const Rect& r, const Rect& a, const Rect& b) {
    // Capping the share at 1 keeps w within the target's width, so the clamps below can hold both
    // edges inside it. A quarter-wide window halfway across a 1000-wide screen lands halfway
    // across a 2000-wide one, 500 wide.
    const double fw = std::min(a.width() > 1 ? r.width() / a.width() : r.width(), 1.0);
    const double fh = std::min(a.height() > 1 ? r.height() / a.height() : r.height(), 1.0);
    const double fx = (r.minX() - a.minX()) / std::max(a.width(), 1.0);
    const double fy = (r.minY() - a.minY()) / std::max(a.height(), 1.0);
    const double w = fw * b.width(), h = fh * b.height();
    double x = b.minX() + fx * b.width();
    x = std::min(std::max(x, b.minX()), b.maxX() - w);
    double y = b.minY() + fy * b.height();
    y = std::min(std::max(y, b.minY()), b.maxY() - h);
    return {x, y, w, h};
}

std::optional<int> ScreenMove::indexOfDisplayHolding(const Rect& rect,
                                                     const std::vector<Rect>& displays) {
    const Point centre = rect.center();
    for (std::size_t i = 0; i < displays.size(); ++i)
        if (displays[i].contains(centre)) return static_cast<int>(i);
    return std::nullopt;
}

namespace {
// The event tap reads it from its own thread.
std::atomic<double> gPrimaryHeight{0};
}

double ScreenSpace::primaryHeight() {
    return gPrimaryHeight.load();
}

void ScreenSpace::setPrimaryHeight(double height) {
    gPrimaryHeight.store(height);
}

void ScreenSpace::resetPrimaryHeight() {
    gPrimaryHeight.store(0);
}

Point ScreenSpace::toAppKit(Point p) {
    // The same flip serves both directions, as it undoes itself: with a height of 900, y = 100
    // becomes 800 and then 100 again.
    return {p.x, gPrimaryHeight - p.y};
}

Point ScreenSpace::toQuartz(Point p) {
    return {p.x, gPrimaryHeight - p.y};
}

std::uint32_t ScreenSpace::displayID(Point at, const DisplayQuery& query) {
    // Calling an empty std::function would throw.
    if (!query) return 0;
    return query(at).value_or(0);
}

}  // namespace kestramond
