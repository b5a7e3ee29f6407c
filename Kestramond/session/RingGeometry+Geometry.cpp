// The ring's sense of the screen: the ring frame in the panel and the screen points of what it
// draws, the pointer read fresh, the screen and the anchor where the ring opens, how far it
// reaches so its panel can be kept on screen, a fresh hit test, pointer warps, and the pointer
// samples with the hand's speed and direction.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/input/RadialDirection.h"
#include "KestramondCore/layout/PillReaction.h"
#include "KestramondCore/layout/RingLayout.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Screen.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kGeometryHubMargin = 4;
// Widens the pill's half-size both in the hit test and in the cap of throwLandingScreenPoint, so a
// change moves both.
constexpr double kGeometryPillMargin = 6;

// The orbit rule: the configured orbit times the model's scale, raised so that neighbouring
// pills stay 8 points apart (not for fewer than two pills).
double geometryOrbit(const KestramondModel& m, const AppearanceConfig& look) {
    return KestramondContent::dynamicOrbit(look.orbitRadius * m.orbitScale.peek(), look.pillSize,
                                           static_cast<int>(m.slices.peek().size()));
}

// A point at `angleDeg` (ring-frame coordinates, y down) and distance `d` from the ring's centre,
// on screen.
platform::Point geometryFramePoint(const platform::Rect& panel, const RingGeometry::RingFrame& ring,
                                   double angleDeg, double d) {
    // Zero degrees points right and -90 up. The sum of frame origin and frame centre is half the
    // panel's width, and that width also serves for the height, so the panel must be square. With
    // a 600 point panel at the origin, -90 degrees and distance 100 give (300, 400).
    const double theta = angleDeg * M_PI / 180;
    return {panel.minX() + ring.frameOriginInPanel + ring.frameCenter + d * std::cos(theta),
            panel.minY() + (panel.width() - ring.frameOriginInPanel -
                            (ring.frameCenter + d * std::sin(theta)))};
}

std::optional<RootGlide> geometryGlide(const std::optional<RootRowRead::Glide>& glide) {
    if (!glide) return std::nullopt;
    return RootGlide{glide->centre, glide->t};
}

// The least orbit keeping neighbouring pills 8 points apart for `count` seats.
double geometryLeastOrbit(double pill, int count) {
    // Neighbouring centres lie 2 * r * sin(pi / count) apart, which must equal the pill plus 8. A
    // 52 point pill with six seats needs 60 / (2 * 0.5) = 60. Call it with two seats or more: at
    // one the sine is practically zero and the result explodes.
    return (pill + 8) / (2 * std::sin(M_PI / count));
}

// A fixed table with exactly n entries brings its own spacing count; with no table, or one of
// another size, n itself is used.
int geometrySpacing(int n) {
    const auto& table = RingMetrics::fixedSlotTable;
    if (table && static_cast<int>(table->size()) == n) return RingMetrics::fixedSlotSpacingN;
    return n;
}

std::optional<platform::Screen> geometryPrimary() {
    if (auto primary = platform::Screen::primary()) return primary;
    return platform::Screen::main();
}

}  // namespace

// Centres a square ring canvas in the panel. The count is at least 1 even when the model has no
// slices, so it does not tell whether the ring is empty.
std::optional<RingGeometry::RingFrame> RingGeometry::ringFrame() const {
    if (!panel() || !model()) return std::nullopt;
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    RingFrame frame;
    frame.orbit = geometryOrbit(*model(), look);
    // The canvas reaches 20 points past the outer pill edge on both sides. A 52 point pill on an
    // orbit of 100 gives 2 * 126 + 40 = 292.
    const double side = 2 * (look.pillSize / 2 + frame.orbit) + 40;
    frame.frameCenter = side / 2;
    frame.panelSize = panel()->frame().width();
    // Negative when the ring is larger than the panel; origin plus centre still meets the panel's
    // middle. A 600 point panel and a side of 292 give 154 + 146 = 300.
    frame.frameOriginInPanel = (frame.panelSize - side) / 2;
    frame.pillSize = look.pillSize;
    frame.count = std::max<int>(1, static_cast<int>(model()->slices.peek().size()));
    return frame;
}

double RingGeometry::currentRingRadius() const {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    // Without a model the ring is sized for eight seats, unscaled.
    const double orbit = model()
                             ? geometryOrbit(*model(), look)
                             : KestramondContent::dynamicOrbit(look.orbitRadius, look.pillSize, 8);
    // Outer pill edge plus twelve percent: a 50 point pill on an orbit of 100 gives 125 * 1.12 =
    // 140.
    return (look.pillSize / 2 + orbit) * 1.12;
}

// Follows the pill through its confirm, carry and glide displacement but leaves a tear out;
// tornPillScreenPoint covers that case.
std::optional<platform::Point> RingGeometry::pillScreenPoint(int index) const {
    if (!panel() || !model() || index < 0 ||
        index >= static_cast<int>(model()->slices.peek().size()))
        return std::nullopt;
    const std::optional<RingCaptureGeometry> geometry = captureGeometry();
    if (!geometry) return std::nullopt;
    const RootRowRead row = RingCapture::rootRow(*model(), *geometry, index, true);
    const platform::Point target = RingLayout::rootTarget(
        row.rest, std::nullopt, std::nullopt, row.confirmOut, row.carry, geometryGlide(row.glide));
    const platform::Rect frame = panel()->frame();
    return platform::Point(frame.midX() + target.x, frame.midY() - target.y);
}

