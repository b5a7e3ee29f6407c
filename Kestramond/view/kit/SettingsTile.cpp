/*
 * Draws the tile and composes the row and the heading around it. The row and the hero each build a
 * SettingsTile from their own symbol and tint, at 26 and 48 points, and the tile derives its
 * corner, symbol size and drawing from that one size. The row asks trailingMark for its last item
 * and wraps the whole line in a button. Nothing is kept between calls: each body is computed from
 * the struct's fields and, for the tile, the colour scheme.
 */
#include "Kestramond/view/kit/SettingsTile.h"

#include <algorithm>
#include <limits>

#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// The tint's standard gradient: the colour, a little lighter at the top.
platform::drawing::Gradient tileLightGradient(const Color& tint, platform::drawing::ColorScheme scheme) {
    // The tint is resolved for the scheme first, because the lift needs plain red, green and blue
    // numbers.
    const auto c = tint.resolved(scheme);
    // Moves a channel 8% of the way to 1, so it cannot pass 1: 0.5 becomes 0.54, 0 becomes 0.08
    // and 1 stays 1. Alpha is not lifted.
    auto lift = [](double v) { return v + (1 - v) * 0.08; };
    return {{Color::rgb(lift(c.r), lift(c.g), lift(c.b), c.a), Color::rgb(c.r, c.g, c.b, c.a)}, {}};
}

}  // namespace

ui::View SettingsTile::body(ui::Context& ctx) const {
    const bool dark = ctx.env().colorScheme == ui::ColorScheme::dark;
    // Keeps the corner in proportion to the tile: about 5.8 points at size 26 and 10.7 at size 48.
    // The same fraction goes into the canvas radius below, so the border follows the edge of the
    // fill.
    const ui::RoundedRectangle shape{size * kCornerFraction, ui::Corners::continuous};
    // A local copy for the canvas closure to capture by value, so that drawing later does not
    // reach back into this struct.
    const Color tint = this->tint;
    const double radius = size * kCornerFraction;
    ui::View ground = ui::Canvas([tint, dark, radius](platform::drawing::GraphicsContext& g,
                                                      platform::Size s) {
        const auto path = platform::drawing::Path::roundedRect({0, 0, s.width, s.height}, radius,
                                                               platform::drawing::Corners::continuous);
        // The clip rounds off the gradient, and the save and restore pair keeps it from affecting
        // whatever is drawn next in the same context.
        g.save();
        g.clip(path);
        const platform::drawing::Gradient gradient =
            dark ? platform::drawing::Gradient{{Color::white(0.16), Color::white(0.105)}, {}}
                 : tileLightGradient(tint, g.scheme);
        g.drawLinearGradient(gradient, {0, 0}, {0, s.height});
        g.restore();
    });
    // Stacked from back to front: fill, hairline border, symbol. The symbol scales with the tile,
    // for example 13.52 points in a 26-point tile.
    return ui::ZStack({ground,
                       ui::strokeBorder(shape, Color::white(1).opacity(dark ? 0.09 : 0.18),
                                        ui::strokeWidth(0.5)),
                       ui::Symbol(symbol)
                           .font(Font::system(size * 0.52, FontWeight::medium))
                           .foreground(dark ? tint : Color::white(1))})
        .frame(size, size);
}

ui::View SettingsLinkRow::trailingMark() const {
    switch (trailing.kind) {
        case SettingsTrailing::Kind::disclosure:
            return ui::Symbol("chevron.right")
                .font(Font::system(12, FontWeight::semibold))
                .foreground(Color::tertiary)
                .rotationEffect(trailing.on ? 90 : 0);
        case SettingsTrailing::Kind::check:
            // Kept in place when off, so the rows of a list line up.
            return ui::Symbol("checkmark")
                .font(Font::system(13, FontWeight::semibold))
                .foreground(Color::accent)
                .opacity(trailing.on ? 1 : 0);
        // An empty view; the row still appends it after the spacer.
        case SettingsTrailing::Kind::none:
            return {};
        case SettingsTrailing::Kind::chevron:
            return ui::Symbol("chevron.right")
                .font(Font::system(12, FontWeight::semibold))
                .foreground(Color::tertiary);
    }
    // Reached only if the kind holds a value outside the enumeration, since each named case
    // returns.
    return {};
}

ui::View SettingsLinkRow::body(ui::Context&) const {
    std::vector<ui::View> items{
        ui::View(SettingsTile{symbol, tint, 26}),
        ui::Text(title).font(Font::system(13)).foreground(Color::primary).lineLimit(1),
    };
    // Without a detail no item is added, so the row does not gain an extra 12-point gap.
    if (detail)
        items.push_back(
            ui::Text(*detail).font(Font::system(12)).foreground(Color::tertiary).lineLimit(1));
    items.push_back(ui::Spacer(8));
    items.push_back(trailingMark());
    // The rectangular content shape makes the empty stretch between title and mark clickable too.
    ui::View label = ui::HStack(std::move(items), 12)
                         .flexFrame(std::nullopt, std::nullopt, std::nullopt, 28, std::nullopt,
                                    std::nullopt)
                         .contentShape(ui::Rectangle{});
    return ui::Button(label, action).buttonStyle(ui::ButtonStyle::plain).focusable(false);
}

ui::View SettingsHero::body(ui::Context&) const {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Stack spacing is 0 because each part brings its own padding. An empty accessory is replaced
    // by a bare view, so its 10 points of padding do not appear under the description.
    return ui::VStack({ui::View(SettingsTile{symbol, tint, 48}),
                       ui::Text(title)
                           .font(Font::system(22, FontWeight::bold))
                           .padding(platform::EdgeInsets{12, 0, 0, 0}),
                       ui::Text(description)
                           .font(Font::system(13))
                           .foreground(Color::secondary)
                           .multilineTextAlignment(ui::TextAlignment::center)
                           .fixedSize(false, true)
                           .padding(platform::EdgeInsets{4, 0, 0, 0}),
                       accessory.isEmpty()
                           ? ui::View{}
                           : accessory.padding(platform::EdgeInsets{10, 0, 0, 0})},
                      0, ui::HorizontalAlignment::center)
        .flexFrame(std::nullopt, std::nullopt, kInfinity, std::nullopt, std::nullopt, std::nullopt)
        .padding(platform::EdgeInsets{14, 0, 8, 0});
}

}  // namespace kestramond
