#pragma once

// The editor's field look: a rounded rectangle in the quaternary fill at half strength behind the
// content, stroked in the separator colour.

#include "Platform/ui/Shapes.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct FieldChrome {
    double radius = 8;

    platform::ui::View body(platform::ui::Context&, platform::ui::View content) const {
        namespace ui = platform::ui;
        const ui::RoundedRectangle shape{radius, ui::Corners::continuous};
        return content
            .background(ui::fill(shape, platform::drawing::Color::quaternary.opacity(0.5)))
            .overlay(
                ui::strokeBorder(shape, platform::drawing::Color::separator, ui::strokeWidth(0.5)));
    }
};

}  // namespace kestramond
