#pragma once

// The goo band's side of the goo: the frame it hands its renderer, and the goo tick that
// advances a ring's physics and marks the bands that moved with it (the goo band always).
// The band views reach it through `Entry`, one per live band. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/GooPoseKey.h"
#include "Kestramond/view/layers/RingBandSlot.h"
#include "Platform/drawing/GooRenderer.h"

namespace kestramond {

struct GooBand {
    // One live band view as the goo tick sees it.
    struct Entry {
        RingBandSlot slot;
        const KestramondContent* content = nullptr;
        bool inWindow = true;
        // Marks the band dirty with a reason.
        std::function<void(const std::string&)> dirty;
    };

    // Ticks one ring's goo and marks its bands; returns what moved.
    static GooPoseKey::Change tickRing(const KestramondContent& content, double now,
                                       const std::vector<Entry>& live);
    // The frame clock's step: every busy model with a goo band in a window, once.
    static void tickGooFields(double now, const std::vector<Entry>& live);

    // What the renderer draws: the colours resolved for the band's scheme; the scale of the
    // window, else of the main screen, else 2; an offscreen copy waits for every frame.
    // The picture is taken by value: a caller done with its picture moves it in.
    static platform::drawing::GooRenderer::Frame frame(
        platform::drawing::GooFieldPicture picture, const platform::Rect& extent,
        platform::Point offset, std::optional<double> windowScale,
        std::optional<double> screenScale, platform::drawing::ColorScheme scheme,
        bool offscreenCopy);

    // Lends the renderer the app's clock, log, developer switch, frame meter and main queue.
    static void installRendererHooks();

    // Media time of the last goo change that moved other bands (developer builds).
    static inline double lastOtherTrigger = 0;
};

}  // namespace kestramond
