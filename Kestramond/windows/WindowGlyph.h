#pragma once

// Stand-in for the window command's icon until window management draws its own: a window
// outline in the caller's foreground, named by the command.

#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct WindowGlyph {
    std::string command;
    platform::ui::View body(platform::ui::Context&) const {
        return platform::ui::strokeBorder(platform::ui::RoundedRectangle{3}, std::nullopt,
                                          lineStyle())
            .accessibilityLabel(command);
    }
    static platform::ui::StrokeStyle lineStyle() {
        platform::ui::StrokeStyle style;
        style.lineWidth = 1.5;
        return style;
    }
    bool operator==(const WindowGlyph&) const = default;
};

}  // namespace kestramond
