#include "Kestramond/settings/StageOptionRow.h"

#include <limits>

#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;

ui::View StageOptionRow::body(ui::Context&) const {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<ui::View> tiles;
    tiles.reserve(options.size());
    const std::string selected = selection.get();
    for (const Option& option : options) {
        const bool isSelected = selected == option.id;
        const ui::RoundedRectangle shape{9, Corners::continuous};
        ui::View label =
            ui::VStack({ui::Text(option.name).font(Font::system(12, FontWeight::semibold)),
                        ui::Text(option.desc)
                            .font(Font::system(10))
                            .foreground(Color::secondary)
                            .multilineTextAlignment(ui::TextAlignment::leading)
                            .fixedSize(false, true)},
                       2, ui::HorizontalAlignment::leading)
                .flexFrame(std::nullopt, std::nullopt, kInf, std::nullopt, std::nullopt,
                           std::nullopt, ui::Alignment::leading())
                .padding(platform::EdgeInsets{8, 11, 8, 11})
                .background(ui::fill(shape, isSelected
                                                ? Color::selectedContentBackground.opacity(0.12)
                                                : Color::primary.opacity(0.03)))
                .overlay(isSelected ? ui::stroke(shape, Color::accent, ui::strokeWidth(1.5))
                                    : ui::stroke(shape, Color::primary.opacity(0.09),
                                                 ui::strokeWidth(0.5)))
                .contentShape(shape);
        const ui::Binding<std::string> pick = selection;
        const ui::Binding<std::optional<StageDemo>> preview = hover;
        const auto demoOf = demo;
        const std::string id = option.id;
        tiles.push_back(ui::Button(label, [pick, id] { pick.set(id); })
                            .buttonStyle(ui::ButtonStyle::plain)
                            .focusable(false)
                            .onHover([preview, demoOf, id](bool inside) {
                                if (!demoOf) return;
                                const StageDemo mine = demoOf(id);
                                if (inside)
                                    preview.set(mine);
                                else if (preview.get() == mine)
                                    preview.set(std::nullopt);
                            })
                            .flexFrame(std::nullopt, std::nullopt, kInf, std::nullopt, std::nullopt,
                                       std::nullopt)
                            .tag("stage-option-" + id));
    }
    if (tiles.empty()) return {};
    return ui::HStack(std::move(tiles), 10, ui::VerticalAlignment::center);
}

}  // namespace kestramond
