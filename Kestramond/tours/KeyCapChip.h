#pragma once

// Stand-in for the tours' small key cap until the tours are built: one key's text in a rounded,
// lightly filled and bordered chip, 10 points semibold.

#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct KeyCapChip {
    std::string text;
    bool operator==(const KeyCapChip&) const = default;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        const ui::RoundedRectangle shape{4, ui::Corners::continuous};
        return ui::Text(text)
            .font(ui::Font::system(10, ui::FontWeight::semibold))
            .foreground(ui::Color::secondary)
            .padding(platform::EdgeInsets{1, 5, 1, 5})
            .background(ui::fill(shape, ui::Color::primary.opacity(0.08)))
            .overlay(ui::strokeBorder(shape, ui::Color::primary.opacity(0.2), ui::strokeWidth(0.5)));
    }
};

}  // namespace kestramond
