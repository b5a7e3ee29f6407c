#pragma once

// The window the arrange-mode columns share (the navigator, the tray and the library column): a
// floating, non-activating panel hosting one view, built once and parked at alpha 0 letting
// clicks through, then only slid or faded in and out. Fades and slides never order a column out.
// Main thread.

#include <cstdint>
#include <memory>

#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/LayerAnimation.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct ArrangeColumnWindow {
    static constexpr platform::WindowLevel kLevel = 102;
    // May join all spaces, as a full-screen auxiliary window.
    static constexpr std::uint64_t kCollectionBehavior = 257;
    static constexpr double kIn = 0.28;
    static constexpr double kOut = 0.22;

    // A column `width` wide hosting `root`; it becomes key only when a control of it needs to.
    static std::shared_ptr<ZonePanel> make(double width, platform::ui::View root);
    // Places the panel at `frame` and slides it in from `distance` points to the right while it
    // fades in.
    static void slideIn(ZonePanel& panel, const platform::Rect& frame, double distance);
    // Slides it out by `distance` while it fades out; it stays ordered in, transparent and
    // click-through.
    static void slideOut(ZonePanel& panel, double distance);
    // Places the panel at `frame` and fades it in, any slide it had taken back to rest.
    static void fadeIn(ZonePanel& panel, const platform::Rect& frame);
    // Lets clicks through and fades it to alpha 0 (the column is parked).
    static void fadeOut(ZonePanel& panel);
    // Parked: ordered in but transparent and click-through.
    static void park(ZonePanel& panel, const platform::Rect& frame);

    // Replaces the content layer's "slide" with a move along x from `from` to `to`, held at its
    // end (the side panel slides the same way).
    static void slide(platform::Window& window, double from, double to, double duration,
                      platform::drawing::TimingFunction timing);
    // Where a prewarm parks: the main screen, else the first; none without a screen.
    static std::optional<platform::Screen> prewarmScreen();
};

}  // namespace kestramond
