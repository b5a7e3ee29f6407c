/*
 * Stacks up to three parts from top to bottom: the header line, the content and the footer. A part
 * that is not given is left out altogether, so the stack's spacing of 6 leaves no gap for it.
 */
#include "Kestramond/settings/SettingsSection.h"

#include <limits>

#include "Kestramond/view/kit/DT.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;

namespace {
constexpr double kSectionWide = std::numeric_limits<double>::infinity();
}  // namespace

ui::View SettingsSection::body(ui::Context&) const {
    // Stretches a part to the full width with its content at the leading edge; without it a narrow
    // content would give a narrow card.
    auto wide = [](ui::View v) {
        return v.flexFrame(std::nullopt, std::nullopt, kSectionWide, std::nullopt, std::nullopt,
                           std::nullopt, ui::Alignment::leading());
    };
    std::vector<ui::View> parts;
    if (title || !trailingAccessory.isEmpty()) {
        std::vector<ui::View> line;
        if (title)
            line.push_back(ui::Text(*title)
                               .font(platform::drawing::Font::system(
                                   13, platform::drawing::FontWeight::semibold))
                               .foreground(Color::primary));
        // Takes the free width, so an accessory sits at the trailing edge even when there is no
        // title before it.
        line.push_back(ui::Spacer(0));
        if (!trailingAccessory.isEmpty()) line.push_back(trailingAccessory);
        parts.push_back(ui::HStack(std::move(line), 8).padding(EdgeInsets{0, 6, 2, 6}));
    }
    if (plain) {
        parts.push_back(wide(content));
    } else {
        const ui::RoundedRectangle card{kCornerRadius, ui::Corners::continuous};
        // The order matters: the padding comes first so that the fill covers it too, and the clip
        // comes last so that content reaching the edge is cut to the rounded corners.
        parts.push_back(wide(content.padding(EdgeInsets{6, 12, 6, 12}))
                            .background(ui::fill(card, DT::Palette::cardFill()))
                            .clipShape(card));
    }
    if (footer)
        parts.push_back(wide(ui::Text(*footer)
                                 .font(DT::TextStyle::caption())
                                 .foreground(Color::secondary)
                                 .multilineTextAlignment(ui::TextAlignment::leading)
                                 .padding(EdgeInsets{2, 6, 0, 6})));
    return ui::VStack(std::move(parts), 6, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
