#pragma once

// Motion of the app's floating windows done on their layers, so the main thread does no work per
// frame: `glide` springs a window's content back to rest after its frame already moved,
// `glideOffset` tells how far a running glide still is from rest, and `fade` fades a window on its
// frame layer while the window itself stays opaque until the end. Offsets are in points, window
// coordinates (y up). Main thread.

#include <functional>

#include "Platform/appkit/Window.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

struct PanelSlide {
    static constexpr const char* kGlideKey = "glide";
    static constexpr const char* kFadeKey = "fade";

    // Springs the content from `offset` (the old on-screen place minus the new one) back to rest:
    // stiffness omega², damping 2·zeta·omega, at `speed`. A second glide replaces the first. The
    // completion runs once, when the spring ends or is replaced; at once without a content layer.
    static void glide(platform::Window& window, platform::Size offset, double omega, double zeta,
                      double speed, std::function<void()> completion);
    // What the running glide shows now; zero when none runs.
    static platform::Size glideOffset(const platform::Window& window);
    // Fades the window to `alpha` over `duration` seconds (ease-out), then sets the window's alpha,
    // puts the layer back at opacity 1 and the shadow back as it was, and runs the completion.
    static void fade(platform::Window& window, double alpha, double duration,
                     std::function<void()> completion);
};

}  // namespace kestramond