// The factor scales the current orbit: 0 is the ring's centre, 1 the line of pill centres.
std::optional<platform::Point> RingGeometry::ringScreenPoint(double angleDeg,
                                                             double orbitFactor) const {
    const std::optional<RingFrame> ring = ringFrame();
    if (!ring) return std::nullopt;
    return geometryFramePoint(panel()->frame(), *ring, angleDeg, orbitFactor * ring->orbit);
}

std::optional<platform::Point> RingGeometry::tornPillScreenPoint(int index) const {
    if (!panel() || !model()) return std::nullopt;
    const auto& tear = model()->tearPullOut.peek();
    // One tear is held by the model at a time, so an index other than the torn one gets none, as
    // does an index past the current slices.
    if (!tear || tear->index != index || index < 0 ||
        index >= static_cast<int>(model()->slices.peek().size()))
        return std::nullopt;
    const std::optional<RingCaptureGeometry> geometry = captureGeometry();
    if (!geometry) return std::nullopt;
    const RootRowRead row = RingCapture::rootRow(*model(), *geometry, index, false);
    // If the row carries no tear this stays empty and the layout gets nothing but the rest point.
    std::optional<RingLayout::Tear> pulled;
    if (row.tear) pulled = RingLayout::Tear{row.tear->bloomPoint, row.tear->t, row.tear->drift};
    const platform::Point target = RingLayout::rootTarget(row.rest, std::nullopt, pulled,
                                                          std::nullopt, std::nullopt, std::nullopt);
    const platform::Rect frame = panel()->frame();
    return platform::Point(frame.midX() + target.x, frame.midY() - target.y);
}

// Finds the row by id, turns its index into a seat and places that seat on a circle outside the
// ring. An id that is not among the current slices gives none.
std::optional<platform::Point> RingGeometry::rootShelfScreenPoint(const platform::Uuid& id) const {
    const std::optional<RingFrame> ring = ringFrame();
    if (!ring) return std::nullopt;
    const std::vector<SliceConfig>& rows = model()->slices.peek();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&id](const SliceConfig& row) { return row.id == id; });
    if (found == rows.end()) return std::nullopt;
    int seat = static_cast<int>(found - rows.begin());
    // A row past the end of the table keeps its own index as its seat.
    if (RingMetrics::fixedSlotTable && seat < static_cast<int>(RingMetrics::fixedSlotTable->size()))
        seat = (*RingMetrics::fixedSlotTable)[static_cast<std::size_t>(seat)];
    // Shelf seats keep the eight-seat step whatever the pill count.
    return geometryFramePoint(panel()->frame(), *ring, seat * 45.0 - 90,
                              ring->orbit + ring->pillSize + 30);
}

// Starts from the pill's own angle at the largest distance, then lets the fired aim refine both.
std::optional<platform::Point> RingGeometry::throwLandingScreenPoint(int index) const {
    const std::optional<RingFrame> ring = ringFrame();
    if (!ring) return std::nullopt;
    double angle = GrammarEngine::pillAngleDeg(index, ring->count, model()->pairLayout.peek(),
                                               RingMetrics::fixedSlotTable);
    // The farthest landing, just past the pill's widened edge: orbit 100 and pill 50 give 100 + 31
    // + 8 = 139.
    const double cap = ring->orbit + (ring->pillSize / 2 + kGeometryPillMargin) + 8;
    double distance = cap;
    if (const auto& aim = model()->firedAim.peek()) {
        // The aim is in ring-frame coordinates, so the frame's centre is taken off before
        // measuring.
        const double ax = aim->x - ring->frameCenter, ay = aim->y - ring->frameCenter;
        const double a = std::hypot(ax, ay);
        // An aim at the centre says nothing about the direction.
        if (a > 4) {
            // An aim short of the orbit keeps the pill's angle; one at or past it sets the angle
            // itself. With orbit 100 and cap 139, an aim at 60 lands at 100, one at 120 stays at
            // 120 and one at 200 lands at 139.
            if (ring->orbit <= a) angle = std::atan2(ay, ax) * 180 / M_PI;
            distance = std::min(std::max(ring->orbit, a), cap);
        }
    }
    return geometryFramePoint(panel()->frame(), *ring, angle, distance);
}

