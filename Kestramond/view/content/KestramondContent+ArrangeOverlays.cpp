// Stand-in for the arrange overlays' views until arrange mode draws them: the shelf geometry
// (a seat's shelf spot one pill further out), the empty seat box, the shelf pill and its leg,
// the alternative rows as bands, and the remaining overlays as named views with the hit areas
// the ring stack expects of them.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/view/EmptyBoxChrome.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/RingLayerBand.h"
#include "Kestramond/view/layers/RingPalette.h"
#include "KestramondCore/layout/GooField.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;

namespace {

Point arrangeOverlaysToward(Point centre, double deg, double radius) {
    const double rad = deg * std::numbers::pi / 180;
    return {centre.x + std::cos(rad) * radius, centre.y + std::sin(rad) * radius};
}

// How far past the orbit a shelf spot lies, in pill sizes.
constexpr double kArrangeOverlaysShelfReach = 1.15;

}  // namespace

double KestramondContent::canvasSide() const {
    return model ? 2 * RingCapture::modelFrameCenter(*model) : 0;
}

ui::View KestramondContent::band(const RingBandSlot& slot) const {
    const double side = canvasSide();
    return ui::View(ui::Representable<RingLayerBand>{{*this, slot}})
        .frame(side, side)
        .allowsHitTesting(false);
}

double KestramondContent::hubScaleNow() const {
    if (!model) return 1;
    const AppearanceConfig look = model->appearance();
    double c = 0;
    if (const auto& hold = model->springHold();
        hold && hold->hint.kind == KestramondModel::SpringHubHint::Kind::mainHub)
        c = hold->t;
    const platform::Size lean = model->compassHubLean();
    const double reach = std::clamp(std::hypot(lean.width, lean.height), 0.0, 1.0);
    return (1 + 0.12 * c) * (1 + (look.pillSize / std::max(look.hubSize, 1.0) - 1) * reach);
}

Point KestramondContent::ghostSlotCenter(int slot, double orbitFactor) const {
    if (!model) return {};
    const double h = RingCapture::modelFrameCenter(*model);
    return arrangeOverlaysToward({h, h}, slot * 45.0 - 90, liveOrbit(*model) * orbitFactor);
}

Point KestramondContent::arrangeShelfPoint(ArrangeSurface surface, int seat) const {
    if (!model) return {};
    if (surface == ArrangeSurface::satellite) return satShelfCenter(seat);
    const double h = RingCapture::modelFrameCenter(*model);
    const double reach =
        liveOrbit(*model) + model->appearance().pillSize * kArrangeOverlaysShelfReach;
    return arrangeOverlaysToward({h, h}, seat * 45.0 - 90, reach);
}

Point KestramondContent::satShelfCenter(int ordinal) const {
    if (!model) return {};
    const double h = RingCapture::modelFrameCenter(*model);
    const std::optional<Point> petal = satPetalCenter(ordinal);
    if (!petal) return {h, h};
    const double dx = petal->x - h, dy = petal->y - h;
    const double len = std::max(std::hypot(dx, dy), 1.0);
    const double reach = model->appearance().pillSize * kArrangeOverlaysShelfReach;
    return {petal->x + dx / len * reach, petal->y + dy / len * reach};
}

ui::View KestramondContent::shelfPill(const SliceConfig& pill) const {
    if (!model) return {};
    const AppearanceConfig look = model->appearance();
    const double side = look.pillSize * 0.86;
    return ui::ZStack({ui::fill(ui::RoundedRectangle{look.pillCornerRadius * 0.86},
                                RingPalette::ink().opacity(0.85)),
                       ui::View(pillFace(pill, false))})
        .frame(side, side)
        .tag("shelfPill");
}

ui::View KestramondContent::arrangeAltPillLeg(ArrangeSurface surface, int i, const SliceConfig& s,
                                              bool rootParked, bool onTop) const {
    if (!model) return {};
    const bool root = surface == ArrangeSurface::root;
    const std::optional<Point> main = root ? std::optional<Point>(pillCenter(i)) : satPetalCenter(i);
    if (!main) return {};
    const int seat = root ? (s.slot ? *s.slot : i) : satAltShelfOrd(i);
    const Point shelf = arrangeShelfPoint(surface, seat);
    const double t = model->altReveal.t();
    platform::drawing::Path leg;
    leg.moveTo(*main);
    leg.lineTo({main->x + (shelf.x - main->x) * t, main->y + (shelf.y - main->y) * t});
    ui::StrokeStyle line;
    line.lineWidth = 2;
    const std::optional<SliceConfig> alt = s.altAction();
    const double side = canvasSide();
    std::vector<ui::View> parts;
    parts.push_back(ui::Canvas([leg, line](platform::drawing::GraphicsContext& g, platform::Size) {
        g.stroke(leg, ui::Color::white(1).opacity(0.35), line);
    }));
    if (alt && (onTop || rootParked || !root))
        parts.push_back(shelfPill(*alt).opacity(t).position(shelf.x, shelf.y));
    return ui::ZStack(std::move(parts)).frame(side, side).tag("arrangeAltPillLeg");
}

