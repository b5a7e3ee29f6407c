#pragma once

// A pill's face on the ring: its own face and, when it has one, its alternate's, both kept
// built so that switching to the alternate layer only cross-fades two opacities. Compared by
// value before its body runs, so an unchanged pill costs one comparison per ring update.

#include <optional>

#include "Kestramond/view/faces/PillFaceView.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct RingPillFace {
    static constexpr double kDimmedOpacity = 0.3;

    PillFaceView primary;
    std::optional<PillFaceView> alternate;
    bool showsAlt = false;
    bool altLayerActive = false;  // its changes drive the cross-fade
    double pillSize = 0;
    bool dimmed = false;

    // The cross-fade's animation, read at each evaluation: an ease-out of 0.12 s under reduce
    // motion, else the face spring (the user's own under uniform springs).
    static platform::ui::Animation crossFade();
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const RingPillFace&) const = default;
};

}  // namespace kestramond
