/*
 * Builds two dark capsules from a row of symbol and text. The first takes its text, symbol and
 * measures from its fields; the second has fixed content and adds a hairline border. In both, the
 * inner padding comes before the background and so widens the capsule, while the outer padding
 * comes after it and stays clear.
 */
#include "Kestramond/view/InfoCapsuleView.h"

#include "Kestramond/view/layers/RingPalette.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

ui::View InfoCapsuleView::body(ui::Context&) const {
    const bool compact = style == Style::compact;
    const double size = compact ? 11 : 13;
    const Font font = Font::system(size, FontWeight::semibold);
    ui::View label = ui::Text(text).font(font).foreground(Color::white(1));
    // Only the compact style is held to one line; a regular text may wrap.
    if (compact) label = label.lineLimit(1);
    std::vector<ui::View> items;
    // Without an icon no item is added, so the row has no leading gap.
    if (icon) items.push_back(ui::Symbol(*icon).font(font).foreground(Color::white(1, 0.9)));
    items.push_back(label);
    const double across = compact ? 10 : 14;
    const double down = compact ? 5 : 9;
    return ui::HStack(std::move(items), compact ? 5 : 8, ui::VerticalAlignment::center)
        .padding(EdgeInsets{down, across, down, across})
        .background(ui::fill(ui::Capsule{}, RingPalette::ink()))
        .padding(compact ? 0 : 8)
        .tag("InfoCapsuleView");
}

ui::View ReleaseHintView::body(ui::Context&) const {
    const Font font = Font::system(13, FontWeight::semibold);
    platform::drawing::StrokeStyle outline;
    outline.lineWidth = 0.5;
    return ui::HStack({ui::Symbol("info.circle").font(font).foreground(Color::white(1, 0.9)),
                       ui::Text("Release to trigger").font(font).foreground(Color::white(1))},
                      8, ui::VerticalAlignment::center)
        .padding(EdgeInsets{9, 14, 9, 14})
        .background(ui::fill(ui::Capsule{}, Color::black.opacity(0.92))
                        .overlay(ui::stroke(ui::Capsule{}, Color::white(1, 0.15), outline)))
        .padding(8)
        .tag("ReleaseHintView");
}

}  // namespace kestramond
