/*
 * Draws arrange mode's two labels, each body building its view from the struct's own fields and
 * keeping no state. The note is as wide as its symbol and text need, while the badge keeps one
 * size whatever its symbol.
 */
#include "Kestramond/view/ArrangeNotes.h"

namespace kestramond {

namespace ui = platform::ui;
using Font = platform::drawing::Font;
using FontWeight = platform::drawing::FontWeight;

ui::View ArrangeNote::body(ui::Context&) const {
    std::vector<ui::View> row;
    // Without a symbol the row holds the text alone, so no gap is left in front of it.
    if (symbol) row.push_back(ui::Symbol(*symbol).font(Font::system(10, FontWeight::semibold)));
    row.push_back(ui::Text(text).font(Font::system(11, FontWeight::medium)));
    const ui::RoundedRectangle shape{8, ui::Corners::continuous};
    return ui::HStack(std::move(row), 5)
        .foreground(ui::Color::label)
        .padding(platform::EdgeInsets{6, 10, 6, 10})
        .background(ui::ZStack({ui::fill(shape, ui::Color::systemGray.opacity(0.35)),
                                ui::fill(shape, platform::drawing::Material::regular)}))
        .fixedSize();
}

ui::View ArrangeBadge::body(ui::Context&) const {
    return ui::ZStack({ui::fill(ui::Circle{}, tint),
                       ui::Symbol(symbol)
                           .font(Font::system(9, FontWeight::bold))
                           .foreground(ui::Color::white(1))})
        .frame(20, 20);
}

}  // namespace kestramond
