#pragma once

// The view of one dial: a disc in the ring's ink with a fine rim, a tick scale that turns with
// the dial and lights the notch under the marker, and in the middle the level, the app whose
// volume it turns, a close cross, the pill's symbol or its label. It draws its model and writes
// nothing back; a tap on it calls `onClose`. Main thread.

#include <functional>

#include "Kestramond/view/dials/DialModel.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct DialFace {
    DialModel* model = nullptr;
    std::function<void()> onClose;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

// When the last "[DIALFRAME]" probe line was written (media time).
struct DialFaceProbe {
    static double& last();
};

}  // namespace kestramond
