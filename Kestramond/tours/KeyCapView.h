#pragma once

// Stand-in for the tours' key cap until the tours are built: one rounded, bordered key showing
// its glyph over its name, at a scale; a pressed key sits a little darker.

#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct KeyCapView {
    std::string glyph;
    std::string name;
    double scale = 1;
    bool pressed = false;
    bool operator==(const KeyCapView&) const = default;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        const ui::RoundedRectangle shape{7 * scale, ui::Corners::continuous};
        return ui::VStack(
                   {glyph.empty() ? ui::View{}
                                  : ui::Text(glyph).font(
                                        ui::Font::system(14 * scale, ui::FontWeight::medium)),
                    ui::Text(name).font(ui::Font::system(9 * scale, ui::FontWeight::medium))},
                   1 * scale)
            .foreground(ui::Color::primary)
            .frame(std::nullopt, 38 * scale)
            .flexFrame(46 * scale, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                       std::nullopt)
            .padding(platform::EdgeInsets{0, 6 * scale, 0, 6 * scale})
            .background(ui::fill(shape, ui::Color::primary.opacity(pressed ? 0.22 : 0.10)))
            .overlay(ui::strokeBorder(shape, ui::Color::primary.opacity(0.3), ui::strokeWidth(1)));
    }
};

}  // namespace kestramond
