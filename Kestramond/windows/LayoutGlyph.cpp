/*
 * Draws a layout as a stack of layers: first the screen's outline, then a tile for each placement
 * whose region names a command with a known place. Places are fractions of the screen, so the same
 * placements scale to whatever size the body is offered. Line widths, corners and gaps scale with
 * the width too, down to fixed minimums that keep small pictures readable.
 */
#include "Kestramond/windows/LayoutGlyph.h"

#include <algorithm>
#include <filesystem>

#include "Kestramond/config/AppName.h"
#include "Kestramond/windows/WindowCommand.h"

namespace kestramond {

namespace ui = platform::ui;

std::string LayoutGlyph::caption(const LayoutPlacement& placement) {
    if (placement.kind == "hovered") return "This window";
    if (placement.kind == "app") return AppName::display(placement.value);
    if (placement.kind == "url") {
        std::string text = placement.value;
        for (std::size_t at; (at = text.find("https://")) != std::string::npos;) text.erase(at, 8);
        return text;
    }
    if (placement.kind == "file") return std::filesystem::path(placement.value).filename().string();
    return "Empty";
}

ui::View LayoutGlyph::drawn(const std::vector<LayoutPlacement>& placements, bool labeled,
                            double width, double height) {
    const double w = width, h = height;
    ui::StrokeStyle line;
    line.lineWidth = std::max(w * 0.02, 1.0);
    std::vector<ui::View> layers{
        ui::strokeBorder(ui::RoundedRectangle{std::max(w * 0.05, 2.0)}, std::nullopt, line)
            .frame(w, h)
            .tag("screen")
            .position(w / 2, h / 2)};
    // The gap taken off each tile's width and height: at a width of 150 it is 4.5, so a region 75
    // wide gets a tile of 70.5, centred in its region.
    const double m = 2 * std::max(w * 0.015, 1.0);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const LayoutPlacement& placement = placements[i];
        auto command = WindowCommands::fromRawValue(placement.region);
        auto place = command ? WindowCommands::frac(*command) : std::nullopt;
        if (!place) continue;
        // Flips the vertical fraction: a place with y 0.5 and h 0.5 starts at 0, one with y 0 and
        // h 0.5 at half the height.
        const platform::Rect r(w * place->x, h * (1 - place->y - place->h), w * place->w,
                               h * place->h);
        const double tileW = r.width() - m <= 2 ? 2 : r.width() - m;
        const double tileH = r.height() - m <= 2 ? 2 : r.height() - m;
        const bool empty = placement.kind == "empty";
        ui::View tile = ui::fill(ui::RoundedRectangle{std::max(w * 0.03, 1.5)},
                                 ui::Color::primary.opacity(empty ? 0.1 : 0.85))
                            .frame(tileW, tileH);
        if (labeled)
            tile = tile.overlay(
                ui::Text(caption(placement))
                    .font(ui::Font::system(10, ui::FontWeight::medium))
                    .lineLimit(2)
                    .foreground(empty ? ui::Color::secondary : ui::Color::windowBackground)
                    .padding(2)
                    .frame(tileW, tileH));
        // The tag carries the placement's own index, so a skipped placement leaves a gap in the
        // numbering.
        layers.push_back(tile.tag("tile " + std::to_string(i)).position(r.midX(), r.midY()));
    }
    return ui::ZStack(std::move(layers)).frame(w, h);
}

ui::View LayoutGlyph::body(ui::Context&) const {
    // Copies, so that the closure does not depend on this object still existing when it runs.
    const std::vector<LayoutPlacement> shown = placements;
    const bool withCaptions = labeled;
    return ui::SizeReader([shown, withCaptions](platform::Size size) {
               return drawn(shown, withCaptions, size.width, size.height);
           })
        .aspectRatio(kAspect);
}

}  // namespace kestramond