ui::View KestramondContent::emptySlotGhost(bool, Point at, std::optional<double> size,
                                           std::optional<double> corner, bool pressed) const {
    if (!model) return {};
    const AppearanceConfig look = model->appearance();
    const double side = size.value_or(look.pillSize);
    const GooSilhouette::Edge edge = GooSilhouette::edge(corner.value_or(look.pillCornerRadius),
                                                         side, model->emergence.gooBlur());
    const ui::RoundedRectangle shape{edge.radius, ui::Corners::continuous, edge.inset};
    return ui::View(EmptyBoxChrome<ui::RoundedRectangle>{shape, side, pressed})
        .position(at.x, at.y);
}

ui::View KestramondContent::ringEmptyBoxes(ArrangeSurface surface) const {
    if (!model || surface != ArrangeSurface::root) return {};
    const int count = static_cast<int>(model->slices().size());
    std::vector<bool> taken(8, false);
    for (int i = 0; i < count; ++i) {
        const SliceConfig& pill = model->slices()[static_cast<std::size_t>(i)];
        const int seat = pill.slot ? *pill.slot : i;
        if (seat >= 0 && seat < 8) taken[static_cast<std::size_t>(seat)] = true;
    }
    std::vector<ui::View> boxes;
    for (int seat = 0; seat < 8; ++seat)
        if (!taken[static_cast<std::size_t>(seat)])
            boxes.push_back(emptySlotGhost(false, ghostSlotCenter(seat, 1), std::nullopt,
                                           std::nullopt, false));
    const double side = canvasSide();
    return ui::ZStack(std::move(boxes)).frame(side, side).tag("ringEmptyBoxes");
}

ui::View KestramondContent::arrangeAltRows(ArrangeSurface surface) const {
    if (!model) return {};
    std::vector<ui::View> bands;
    for (const double z : {0.0, 60.0, 70.0})
        bands.push_back(band(RingBandSlot::altRows(surface, z)).zIndex(z));
    bands.push_back(band(RingBandSlot::greyMarks(surface)));
    if (surface == ArrangeSurface::root)
        bands.push_back(band(RingBandSlot::parkedAlts(model->editArrangeMode())));
    const double side = canvasSide();
    return ui::ZStack(std::move(bands)).frame(side, side).tag("arrangeAltRows");
}

ui::View KestramondContent::arrangeMarkers(ArrangeSurface) const {
    const double side = canvasSide();
    return ui::ColorView(ui::Color::clear).frame(side, side).tag("arrangeMarkers");
}

ui::View KestramondContent::arrangeUndoBar(bool satellite) const {
    if (!model) return {};
    const double h = RingCapture::modelFrameCenter(*model);
    const double below = satellite ? h + liveOrbit(*model) * 0.5 : h + liveOrbit(*model);
    const double y = std::min(below + model->appearance().pillSize / 2 + 30, 2 * h - 18);
    const double side = canvasSide();
    return ui::fill(ui::Capsule{}, RingPalette::ink().opacity(0.85))
        .frame(168, 32)
        .position(h, y)
        .frame(side, side)
        .tag("arrangeUndoBar");
}

ui::View KestramondContent::arrangeFolderModeNote() const {
    if (!model) return {};
    const double h = RingCapture::modelFrameCenter(*model);
    const double side = canvasSide();
    return ui::Text("Folder mode")
        .font(platform::drawing::Font::system(12, platform::drawing::FontWeight::medium))
        .foreground(ui::Color::white(1))
        .fixedSize()
        .padding(platform::EdgeInsets{4, 10, 4, 10})
        .background(ui::fill(ui::Capsule{}, RingPalette::ink().opacity(0.85)))
        .position(h, 18)
        .frame(side, side)
        .tag("arrangeFolderModeNote");
}

ui::View KestramondContent::arrangeFolderPlace() const {
    if (!model) return {};
    const double h = RingCapture::modelFrameCenter(*model);
    const double side = canvasSide();
    return ui::Symbol("chevron.left")
        .font(platform::drawing::Font::system(14, platform::drawing::FontWeight::semibold))
        .foreground(ui::Color::white(1))
        .frame(28, 28)
        .background(ui::fill(ui::Circle{}, RingPalette::ink().opacity(0.85)))
        .position(h, h)
        .frame(side, side)
        .tag("arrangeFolderPlace");
}

ui::View KestramondContent::arrangeDeleteCard(const KestramondModel::ArrangeDeleteAsk& ask) const {
    if (!model) return {};
    const double h = RingCapture::modelFrameCenter(*model);
    const double side = canvasSide();
    return ui::Text("Delete \u201C" + ask.label + "\u201D?")
        .font(platform::drawing::Font::system(13, platform::drawing::FontWeight::semibold))
        .foreground(ui::Color::white(1))
        .fixedSize()
        .padding(12)
        .background(ui::fill(ui::RoundedRectangle{12}, RingPalette::ink().opacity(0.92)))
        .position(h, h)
        .frame(side, side)
        .tag("arrangeDeleteCard");
}

}  // namespace kestramond
