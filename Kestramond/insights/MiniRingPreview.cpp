/*
 * Draws a small still picture of a ring from a list of slices, scaled to whatever space it is
 * given. The size reader passes the available size to the layout step, which derives every measure
 * from the shorter side, puts the hub down first and then seats the pills around it. Pill colour
 * and corner shape come from the current appearance settings, so the picture follows the user's
 * own look.
 */
#include "Kestramond/insights/MiniRingPreview.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

ui::View MiniRingPreview::body(ui::Context&) const {
    // The closure owns a copy of the slices and bundle id, so it does not depend on this object
    // still existing when the size arrives.
    const MiniRingPreview self = *this;
    return ui::SizeReader([self](platform::Size size) { return self.content(size); });
}

platform::Point MiniRingPreview::seat(platform::Point center, double radius, int index, int count) {
    // The quarter turn taken off puts index 0 at the top. With count 4 and radius 10, index 1 gets
    // angle 0 and sits 10 to the right. The count must not be zero; the caller's loop only runs
    // when it is at least 1.
    const double theta = 2 * std::numbers::pi * index / count - std::numbers::pi / 2;
    return {center.x + radius * std::cos(theta), center.y + radius * std::sin(theta)};
}

ui::View MiniRingPreview::content(platform::Size size) const {
    const double side = std::min(size.width, size.height);
    const platform::Point center{size.width * 0.5, size.height * 0.5};
    // In a 200 by 200 space the orbit is 70 and a pill 52, so a pill at the top reaches 70 + 26 =
    // 96 of the 100 available. Raising either factor alone soon pushes pills over the edge.
    const double orbit = side * 0.35;
    const double pill = side * 0.26;
    // Slices past the limit are dropped and the seats are spaced by the number kept: ten slices
    // give eight pills 45 degrees apart. An empty list leaves the hub alone.
    const int n = static_cast<int>(std::min(slices.size(), kMostPills));
    std::vector<ui::View> layers{hubView(center, pill)};
    for (int i = 0; i < n; ++i) {
        const platform::Point at = seat(center, orbit, i, n);
        layers.push_back(pillBody(slices[static_cast<std::size_t>(i)], pill).position(at.x, at.y));
    }
    return ui::ZStack(std::move(layers)).frame(size.width, size.height);
}

ui::View MiniRingPreview::hubView(platform::Point center, double pill) const {
    std::vector<ui::View> hub{ui::fill(ui::Circle{}, Color::black)
                                  .frame(pill * 1.3, pill * 1.3)
                                  .position(center.x, center.y)};
    // Without a bundle id or a found icon the hub stays a plain black disc.
    if (bundleId)
        if (const auto icon = AppIconCache::icon(*bundleId))
            hub.push_back(ui::Picture(*icon).resizable().frame(pill * 0.9, pill * 0.9).position(center.x, center.y));
    return ui::ZStack(std::move(hub));
}

ui::View MiniRingPreview::pillBody(const SliceConfig& slice, double side) {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    // Corner radius and edge scale shrink with the pill: a configured size of 60 with radius 15
    // gives a ratio of 0.25, hence a radius of 13 at side 52. The fallbacks avoid dividing by a
    // size of zero.
    const double ratio = look.pillSize > 0 ? look.pillCornerRadius / look.pillSize : 0.22;
    const double scale = look.pillSize > 0 ? side / look.pillSize : 1;
    const std::optional<std::string> hex = PillPaint::hex(slice, false);
    const Color tint = hex && !hex->empty() ? ContrastColor::pillTintColor(*hex) : Color::black;
    ui::View body = ui::fill(GooEdge{side * ratio, 7, scale}, tint).frame(side, side);

    ui::View face;
    std::optional<platform::drawing::Image> icon;
    if (slice.actionType == std::optional<std::string>("launch") && slice.bundleId)
        icon = AppIconCache::icon(*slice.bundleId);
    // A launch slice whose icon is not found also ends up in the text branch.
    if (icon) {
        face = ui::Picture(*icon).resizable().frame(side * 0.72, side * 0.72);
    } else {
        const std::string glyphs = HotkeyDisplay::format(slice.hotkey);
        std::vector<ui::View> lines;
        // A name equal to the glyphs would show the same text twice, so that case uses the label
        // alone.
        if (slice.name && !slice.name->empty() && *slice.name != glyphs) {
            lines.push_back(ui::Text(*slice.name)
                                .font(Font::system(side * 0.19, FontWeight::semibold))
                                .foreground(Color::white(1))
                                .lineLimit(2)
                                .multilineTextAlignment(ui::TextAlignment::center)
                                .minimumScaleFactor(0.5));
            lines.push_back(ui::Text(glyphs)
                                .font(Font::system(side * 0.15, FontWeight::medium))
                                .foreground(Color::white(1, 0.6))
                                .lineLimit(1)
                                .minimumScaleFactor(0.5));
        } else {
            lines.push_back(ui::Text(slice.label)
                                .font(Font::system(side * 0.26, FontWeight::semibold))
                                .foreground(Color::white(1))
                                .lineLimit(1)
                                .minimumScaleFactor(0.5));
        }
        face = ui::VStack(std::move(lines), 1).frame(side * 0.88, std::nullopt);
    }
    return body.overlay(face);
}

}  // namespace kestramond
