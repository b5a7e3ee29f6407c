/*
 * Lays out and paints a still ring from the view model. The orbit radius comes first: the side and
 * the pill centres are both derived from it, so pills, hub and frame share one centre at half the
 * side. `body` makes one view per slice through `pillView`, which asks `pillCenter` for its place,
 * and then puts the hub over them.
 */
#include "Kestramond/settings/KestramondPreview.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/HubGlyphs.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/NotchDarkPalette.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/faces/PillFaceView.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "KestramondCore/input/GrammarEngine.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;

double KestramondPreview::orbitRadius() const {
    const AppearanceConfig& look = model->appearance();
    const int n = static_cast<int>(model->slices().size());
    // A single pill has no neighbour to clear, and the division below would be by the sine of pi,
    // which is practically zero.
    if (n < 2) return look.orbitRadius;
    int spacing = n;
    // Spaced as the live ring spaces its fixed seats when the counts agree.
    if (RingMetrics::fixedSlotTable && static_cast<int>(RingMetrics::fixedSlotTable->size()) == n)
        spacing = RingMetrics::fixedSlotSpacingN;
    // Neighbours on a circle of radius r stand 2 * r * sin(pi / spacing) apart, solved here for r.
    // With 8 pills of size 52 the least radius is 60 / (2 * 0.3827), about 78.4, so a requested
    // orbit of 70 grows to that and one of 90 stays.
    const double least = (look.pillSize + 8) / (2 * std::sin(std::numbers::pi / spacing));
    return std::max(look.orbitRadius, least);
}

double KestramondPreview::side() const {
    // With an orbit of 78.4 and pills of 52 this is 2 * (78.4 + 26) + 20 = 228.8.
    return 2 * (orbitRadius() + model->appearance().pillSize / 2) + 20;
}

platform::Point KestramondPreview::pillCenter(int index) const {
    const int n = static_cast<int>(model->slices().size());
    // The engine is asked for a ring of at least one pill, even when the model has no slices.
    const int k = n < 2 ? 1 : n;
    const double theta = GrammarEngine::pillAngleDeg(index, k, false, std::nullopt) *
                         std::numbers::pi / 180;
    const double s = side(), r = orbitRadius();
    // With y pointing down, an angle of -90 degrees lands at (s / 2, s / 2 - r), straight above
    // the hub, and growing angles run clockwise.
    return {s / 2 + r * std::cos(theta), s / 2 + r * std::sin(theta)};
}

ui::View KestramondPreview::pillView(int index) const {
    const auto& slices = model->slices();
    // An index outside the slices gives an empty view, which keeps the element access below in
    // range.
    if (index < 0 || index >= static_cast<int>(slices.size())) return {};
    const SliceConfig& pill = slices[static_cast<std::size_t>(index)];
    const AppearanceConfig& look = model->appearance();
    FaceMetrics m;
    m.pillSize = look.pillSize;
    m.iconSize = look.iconSize;
    m.labelSize = look.labelSize;
    m.showLabels = look.showLabels;
    m.switcher = model->switcherScale();
    m.compassPortal = model->menuKind() == RingKind::compass;
    m.scale = 1;
    m.appIconFace = true;
    m.appIconScale = model->appIconScale();
    m.metered = false;
    // A folder is a circle, other pills are rounded squares. The body paint below takes half the
    // pill size or the configured corner by the same test, so the painted body and the clip keep
    // the same outline; change both together.
    const bool folder = pill.actionType && *pill.actionType == "submenu";
    const ui::AnyShape shape = folder ? ui::AnyShape(ui::Circle{})
                                      : ui::AnyShape(ui::RoundedRectangle{look.pillCornerRadius,
                                                                          ui::Corners::continuous});
    // Stays empty when the pill has no colour of its own or an empty one, and the body is then
    // painted without a tint.
    std::optional<Color> tint;
    if (auto hex = PillPaint::hex(pill, false); hex && !hex->empty())
        tint = ContrastColor::pillTintColor(*hex);
    const BodyPaint body{folder ? look.pillSize / 2 : look.pillCornerRadius, tint, 0, 0, 1};
    const platform::Point at = pillCenter(index);
    return ui::View(PillFaceView{pill, m, std::nullopt, FaviconCache::shared().generation()})
        .modifier(NotchDarkPalette{true, ui::ColorScheme::dark})
        .background(ui::View(body))
        .overlay(ui::stroke(shape, Color::primary.opacity(0.08), ui::strokeWidth(0.5)))
        .clipShape(shape)
        .position(at.x, at.y);
}

// The first four kinds have a fixed glyph. The universal and deck rings fall through to the checks
// below: a layer that belongs to an app shows the scope, otherwise the glyph comes from the
// identity of "main" in the current configuration.
std::string KestramondPreview::hubIcon() const {
    switch (model->menuKind()) {
        case RingKind::apps:
            return "kestramond.appmark";
        case RingKind::window:
            return "macwindow";
        case RingKind::compass:
            return "safari";
        case RingKind::context:
            return "scope";
        case RingKind::universal:
        case RingKind::deck:
            break;
    }
    if (model->layerAppBundleId()) return "scope";
    return RingHand::compassPillIdentity("main", ConfigManager::shared().config(), std::nullopt,
                                         std::nullopt)
        .first;
}

ui::View KestramondPreview::hubView() const {
    const double hub = model->appearance().hubSize;
    const ui::Circle disc;
    return ui::VStack({ui::View(HubGlyph{hubIcon(), hub, Color::white(1)})}, 4)
        .frame(hub, hub)
        .background(ui::View(HubPaint{}))
        .overlay(ui::stroke(disc, Color::primary.opacity(0.08), ui::strokeWidth(0.5)))
        .clipShape(disc);
}

ui::View KestramondPreview::body(ui::Context& ctx) const {
    // Faces showing a favicon draw again when new ones arrive.
    ctx.observe(FaviconCache::shared());
    const auto& slices = model->slices();
    std::vector<std::pair<std::uint64_t, ui::View>> pills;
    pills.reserve(slices.size());
    // Keyed by the slice's id and not by its index, so a pill that changes places keeps its key.
    for (std::size_t i = 0; i < slices.size(); ++i)
        pills.emplace_back(ui::valueKey(slices[i].id), pillView(static_cast<int>(i)));
    const double s = side();
    return ui::ZStack({ui::ForEachKeyed(std::move(pills)), hubView().position(s / 2, s / 2)})
        .frame(s, s);
}

}  // namespace kestramond
