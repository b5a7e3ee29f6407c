// The ring's sense of the screen: the pointer read fresh, the screen and the anchor where the
// ring opens, how far it reaches so its panel can be kept on screen, pointer warps, and the
// pointer samples.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/PillReaction.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Screen.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Pointer position, screen choice and panel placement build on each other here: freshCursorNS
// feeds currentScreen and anchorPoint, and constrainToScreen joins currentScreen with the reach
// from onScreenRadius. warpCursorRaw closes the loop by storing its landing point in
// trustedPointerCG, which freshCursorNS reads when no event location is available. Points are kept
// in AppKit coordinates with y growing upward, while warps and stored pointer positions use
// display coordinates with y growing downward, so the two sides meet through the shared
// ScreenSpace::primaryHeight.
constexpr double kGeometrySlowWarp = 0.008;

// The least orbit keeping neighbouring pills 8 points apart for `count` seats.
double geometryLeastOrbit(double pill, int count) {
    // Neighbours on a circle of radius r are 2·r·sin(π/count) apart, solved here for r. Pills of
    // 56 with 8 seats need 64 / 0.765, about 83.6. A count of 1 would divide by almost zero, which
    // is why onScreenRadius skips this for a one-slice ring.
    return (pill + 8) / (2 * std::sin(M_PI / count));
}

int geometrySpacing(int n) {
    const auto& table = RadialMenuController::fixedSlotTable;
    // A fixed table applies only when it has exactly n entries; its seats are then spaced for
    // fixedSlotSpacingN rather than for n.
    if (table && static_cast<int>(table->size()) == n)
        return RadialMenuController::fixedSlotSpacingN;
    return n;
}

std::optional<platform::Screen> geometryPrimary() {
    if (auto primary = platform::Screen::primary()) return primary;
    return platform::Screen::main();
}

}  // namespace

platform::Point RadialMenuController::freshCursorNS() {
    // The height must be known before toAppKit flips a point, so a zero is filled in on first use.
    if (ScreenSpace::primaryHeight() == 0) {
        if (auto screen = geometryPrimary()) ScreenSpace::setPrimaryHeight(screen->frame.maxY());
    }
    if (auto location = platform::Pointer::shared().eventLocation())
        return ScreenSpace::toAppKit(*location);
    // With no event location, the last stored display point is preferred to asking the system for
    // the pointer, whose answer needs no flip.
    if (hotkeyManager) {
        if (auto trusted = hotkeyManager->trustedPointerCG.load())
            return ScreenSpace::toAppKit(*trusted);
    }
    return platform::Pointer::shared().location();
}

std::optional<platform::Screen> RadialMenuController::currentScreen() {
    const RadialConfig& config = ConfigManager::shared().config();
    // Pinning counts only together with the screen-centre position; otherwise the screen under the
    // pointer is chosen.
    if (config.pinToMainDisplay && config.menuPosition == MenuPosition::screenCenter)
        return geometryPrimary();
    const platform::Point pointer = freshCursorNS();
    for (const auto& screen : platform::Screen::screens())
        if (screen.frame.contains(pointer)) return screen;
    // A pointer inside no screen's frame falls back to the primary screen, then to the first
    // listed, then to none.
    if (auto primary = platform::Screen::primary()) return primary;
    auto all = platform::Screen::screens();
    if (all.empty()) return std::nullopt;
    return all.front();
}

platform::Point RadialMenuController::anchorPoint(MenuPosition position) {
    // The override serves one call: the exchange empties it, so the next call goes by position
    // again. It wins over either position.
    if (pendingAnchorOverride) return *std::exchange(pendingAnchorOverride, std::nullopt);
    if (position == MenuPosition::screenCenter) {
        if (auto screen = currentScreen())
            return {screen->visibleFrame.midX(), screen->visibleFrame.midY()};
    }
    return freshCursorNS();
}

std::pair<double, double> RadialMenuController::onScreenRadius() const {
    const RadialConfig& config = ConfigManager::shared().config();
    const double p = config.appearance.pillSize;
    double orbit = config.appearance.orbitRadius;
    const int n = model ? static_cast<int>(model->slices.peek().size()) : 8;
    // A scale below 1 is ignored, so a shrunken ring still reserves its full orbit.
    if (model && model->orbitScale.peek() > 1) orbit *= model->orbitScale.peek();
    if (!model || n >= 2)
        orbit = std::max(orbit, geometryLeastOrbit(p, geometrySpacing(model ? n : 8)));
    double g = p / 2 + orbit;
    if (config.submenuStyle == "centered")
        g = p + 0.9 * p + orbit + std::max(orbit, 1.28 * p / 0.7653668647301796);
    else if (config.submenuStyle == "satellite")
        g = 0.6 * p + orbit + 1.2 * orbit;
    const double k = PillReaction::ringScale(1);
    // The largest of the ring, its submenu and their margins wins, plus 6. With pill 56, orbit
    // 100, 8 evenly spaced seats and neither named submenu style, g is 128 and the third term 212,
    // giving 218 unless the ringScale term is larger; with "satellite", g is 253.6 and the result
    // 343.6 on the same condition.
    const double r = 6 + std::max({p / 2 + orbit, g, g + p + 28, g - p / 2 + 14 + (p / 2) * k});
    return {r, r};
}