// Reads the pointer and the configuration at the moment of the call and leaves the choice of pill
// to the folders port. No slices means no hit.
std::optional<int> RingGeometry::hitTestHovered() {
    if (!panel() || !model()) return std::nullopt;
    const int count = static_cast<int>(model()->slices.peek().size());
    if (count == 0) return std::nullopt;
    const RadialConfig& config = ConfigManager::shared().config();
    const AppearanceConfig& look = config.appearance;
    const platform::Point pointer = ringPointer().freshCursorNS();
    const platform::Rect frame = panel()->frame();
    const double dx = pointer.x - frame.midX();
    // Screen y runs up and ring y down, so the difference is taken the other way round from dx.
    const double dy = frame.midY() - pointer.y;
    const double orbit = geometryOrbit(*model(), look);
    const double hubR = look.hubSize / 2 + kGeometryHubMargin;
    const double w = look.pillSize / 2 + kGeometryPillMargin;
    // The hub radius is passed squared, the orbit and the pill's half-width are not.
    return foldersPort().rootHit(dx, dy, count, model()->pairLayout.peek(), hubR * hubR, orbit, w,
                                 config.wedgeMaxReach, config.wedgeInfiniteReach);
}

std::optional<platform::Screen> RingGeometry::currentScreen() {
    const RadialConfig& config = ConfigManager::shared().config();
    // Pinning counts just for a ring opened at the screen's centre; a ring at the pointer must use
    // the pointer's screen.
    if (config.pinToMainDisplay && config.menuPosition == MenuPosition::screenCenter)
        return geometryPrimary();
    const platform::Point pointer = ringPointer().freshCursorNS();
    for (const auto& screen : platform::Screen::screens())
        if (screen.frame.contains(pointer)) return screen;
    // Reached when no screen frame contains the pointer: the primary screen, then the first
    // listed, then none.
    if (auto primary = platform::Screen::primary()) return primary;
    auto all = platform::Screen::screens();
    if (all.empty()) return std::nullopt;
    return all.front();
}

// A pending override beats the position. A centred ring without a screen falls through to the
// pointer, so there is a point in every case.
platform::Point RingGeometry::anchorPoint(MenuPosition position) {
    if (const std::optional<platform::Point> anchor = session().takePendingAnchorOverride())
        return *anchor;
    if (position == MenuPosition::screenCenter) {
        // The visible frame leaves out the menu bar and the Dock, so this can differ from the
        // centre of the whole display.
        if (auto screen = currentScreen())
            return {screen->visibleFrame.midX(), screen->visibleFrame.midY()};
    }
    return ringPointer().freshCursorNS();
}

// Estimates the farthest reach of the ring with its submenu, from the settings and the slice
// count. Without a model it assumes eight seats.
std::pair<double, double> RingGeometry::onScreenRadius() const {
    const RadialConfig& config = ConfigManager::shared().config();
    const double p = config.appearance.pillSize;
    double orbit = config.appearance.orbitRadius;
    const int n = model() ? static_cast<int>(model()->slices.peek().size()) : 8;
    // A scale below 1 is ignored, so the estimate does not shrink with the ring.
    if (model() && model()->orbitScale.peek() > 1) orbit *= model()->orbitScale.peek();
    if (!model() || n >= 2)
        orbit = std::max(orbit, geometryLeastOrbit(p, geometrySpacing(model() ? n : 8)));
    // The reach of the bare ring, replaced below when a submenu style needs more. For "satellite",
    // pill 50 and orbit 100 give 30 + 100 + 120 = 250 instead of 125.
    double g = p / 2 + orbit;
    if (config.submenuStyle == "centered")
        g = p + 0.9 * p + orbit + std::max(orbit, 1.28 * p / 0.7653668647301796);
    else if (config.submenuStyle == "satellite")
        g = 0.6 * p + orbit + 1.2 * orbit;
    const double k = PillReaction::ringScale(1);
    // Takes the largest candidate plus 6 points. With pill 50 and g at 125 the third is 203,
    // giving 209 unless the ring scale makes the last one larger.
    const double r = 6 + std::max({p / 2 + orbit, g, g + p + 28, g - p / 2 + 14 + (p / 2) * k});
    return {r, r};
}

// Shifts the frame without resizing it. The screen comes from currentScreen, so from the pointer
// or the display pin, not from the frame; with no screen the frame is returned unchanged.
platform::Rect RingGeometry::constrainToScreen(const platform::Rect& frame) {
    auto screen = currentScreen();
    if (!screen) return frame;
    const platform::Rect vf = screen->visibleFrame;
    const auto [h, v] = onScreenRadius();
    // The panel's empty border may hang over the edge, the ring may not: a width of 600 and a
    // reach of 209 allow 91 points. A reach beyond half the panel allows none.
    const double sx = std::max(frame.width() / 2 - h, 0.0);
    const double sy = std::max(frame.height() / 2 - v, 0.0);
    platform::Rect moved = frame;
    if (moved.maxX() > vf.maxX() + sx) moved.origin.x = vf.maxX() + sx - moved.width();
    // Tested after the right edge and on the moved frame, so the left edge wins if both cannot
    // fit; the bottom edge wins likewise below.
    if (moved.minX() < vf.minX() - sx) moved.origin.x = vf.minX() - sx;
    if (moved.maxY() > vf.maxY() + sy) moved.origin.y = vf.maxY() + sy - moved.height();
    if (moved.minY() < vf.minY() - sy) moved.origin.y = vf.minY() - sy;
    return moved;
}

}  // namespace kestramond
