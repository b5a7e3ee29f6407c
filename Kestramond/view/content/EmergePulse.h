#pragma once

// The start of each emergence (the ring opens, drills into a folder, closes, is cut short or
// arrives): the goo physics is put in its starting state for that kind, the hub swallow ends or
// starts, and the goo is marked busy so the frame clock ticks it. With the annotation overlay's
// terms: what kind of pill each bubble names. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/GooSpringState.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct EmergePulse {
    // What the handler reaches beyond the model and the goo states.
    struct Hooks {
        // Sets the content view's hub swallow without animation.
        std::function<void(double)> setHubSwallowT;
        // Ends the hub swallow at once and fires the model's one-shot `onHubGone`.
        std::function<void()> hubGoesNow;
        // 1 whenever motion is reduced, else the stored entrance mode.
        int entranceMode = 0;
        // Media time, seconds.
        double now = 0;
    };

    static void handle(KestramondModel& model, GooSpringState& root, GooSpringState& sat,
                       const Hooks& hooks);

    static std::string annotateTerm(const SliceConfig& pill);
    static std::string annotatePetalTerm(const SliceConfig& pill);

    struct Bubble {
        std::string text;
        platform::Point at;
        bool operator==(const Bubble&) const = default;
    };
    // The overlay's bubbles, in drawing order: the hub, every root pill, and every open petal
    // that has a centre.
    static std::vector<Bubble> annotationBubbles(
        const KestramondModel& model, platform::Point hub,
        const std::function<platform::Point(int)>& pillCenter,
        const std::function<std::optional<platform::Point>(int)>& satPetalCenter);
};

}  // namespace kestramond