platform::Rect RadialMenuController::constrainToScreen(const platform::Rect& frame) {
    auto screen = currentScreen();
    if (!screen) return frame;
    const platform::Rect vf = screen->visibleFrame;
    const auto [h, v] = onScreenRadius();
    // The panel may overhang the screen by whatever lies beyond the ring's reach. A frame 800 wide
    // with a reach of 218 may pass the edge by 182, which leaves the ring itself just inside.
    const double sx = std::max(frame.width() / 2 - h, 0.0);
    const double sy = std::max(frame.height() / 2 - v, 0.0);
    platform::Rect moved = frame;
    if (moved.maxX() > vf.maxX() + sx) moved.origin.x = vf.maxX() + sx - moved.width();
    // The left and bottom checks come last, so they win when a frame is too large to satisfy both
    // sides.
    if (moved.minX() < vf.minX() - sx) moved.origin.x = vf.minX() - sx;
    if (moved.maxY() > vf.maxY() + sy) moved.origin.y = vf.maxY() + sy - moved.height();
    if (moved.minY() < vf.minY() - sy) moved.origin.y = vf.minY() - sy;
    return moved;
}

bool RadialMenuController::setLocalSuppression(double seconds) {
    static std::optional<bool> found;
    if (!found) {
        // Looked up once: a probe with the system's default interval tells whether it exists.
        found = platform::Pointer::shared().setLocalEventsSuppressionInterval(0.25).has_value();
        DebugLog::write(*found ? "[WARP] CGSetLocalEventsSuppressionInterval loaded"
                               : "[WARP] CGSetLocalEventsSuppressionInterval NOT FOUND — cannot "
                                 "disable warp suppression");
    }
    if (!*found) return false;
    return platform::Pointer::shared().setLocalEventsSuppressionInterval(seconds).has_value();
}

void RadialMenuController::warpCursorRaw(platform::Point to, const std::string& source,
                                         const std::string& via) {
    // Read before the warp, since the sums below and the shifted start point all depend on the
    // distance actually jumped.
    const platform::Point from = freshCursorNS();
    const platform::Point delta{to.x - from.x, to.y - from.y};
    // Glide steps come many in a row, so they are summed apart and not logged one by one.
    if (source == "glide") {
        warpGlideAccum = {warpGlideAccum.x + delta.x, warpGlideAccum.y + delta.y};
    } else {
        DebugLog::write([&] {
            return "[WARP] src=" + source + " via=" + via + " real=(" +
                   std::to_string(long(from.x)) + "," + std::to_string(long(from.y)) + ") → to=(" +
                   std::to_string(long(to.x)) + "," + std::to_string(long(to.y)) + ")";
        });
        warpOtherAccum = {warpOtherAccum.x + delta.x, warpOtherAccum.y + delta.y};
    }
    const double started = platform::Clock::shared().uptime();
    if (geometryPrimary()) {
        // macOS otherwise ignores hand movement for a short interval after a warp, which would
        // make the pointer feel stuck.
        setLocalSuppression(0);
        // AppKit y is turned into display y: with a primary height of 900, y 700 becomes 200.
        const platform::Point display{to.x, ScreenSpace::primaryHeight() - to.y};
        platform::Pointer::shared().warp(display);
        // While handCaught is set, the link between mouse and pointer is left as it is.
        if (!handCaught) platform::Pointer::shared().associateMouseAndCursorPosition(true);
        if (hotkeyManager) hotkeyManager->trustedPointerCG = display;
        // The start moves along with the pointer, so the distance between them does not count the
        // warp as hand travel.
        if (smartTriggerStartCursor)
            smartTriggerStartCursor = platform::Point{smartTriggerStartCursor->x + delta.x,
                                                      smartTriggerStartCursor->y + delta.y};
    }
    const double elapsed = platform::Clock::shared().uptime() - started;
    if (elapsed > kGeometrySlowWarp) {
        char line[96];
        std::snprintf(line, sizeof line, "[WARP-SLOW] %.0fms source=%s", elapsed * 1000,
                      source.c_str());
        DebugLog::write(line);
    }
}

void RadialMenuController::resetCursorSamples() {
    cursorSamples.clear();
    slowHandSamples.clear();
}

}  // namespace kestramond
