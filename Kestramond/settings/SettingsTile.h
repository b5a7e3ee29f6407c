#pragma once

// Stand-in for the settings window's symbol tile until its kit is built: a rounded square of the
// tint with the symbol in white on it.

#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct SettingsTile {
    std::string symbol;
    platform::drawing::Color tint;
    double size = 0;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        const ui::RoundedRectangle shape{size * 0.2237, ui::Corners::continuous};
        using platform::drawing::Font;
        return ui::fill(shape, tint)
            .overlay(ui::Symbol(symbol)
                         .font(Font::system(size * 0.55, platform::drawing::FontWeight::semibold))
                         .foreground(platform::drawing::Color::white(1)))
            .frame(size, size);
    }
    bool operator==(const SettingsTile&) const = default;
};

}  // namespace kestramond
