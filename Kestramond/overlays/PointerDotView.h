#pragma once

// Stand-in for the program's own pointer until the overlays are built: its still dot, white in
// an 18-point frame with a soft shadow.

#include "Platform/ui/View.h"

namespace kestramond {

struct PointerDotView {
    static platform::ui::View staticDot() {
        return platform::ui::fill(platform::ui::Circle{}, platform::ui::Color::white(1))
            .frame(18, 18)
            .shadow(platform::ui::Color::black.opacity(0.35), 2, 0, 1)
            .tag("PointerDotView.staticDot");
    }
};

}  // namespace kestramond
