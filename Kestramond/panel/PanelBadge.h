#pragma once

// The panel's small capsule label beside titles ("BETA"): white on the accent colour, or dev
// blue on white inside a developer card.

#include <string>

#include "Kestramond/panel/DevCardInk.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct PanelBadge {
    std::string text;
    bool operator==(const PanelBadge&) const = default;

    platform::ui::View body(platform::ui::Context& ctx) const {
        namespace ui = platform::ui;
        const bool onBlue = ctx.env().get<PanelOnDevBlue>();
        return ui::Text(text)
            .font(ui::Font::system(9, ui::FontWeight::bold))
            .foreground(onBlue ? ui::Color::rgb(0.05, 0.3, 0.78) : ui::Color::white(1))
            .padding(platform::EdgeInsets{2, 5, 2, 5})
            .background(ui::fill(ui::Capsule{}, onBlue ? ui::Color::white(1) : ui::Color::accent));
    }
};

}  // namespace kestramond
