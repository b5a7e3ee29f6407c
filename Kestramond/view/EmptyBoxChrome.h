#pragma once

// The look of an empty seat: a dark translucent fill, a dashed border stroked inside the outline
// and a plus, shrinking to 90 % while pressed with the motion spring (0.25, 0.6).

#include "Kestramond/view/Motion.h"
#include "Platform/ui/View.h"

namespace kestramond {

template <platform::ui::InsettableShape S>
struct EmptyBoxChrome {
    S shape;
    double side = 0;
    bool pressed = false;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        using platform::drawing::Color;
        platform::drawing::StrokeStyle dashed;
        dashed.lineWidth = 1.2;
        dashed.lineCap = platform::drawing::LineCap::butt;
        dashed.lineJoin = platform::drawing::LineJoin::miter;
        dashed.miterLimit = 10;
        dashed.dash = {5, 4};
        dashed.dashPhase = 0;
        return ui::fill(shape, Color::black.opacity(0.3))
            .overlay(ui::strokeBorder(shape, Color::primary.opacity(0.55), dashed))
            .overlay(ui::Symbol("plus")
                         .font(platform::drawing::Font::system(
                             side * 0.28, platform::drawing::FontWeight::semibold))
                         .foreground(Color::primary.opacity(0.55)))
            .frame(side, side)
            .scaleEffect(pressed ? 0.9 : 1)
            .animation(Motion::spring(0.25, 0.6), pressed);
    }
    bool operator==(const EmptyBoxChrome&) const = default;
};

}  // namespace kestramond
