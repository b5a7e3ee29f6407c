// A developer picture of where the pointer counts as what on the open ring: the canvas, the
// hub's disc, and each root pill's wedge (wedge selection) or disc (precise selection).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/input/GrammarEngine.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;

namespace {

// Draws the hit areas of the ring as coloured layers on one square canvas whose middle is the
// model's frame centre. hitTestDebugOverlay reads the selection style from the config and adds
// either a wedge from wedgeDebugSliver or a disc for each root pill, along with the hub's disc and
// the canvas border. Everything is placed in canvas coordinates, so the layers line up only while
// they share the same side length.
constexpr double kHitTestDeg = std::numbers::pi / 180;

ui::StrokeStyle hitTestLine() {
    ui::StrokeStyle line;
    line.lineWidth = 1;
    line.lineCap = platform::drawing::LineCap::butt;
    line.lineJoin = platform::drawing::LineJoin::miter;
    line.miterLimit = 10;
    return line;
}

// A circle of `radius` about `centre`, as a layer of the canvas.
ui::View hitTestDisc(Point centre, double radius, ui::Color fillColour, ui::Color rim) {
    const double d = 2 * radius;
    return ui::fill(ui::Circle{}, fillColour)
        .overlay(ui::stroke(ui::Circle{}, rim, hitTestLine()))
        .frame(d, d)
        .position(centre.x, centre.y);
}

// A path already in canvas coordinates, whatever frame it is given.
struct HitTestFixedShape {
    platform::drawing::Path outline;
    // The rectangle is ignored on purpose: fitting the outline to it would move the wedge away
    // from the ring's centre.
    platform::drawing::Path path(const platform::Rect&) const { return outline; }
    static constexpr const char* kName = "WedgeSliver";
};

}  // namespace

platform::drawing::Path KestramondContent::wedgeDebugSliver(int index, double maxReach) const {
    platform::drawing::Path path;
    if (!model) return path;
    const KestramondModel& m = *model;
    const AppearanceConfig look = m.appearance();
    const int n = static_cast<int>(m.slices().size());
    const double home = RingCapture::modelFrameCenter(m);
    const double side = 2 * home;
    const std::optional<std::vector<int>>& table =
        m.seatTableOverride ? m.seatTableOverride : RingMetrics::fixedSlotTable;
    const double theta = GrammarEngine::pillAngleDeg(index, n, m.pairLayout(), table);
    // The clamp keeps asin within its domain when the live orbit is shorter than half a pill plus
    // 6; without it the angle would be NaN.
    const double reachFraction = std::clamp((look.pillSize / 2 + 6) / liveOrbit(m), -1.0, 1.0);
    const double a = std::asin(reachFraction) / kHitTestDeg + 4;
    // The narrower of two limits wins: an equal share of the circle less 2 degrees, or the angle
    // the pill itself covers. With a pill of 48 on an orbit of 120, a = asin(0.25) + 4, about 18.5
    // degrees. Eight pills would allow 20.5, so 18.5 is used; twelve allow only 13, so 13 is used.
    const double half = std::min(std::max(180.0 / std::max(n, 1) - 2, 0.0), a);
    const double r1 = look.hubSize / 2 + 4;
    // The outer radius stops 4 short of the canvas edge, even when the caller passes half the side
    // for infinite reach.
    const double r2 = std::min(side / 2 - 4, maxReach);
    const double from = (theta - half) * kHitTestDeg, to = (theta + half) * kHitTestDeg;
    const Point c{home, home};
    const auto at = [c](double angle, double r) {
        return Point{c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
    };
    path.moveTo(at(from, r1));
    path.lineTo(at(from, r2));
    // On a y-down canvas growing angles turn clockwise on screen: the outer arc runs with
    // them, the inner one back against them.
    path.addArc(c, r2, from, to, true);
    path.lineTo(at(to, r1));
    path.addArc(c, r1, to, from, false);
    path.close();
    return path;
}

ui::View KestramondContent::hitTestDebugOverlay() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const RadialConfig& config = ConfigManager::shared().config();
    const bool wedges = config.selectionStyle == SelectionStyle::wedge;
    const double home = RingCapture::modelFrameCenter(m);
    const double side = 2 * home;
    const double reach = config.wedgeInfiniteReach ? side / 2 : config.wedgeMaxReach;
    const AppearanceConfig look = m.appearance();
    const int n = static_cast<int>(m.slices().size());

    // The order of the pushes is the order of painting, back to front. Wedges go under the hub's
    // disc, precise discs go over it, and the orange border comes last so that nothing covers it.
    std::vector<ui::View> layers;
    layers.push_back(ui::fill(ui::Rectangle{}, ui::Color::red.opacity(0.22)).frame(side, side));
    if (wedges) {
        for (int i = 0; i < n; ++i) {
            const HitTestFixedShape wedge{wedgeDebugSliver(i, reach)};
            layers.push_back(ui::fill(wedge, ui::Color::yellow.opacity(0.30))
                                 .overlay(ui::stroke(wedge, ui::Color::yellow, hitTestLine()))
                                 .frame(side, side)
                                 .id(i));
        }
    }
    // Equal to the inner radius r1 in wedgeDebugSliver, so the wedges begin at the rim of this
    // disc. Change the two together.
    const double hubRadius = look.hubSize / 2 + 4;
    layers.push_back(
        hitTestDisc({home, home}, hubRadius, ui::Color::green.opacity(0.45), ui::Color::green));
    if (!wedges)
        for (int i = 0; i < n; ++i)
            layers.push_back(hitTestDisc(pillCenter(i), look.pillSize / 2 + 12,
                                         ui::Color::blue.opacity(0.40), ui::Color::blue)
                                 .id(i));
    layers.push_back(
        ui::stroke(ui::Rectangle{}, ui::Color::orange, hitTestLine()).frame(side, side));
    return ui::ZStack(std::move(layers)).frame(side, side).tag("hitTestDebugOverlay");
}

}  // namespace kestramond
