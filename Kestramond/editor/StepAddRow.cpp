/*
 * Builds a grid of add buttons: one cell for each kind in `kinds`, in that order, then a closing
 * button for more actions. Views and ids are gathered into two parallel vectors that a lazy
 * section reads by index, so they must grow together. Presses go out through onAdd and onMore;
 * nothing is stored here.
 */
#include "Kestramond/editor/StepAddRow.h"

#include <limits>

#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

std::vector<ui::GridItem> StepAddRow::adaptiveColumns() {
    return {ui::GridItem::adaptive(130, std::numeric_limits<double>::infinity(), 8)};
}

ui::View StepAddRow::button(const std::string& title, const std::string& symbol,
                            std::function<void()> action) {
    // The unbounded maximum width makes the fill cover the whole grid cell, and the rectangular
    // content shape, set after the padding, lets the blank area beside the title take presses too.
    const ui::View face =
        ui::HStack({ui::Symbol(symbol), ui::Text(title).lineLimit(1)}, 6)
            .font(Font::system(12, FontWeight::medium))
            .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                       std::nullopt, std::nullopt, std::nullopt,
                       ui::Alignment{ui::HorizontalAlignment::leading})
            .padding(platform::EdgeInsets{7, 10, 7, 10})
            .background(ui::fill(ui::RoundedRectangle{7, ui::Corners::continuous},
                                 Color::primary.opacity(0.07)))
            .contentShape(ui::AnyShape(ui::Rectangle{}));
    return ui::Button(face, std::move(action))
        .buttonStyle(ui::ButtonStyle::plain)
        .focusEffectDisabled();
}

ui::View StepAddRow::body(ui::Context&) const {
    std::vector<ui::View> cells;
    std::vector<std::string> ids;
    for (ActionType kind : kinds) {
        const auto add = onAdd;
        const std::string title = label ? label(kind) : std::string(kind.stepLabel());
        cells.push_back(button(title, std::string(kind.symbol()),
                               [add, kind] {
                                   if (add) add(kind);
                               })
                            .tag("add:" + std::string(kind.rawValue())));
        // The raw value is the cell's id, so ids stay distinct only while `kinds` holds no kind
        // twice.
        ids.emplace_back(kind.rawValue());
    }
    const auto more = onMore;
    cells.push_back(button("More actions…", "ellipsis.circle",
                           [more] {
                               if (more) more();
                           })
                        .tag("moreActions"));
    ids.emplace_back("more");
    ui::LazySection section;
    section.count = static_cast<int>(cells.size());
    // The cells are captured by value: the grid asks for them by index after this method has
    // returned.
    section.make = [cells](int i) { return cells[static_cast<std::size_t>(i)]; };
    section.idOf = ui::idsOf(ids);
    return ui::LazyVGrid(columns.empty() ? adaptiveColumns() : columns, {section}, 8,
                         ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
