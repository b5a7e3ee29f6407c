#pragma once

// Stand-in for the side panel's window slides until the side panel's remaining tabs are built:
// the fade of a window to an opacity over a duration, then its completion, recorded in
// `StandInCalls`. The real one fades the window's frame-view layer; this one fades the window.
// And the offset a glide of the window's content layer still carries.

#include <functional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Layer.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {

struct PanelSlide {
    static void fade(platform::Window& window, double to, double duration,
                     std::function<void()> completion) {
        StandInCalls::record("PanelSlide.fade");
        window.animateAlpha(to, duration, platform::CubicBezier{0.25, 0.1, 0.25, 1},
                            std::move(completion));
    }
    // Screen points (y up) by which the content is drawn off the window's place.
    static platform::Point glideOffset(platform::Window& window) {
        const platform::ui::NativeView* view = window.contentView();
        if (!view || !view->layer()) return {};
        const platform::Transform3D shown = view->layer()->presentation()->transform();
        return {shown.m41, -shown.m42};
    }
};

}  // namespace kestramond
